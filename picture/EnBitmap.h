#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QByteArray>
#include <QImage>

/// Picture loader: decodes a BMP or JPEG file into a bitmap of the picture's
/// own size, drawn over a background colour.
class CEnBitmap {
public:
    /// Background value that means "fill nothing before drawing".
    static constexpr std::uint32_t kNoBackground = 0xFFFFFFFF;

    /// Loads the picture file at path (native bytes). The background is
    /// 0x00BBGGRR. False when a bitmap is already held, the file cannot be
    /// read or is empty, the decoder rejects it, or it is too large to hold.
    bool LoadFromFile(const std::string& path, std::uint32_t crBackground);

    /// Decodes a whole file image held in memory; nothing when it is not a
    /// picture this loader accepts.
    static std::optional<QImage> CreatePictureFromMemory(const QByteArray& bytes);

    /// Draws the picture over the background into a new bitmap held by this
    /// object. False when a bitmap is already held or the picture is null.
    bool RenderPicture(const QImage& picture, std::uint32_t crBackground);

    bool HasBitmap() const { return !m_bitmap.isNull(); }

    /// Hands the bitmap over, leaving this object empty.
    QImage Detach();

private:
    QImage m_bitmap;
};

/// The 32-bit pixel copy of a bitmap: rows bottom first, each pixel 0x00RRGGBB.
std::unique_ptr<std::uint32_t[]> MakePixelCopy(const QImage& bitmap);
