// Pictures from anywhere: any bytes offered as a BMP or JPEG file, through
// decoding, drawing over the background, the 32-bit pixel copy, the pattern
// file and the pixel vector of the plate commands.

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>

#include <sstream>
#include <string>

#include "EnBitmap.h"
#include "FuzzSupport.h"
#include "PatternBuffer.h"
#include "PatternFile.h"

namespace {

// Pattern files are checked token by token up to this many pixels; beyond it
// only their line count, which keeps large pictures from eating the run.
constexpr std::int64_t kCheckedPixels = 1 << 16;

std::string Token(std::uint32_t v) {
    const unsigned r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    if (r == 0 && g == 0 && b == 0) return "1";
    if (r == 255 && g == 255 && b == 255) return "0";
    return std::to_string(r) + "." + std::to_string(g) + "." + std::to_string(b);
}

void CheckPatternFile(const std::string& text, const std::uint32_t* pPixels, int nWidth, int nHeight) {
    std::size_t nLines = 0;
    for (char ch : text) nLines += ch == '\n';
    FUZZ_CHECK(nLines == static_cast<std::size_t>(nHeight));
    FUZZ_CHECK(!text.empty() && text.back() == '\n');
    if (static_cast<std::int64_t>(nWidth) * nHeight > kCheckedPixels) return;
    std::istringstream lines(text);
    std::string line;
    // Top row first; the pixel copy holds the bottom row first.
    for (int r = nHeight - 1; r >= 0; --r) {
        FUZZ_CHECK(static_cast<bool>(std::getline(lines, line)));
        std::string want;
        for (int c = 0; c < nWidth; ++c) want += Token(pPixels[static_cast<std::size_t>(r) * nWidth + c]) + " ";
        FUZZ_CHECK(line == want);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv) {
    // The JPEG decoder is a plugin, found through the application object.
    static int argc = 1;
    static char* argv[] = {(*pArgv)[0], nullptr};
    static QCoreApplication app(argc, argv);
    (void)pArgc;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const QByteArray bytes(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    const std::optional<QImage> picture = CEnBitmap::CreatePictureFromMemory(bytes);

    // The path the commands take, from a file, now and then: it must agree.
    const std::uint32_t crBackground = nSize % 2 ? CEnBitmap::kNoBackground : 0x00FFFFFF;
    if (nSize % 8 == 0) {
        const std::string strPath = fuzz::ScratchPath("picture.bmp");
        fuzz::WriteScratch(strPath, fuzz::AsText(pData, nSize));
        CEnBitmap fromFile;
        FUZZ_CHECK(fromFile.LoadFromFile(strPath, crBackground) == picture.has_value());
    }
    if (!picture) return 0;

    const int nWidth = picture->width(), nHeight = picture->height();
    FUZZ_CHECK(nWidth > 0 && nHeight > 0 && nWidth <= CEnBitmap::kMaxSide && nHeight <= CEnBitmap::kMaxSide);
    FUZZ_CHECK(static_cast<std::int64_t>(nWidth) * nHeight <= CEnBitmap::kMaxPixels);

    CEnBitmap loader;
    FUZZ_CHECK(loader.RenderPicture(*picture, crBackground));
    FUZZ_CHECK(!loader.RenderPicture(*picture, crBackground));
    const QImage bitmap = loader.Detach();
    FUZZ_CHECK(!loader.HasBitmap() && bitmap.size() == picture->size());

    // Opaque pixels keep their colour; transparent ones show the background,
    // or black without one. A pixel naming an entry past the end of its
    // palette has no colour and is drawn black.
    const QRgb background = crBackground == CEnBitmap::kNoBackground ? 0 : 0xFFFFFF;
    const bool bIndexed = picture->format() == QImage::Format_Indexed8 || picture->format() == QImage::Format_Mono ||
                          picture->format() == QImage::Format_MonoLSB;
    if (static_cast<std::int64_t>(nWidth) * nHeight <= kCheckedPixels)
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x) {
                const QRgb drawn = bitmap.pixel(x, y) & 0x00FFFFFFu;
                if (bIndexed && picture->pixelIndex(x, y) >= picture->colorCount()) {
                    FUZZ_CHECK(drawn == 0);
                    continue;
                }
                const QRgb source = picture->pixel(x, y);
                if (qAlpha(source) == 255) FUZZ_CHECK(drawn == (source & 0x00FFFFFFu));
                if (qAlpha(source) == 0) FUZZ_CHECK(drawn == background);
            }

    const std::unique_ptr<std::uint32_t[]> pPixels = MakePixelCopy(bitmap);
    FUZZ_CHECK(pPixels != nullptr);
    const std::size_t nPixels = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
    for (std::size_t i = 0; i < nPixels; ++i) FUZZ_CHECK((pPixels[i] & 0xFF000000u) == 0);
    FUZZ_CHECK(pPixels[0] == (bitmap.pixel(0, nHeight - 1) & 0x00FFFFFFu));
    FUZZ_CHECK(pPixels[nPixels - 1] == (bitmap.pixel(nWidth - 1, 0) & 0x00FFFFFFu));

    const std::string strPattern = fuzz::ScratchPath("pixels_val.txt");
    FUZZ_CHECK(WritePatternFile(strPattern, pPixels.get(), nWidth, nHeight));
    CheckPatternFile(fuzz::ReadWhole(strPattern), pPixels.get(), nWidth, nHeight);

    // The pixel vector takes a picture of at most 640 pixels, in reading order.
    int pBuf[kPatternBufSize];
    const bool bFits = nPixels <= static_cast<std::size_t>(kPatternBufSize);
    FUZZ_CHECK(FillPatternBuffer(pPixels.get(), nWidth, nHeight, pBuf) == bFits);
    for (int k = 0; k < kPatternBufSize; ++k) {
        int nWant = 0;
        if (bFits && static_cast<std::size_t>(k) < nPixels) {
            const int r = nHeight - 1 - k / nWidth, c = k % nWidth;
            nWant = pPixels[static_cast<std::size_t>(r) * nWidth + c] == 0 ? 1 : 0;
        }
        FUZZ_CHECK(pBuf[k] == nWant);
    }
    return 0;
}
