#include "EnBitmap.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QPainter>

#include "ReplacingFile.h"

namespace {

enum class Kind { Unknown, Bmp, Jpeg };

// The format is told by the bytes alone: a PNG renamed .bmp must not load.
Kind SniffKind(const QByteArray& bytes) {
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return Kind::Bmp;
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
        return Kind::Jpeg;
    return Kind::Unknown;
}

std::uint32_t Le(const unsigned char* p, int nBytes) {
    std::uint32_t v = 0;
    for (int i = nBytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Walks run-length coded rows without drawing them. Complete when the
// end-of-bitmap code is reached or every row has been closed.
bool RleStreamIsComplete(const unsigned char* p, std::size_t n, bool bFourBit, std::int64_t nRows) {
    std::size_t pos = 0;
    std::int64_t nRow = 0;
    while (nRow < nRows) {
        if (n - pos < 2) return false;
        const unsigned count = p[pos];
        const unsigned code = p[pos + 1];
        pos += 2;
        if (count != 0) continue;
        if (code == 0) {
            ++nRow;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (n - pos < 2) return false;
            nRow += p[pos + 1];
            pos += 2;
        } else {
            std::size_t nBytes = bFourBit ? (code + 1) / 2 : code;
            nBytes += nBytes & 1;
            if (n - pos < nBytes) return false;
            pos += nBytes;
        }
    }
    return true;
}

struct BmpHeader {
    std::int64_t nWidth = 0;
    std::int64_t nRows = 0;
    std::uint32_t nBits = 0;
    std::uint32_t nCompression = 0;
    std::uint32_t nImageSize = 0;
    std::uint32_t nOffset = 0;
    std::uint32_t masks[4] = {};  // red, green, blue and alpha of 16-bit pictures
};

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

std::optional<BmpHeader> ParseBmpHeader(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const std::size_t n = static_cast<std::size_t>(bytes.size());
    if (n < 14 + 12) return std::nullopt;
    BmpHeader h;
    h.nOffset = Le(p + 10, 4);
    const std::uint32_t nInfoSize = Le(p + 14, 4);
    std::int64_t nHeight = 0;
    if (nInfoSize == 12) {
        h.nWidth = static_cast<std::int16_t>(Le(p + 18, 2));
        nHeight = static_cast<std::int16_t>(Le(p + 20, 2));
        h.nBits = Le(p + 24, 2);
    } else {
        if (nInfoSize < 16 || n < 14 + std::size_t{nInfoSize}) return std::nullopt;
        h.nWidth = static_cast<std::int32_t>(Le(p + 18, 4));
        nHeight = static_cast<std::int32_t>(Le(p + 22, 4));
        h.nBits = Le(p + 28, 2);
        if (nInfoSize >= 20) h.nCompression = Le(p + 30, 4);
        if (nInfoSize >= 24) h.nImageSize = Le(p + 34, 4);
    }
    if (h.nWidth <= 0 || nHeight == 0 || h.nOffset > n) return std::nullopt;
    h.nRows = nHeight < 0 ? -nHeight : nHeight;
    if (h.nBits == 16 && h.nCompression == kBiRgb) {
        h.masks[0] = 0x7C00;
        h.masks[1] = 0x03E0;
        h.masks[2] = 0x001F;
    } else if (h.nBits == 16 && (h.nCompression == kBiBitfields || h.nCompression == kBiAlphaBitfields)) {
        // The masks follow a 40-byte header, or sit at the same place inside a longer one.
        if (n < 54 + 12) return std::nullopt;
        for (int i = 0; i < 3; ++i) h.masks[i] = Le(p + 54 + 4 * i, 4);
        // The alpha mask is the fourth: in a longer header, or after the three.
        if ((nInfoSize >= 56 || h.nCompression == kBiAlphaBitfields) && n >= 54 + 16) h.masks[3] = Le(p + 54 + 12, 4);
    }
    return h;
}

// Qt's reader fills the missing rows of a short BMP with whatever memory
// held and reports success, so the pixel data is measured against the header.
bool BmpDataIsComplete(const BmpHeader& h, const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const std::size_t nAvailable = static_cast<std::size_t>(bytes.size()) - h.nOffset;
    if (h.nCompression == kBiRle8 || h.nCompression == kBiRle4) {
        if (h.nImageSize > nAvailable) return false;
        return RleStreamIsComplete(p + h.nOffset, nAvailable, h.nCompression == kBiRle4, h.nRows);
    }
    const std::uint64_t nStride = (static_cast<std::uint64_t>(h.nWidth) * h.nBits + 31) / 32 * 4;
    return nStride * static_cast<std::uint64_t>(h.nRows) <= nAvailable;
}

// Widens the top nBits of an 8-bit sample by repeating them, so that a full
// 5-bit 31 becomes 255 and not 248.
int ReplicateTopBits(int value, int nBits) {
    const int nTop = value >> (8 - nBits);
    int result = 0;
    for (int nFilled = 0; nFilled < 8; nFilled += nBits) result = (result << nBits) | nTop;
    return (result >> ((8 + nBits - 1) / nBits * nBits - 8)) & 0xFF;
}

// Qt widens the 5- and 6-bit channels of 16-bit pictures by shifting alone,
// which leaves pure white grey, and a one-bit alpha as half opacity, which
// halves every opaque pixel over the background.
QImage WidenShortChannels(QImage picture, const BmpHeader& h) {
    int nChannelBits[4];
    bool bAnyShort = false;
    for (int i = 0; i < 4; ++i) {
        nChannelBits[i] = std::popcount(h.masks[i]);
        bAnyShort = bAnyShort || (nChannelBits[i] > 0 && nChannelBits[i] < 8);
    }
    if (!bAnyShort) return picture;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    int table[4][256];
    for (int i = 0; i < 4; ++i)
        for (int v = 0; v < 256; ++v)
            table[i][v] = nChannelBits[i] > 0 && nChannelBits[i] < 8 ? ReplicateTopBits(v, nChannelBits[i]) : v;
    for (int y = 0; y < picture.height(); ++y) {
        auto* pLine = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb v = pLine[x];
            pLine[x] = qRgba(table[0][qRed(v)], table[1][qGreen(v)], table[2][qBlue(v)], table[3][qAlpha(v)]);
        }
    }
    return picture;
}

// Qt's reader fills a JPEG whose data ends early with grey and reports
// success, so the marker segments are walked up to the end-of-image marker.
bool JpegReachesEndMarker(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const std::size_t n = static_cast<std::size_t>(bytes.size());
    std::size_t pos = 2;
    for (;;) {
        while (pos < n && p[pos] != 0xFF) ++pos;  // stray bytes between segments
        while (pos < n && p[pos] == 0xFF) ++pos;  // fill bytes before a marker
        if (pos >= n) return false;
        const unsigned char marker = p[pos++];
        if (marker == 0xD9) return true;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (n - pos < 2) return false;
        const std::size_t nLength = (std::size_t{p[pos]} << 8) | p[pos + 1];
        if (nLength < 2 || n - pos < nLength) return false;
        pos += nLength;
        if (marker != 0xDA) continue;
        // Entropy-coded data escapes 0xFF as FF 00; restart markers stay inside it.
        while (pos + 1 < n && !(p[pos] == 0xFF && p[pos + 1] != 0x00 && (p[pos + 1] < 0xD0 || p[pos + 1] > 0xD7)))
            ++pos;
        if (pos + 1 >= n) return false;
    }
}

// Qt's JPEG reader fills what a picture's data does not reach (data cut short,
// or a header promising more rows than the scan holds) with grey and reports
// success; libjpeg's warning about it reaches Qt's message handler only. A
// JPEG read while this lives tells whether such a warning came.
class JpegWarningWatch {
public:
    JpegWarningWatch() {
        s_pActive = this;
        s_previous = qInstallMessageHandler(&JpegWarningWatch::Handle);
    }
    ~JpegWarningWatch() {
        qInstallMessageHandler(s_previous);
        s_pActive = nullptr;
    }
    JpegWarningWatch(const JpegWarningWatch&) = delete;
    JpegWarningWatch& operator=(const JpegWarningWatch&) = delete;

    bool Warned() const { return m_bWarned; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (s_pActive && type == QtWarningMsg && context.category &&
            std::strcmp(context.category, "qt.gui.imageio.jpeg") == 0) {
            s_pActive->m_bWarned = true;
            return;  // the refusal says it instead
        }
        if (s_previous) s_previous(type, context, text);
    }

    static thread_local JpegWarningWatch* s_pActive;
    static inline QtMessageHandler s_previous = nullptr;
    bool m_bWarned = false;
};

thread_local JpegWarningWatch* JpegWarningWatch::s_pActive = nullptr;

// Qt gives a top-down BMP a negative height; an unknown size is (-1, -1).
bool SizeIsAcceptable(const QSize& size) {
    const std::int64_t nWidth = size.width();
    const std::int64_t nHeight = size.height() < 0 ? -std::int64_t{size.height()} : size.height();
    return nWidth > 0 && nHeight > 0 && nWidth <= CEnBitmap::kMaxSide && nHeight <= CEnBitmap::kMaxSide &&
           nWidth * nHeight <= CEnBitmap::kMaxPixels;
}

// The largest accepted picture at four bytes a pixel.
constexpr int kAllocationLimitMiB = static_cast<int>(CEnBitmap::kMaxPixels * 4 >> 20);

}  // namespace

bool CEnBitmap::LoadFromFile(const std::string& path, std::uint32_t crBackground) {
    if (HasBitmap()) return false;
    m_bTooLarge = false;
    std::error_code ec;
    // file_size fails for directories and other non-regular files.
    const std::uintmax_t nSize = std::filesystem::file_size(std::filesystem::path(path), ec);
    if (ec || nSize == 0 || nSize > static_cast<std::uintmax_t>(kMaxFileBytes)) return false;
    std::ifstream in = OpenForReading(path, std::ios::binary);
    if (!in) return false;
    QByteArray bytes(static_cast<qsizetype>(nSize), Qt::Uninitialized);
    in.read(bytes.data(), bytes.size());
    if (in.gcount() != bytes.size()) return false;
    const std::optional<QImage> picture = CreatePictureFromMemory(bytes, &m_bTooLarge);
    return picture && RenderPicture(*picture, crBackground);
}

std::optional<QImage> CEnBitmap::CreatePictureFromMemory(const QByteArray& bytes, bool* pTooLarge) {
    if (pTooLarge) *pTooLarge = false;
    const Kind kind = SniffKind(bytes);
    if (kind == Kind::Unknown) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    // A backstop for decoders that cannot tell their size before decoding.
    QImageReader::setAllocationLimit(kAllocationLimitMiB);
    QImageReader reader(&buffer, kind == Kind::Bmp ? "bmp" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    // The picture's own raster, as stored: orientation tags are not applied.
    reader.setAutoTransform(false);
    // The header's promise is weighed first, so that a huge picture is told
    // as such even when its data is cut short as well.
    const QSize promised = reader.size();
    if (pTooLarge && static_cast<std::int64_t>(promised.width()) * std::abs(std::int64_t{promised.height()}) > kMaxPixels)
        *pTooLarge = true;
    std::optional<BmpHeader> bmpHeader;
    if (kind == Kind::Bmp) {
        bmpHeader = ParseBmpHeader(bytes);
        if (!bmpHeader || !BmpDataIsComplete(*bmpHeader, bytes)) return std::nullopt;
    }
    if (kind == Kind::Jpeg && !JpegReachesEndMarker(bytes)) return std::nullopt;
    if (!reader.canRead() || !SizeIsAcceptable(promised)) return std::nullopt;
    QImage picture;
    std::optional<JpegWarningWatch> jpegWatch;
    if (kind == Kind::Jpeg) jpegWatch.emplace();
    if (!reader.read(&picture) || picture.isNull() || !SizeIsAcceptable(picture.size())) return std::nullopt;
    // A picture is what its data holds, not what its header promises.
    if (picture.width() != promised.width() || picture.height() != std::abs(promised.height()) ||
        (jpegWatch && jpegWatch->Warned()))
        return std::nullopt;
    if (bmpHeader && bmpHeader->nBits == 16) picture = WidenShortChannels(std::move(picture), *bmpHeader);
    return picture;
}

bool CEnBitmap::RenderPicture(const QImage& picture, std::uint32_t crBackground) {
    if (HasBitmap() || picture.isNull()) return false;
    // Qt completes a short palette of a one-bit picture with white; a pixel
    // past the palette has no colour of its own and is drawn black, as in
    // pictures of more bits.
    if ((picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB) &&
        picture.colorCount() < 2) {
        QImage completed = picture;
        QList<QRgb> table = completed.colorTable();
        while (table.size() < 2) table.append(qRgb(0, 0, 0));
        completed.setColorTable(table);
        return RenderPicture(completed, crBackground);
    }
    if (!picture.hasAlphaChannel()) {
        QImage bitmap = picture.convertToFormat(QImage::Format_RGB32);
        if (bitmap.isNull()) return false;
        m_bitmap = std::move(bitmap);
        return true;
    }
    QImage bitmap(picture.size(), QImage::Format_RGB32);
    if (bitmap.isNull()) return false;
    // Without a background the surface starts as a fresh, black bitmap does.
    if (crBackground == kNoBackground)
        bitmap.fill(Qt::black);
    else
        bitmap.fill(QColor(crBackground & 0xFF, (crBackground >> 8) & 0xFF, (crBackground >> 16) & 0xFF));
    {
        QPainter painter(&bitmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, picture);
    }
    m_bitmap = std::move(bitmap);
    return true;
}

QImage CEnBitmap::Detach() {
    return std::exchange(m_bitmap, QImage());
}

std::unique_ptr<std::uint32_t[]> MakePixelCopy(const QImage& bitmap) {
    if (bitmap.isNull()) return nullptr;
    const QImage rgb = bitmap.format() == QImage::Format_RGB32 ? bitmap : bitmap.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) return nullptr;
    const int nWidth = rgb.width();
    const int nHeight = rgb.height();
    auto pPixels = std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(nWidth) * nHeight);
    std::uint32_t* pOut = pPixels.get();
    for (int r = nHeight - 1; r >= 0; --r) {
        const auto* pLine = reinterpret_cast<const QRgb*>(rgb.constScanLine(r));
        for (int c = 0; c < nWidth; ++c) *pOut++ = pLine[c] & 0x00FFFFFFu;
    }
    return pPixels;
}
