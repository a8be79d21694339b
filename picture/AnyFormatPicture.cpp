#include "AnyFormatPicture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <system_error>

#include <QBuffer>
#include <QImageReader>

#include "EnBitmap.h"
#include "ReplacingFile.h"

namespace {

// The largest accepted picture at four bytes a pixel, as the reader's
// backstop for decoders that cannot tell their size before decoding.
constexpr int kAllocationLimitMiB = static_cast<int>((kMaxAnyFormatPixels * 4 >> 20) + 1);

bool HoldsTooManyPixels(const QSize& size) {
    return static_cast<std::int64_t>(size.width()) * std::abs(static_cast<std::int64_t>(size.height())) >
           kMaxAnyFormatPixels;
}

std::optional<QByteArray> ReadWholeFile(const std::string& path) {
    std::error_code ec;
    // file_size fails for directories and other non-regular files.
    const std::uintmax_t nSize = std::filesystem::file_size(std::filesystem::path(path), ec);
    if (ec || nSize == 0 || nSize > static_cast<std::uintmax_t>(CEnBitmap::kMaxFileBytes)) return std::nullopt;
    std::ifstream in = OpenForReading(path, std::ios::binary);
    if (!in) return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(nSize), Qt::Uninitialized);
    in.read(bytes.data(), bytes.size());
    if (in.gcount() != bytes.size()) return std::nullopt;
    return bytes;
}

// The picture of any other format, as its reader decodes it.
PictureLoad Decode(QImageReader& reader, QImage& picture) {
    // The picture's own raster, as stored, as CEnBitmap reads it.
    reader.setAutoTransform(false);
    const int nLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(kAllocationLimitMiB);
    const bool bRead = reader.read(&picture);
    QImageReader::setAllocationLimit(nLimit);
    if (!bRead || picture.isNull()) return PictureLoad::NotAPicture;
    return HoldsTooManyPixels(picture.size()) ? PictureLoad::TooLarge : PictureLoad::Ok;
}

}  // namespace

PictureLoad LoadAnyFormatPicture(const std::string& path, QImage& bitmap) {
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes) return PictureLoad::Unreadable;
    QBuffer buffer;
    buffer.setData(*bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return PictureLoad::Unreadable;
    QImageReader reader(&buffer);
    if (!reader.canRead()) return PictureLoad::NotAPicture;
    // The header's size, where the format tells it, is checked before any pixel is decoded.
    if (HoldsTooManyPixels(reader.size())) return PictureLoad::TooLarge;
    const QByteArray format = reader.format();
    std::optional<QImage> picture;
    if (format == "bmp" || format == "jpeg") {
        // BMP and JPEG keep the checks and corrections of the program's own loader.
        bool bTooLarge = false;
        picture = CEnBitmap::CreatePictureFromMemory(*bytes, &bTooLarge);
        if (!picture) return bTooLarge ? PictureLoad::TooLarge : PictureLoad::NotAPicture;
    } else {
        picture.emplace();
        if (const PictureLoad result = Decode(reader, *picture); result != PictureLoad::Ok) return result;
    }
    CEnBitmap loader;
    if (!loader.RenderPicture(*picture, 0)) return PictureLoad::NotAPicture;
    bitmap = loader.Detach();
    return PictureLoad::Ok;
}

std::string AnyFormatPatterns() {
    std::set<std::string> formats;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) formats.insert(format.toLower().toStdString());
    std::string strPatterns;
    for (const std::string& format : formats) strPatterns += (strPatterns.empty() ? "*." : " *.") + format;
    return strPatterns;
}
