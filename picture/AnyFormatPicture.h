#pragma once

#include <cstdint>
#include <string>

#include <QImage>

/// What LoadAnyFormatPicture found.
enum class PictureLoad {
    Ok,
    Unreadable,   ///< the file cannot be read, is empty, or is larger than CEnBitmap::kMaxFileBytes
    NotAPicture,  ///< no format Qt's image reader knows, or its decoder refuses the file
    TooLarge,     ///< it holds more than kMaxAnyFormatPixels pixels
};

/// Largest picture LoadAnyFormatPicture accepts, in pixels.
inline constexpr std::int64_t kMaxAnyFormatPixels = 100'000'000;

/// Loads a picture file (path in native bytes) in any format Qt's image
/// reader has a plugin for, told by its content, into a 32-bit bitmap with
/// transparent parts drawn over black. BMP and JPEG load exactly as
/// CEnBitmap loads them, under its rules. A picture whose header promises
/// more than kMaxAnyFormatPixels is refused before decoding; bitmap is set
/// only when the result is Ok.
PictureLoad LoadAnyFormatPicture(const std::string& path, QImage& bitmap);

/// The file name patterns of every format Qt's image reader knows, lower
/// case and separated by spaces: "*.bmp *.gif *.jpeg *.jpg ...".
std::string AnyFormatPatterns();
