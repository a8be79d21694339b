// Plate pictures from anywhere: any bytes offered as a picture file of any
// format Qt reads (PNG, GIF, TIFF, WebP, ... besides BMP and JPEG), through
// the loader's size check, decoding and the pixel copy the cutter takes.

#include <QImage>

#include <string>

#include "AnyFormatPicture.h"
#include "EnBitmap.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string strPath = fuzz::ScratchPath("plate-picture");
    fuzz::WriteScratch(strPath, fuzz::AsText(pData, nSize));
    QImage bitmap;
    const PictureLoad result = LoadAnyFormatPicture(strPath, bitmap);
    if (result != PictureLoad::Ok) {
        FUZZ_CHECK(bitmap.isNull());
        return 0;
    }
    const int nWidth = bitmap.width(), nHeight = bitmap.height();
    FUZZ_CHECK(nWidth > 0 && nHeight > 0);
    FUZZ_CHECK(static_cast<std::int64_t>(nWidth) * nHeight <= kMaxAnyFormatPixels);
    const std::unique_ptr<std::uint32_t[]> pPixels = MakePixelCopy(bitmap);
    FUZZ_CHECK(pPixels != nullptr);
    // Bottom row first, no alpha left.
    FUZZ_CHECK(pPixels[0] == (bitmap.pixel(0, nHeight - 1) & 0x00FFFFFFu));
    const std::size_t nLast = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) - 1;
    FUZZ_CHECK(pPixels[nLast] == (bitmap.pixel(nWidth - 1, 0) & 0x00FFFFFFu));
    return 0;
}
