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
    /// Background value that means "fill nothing before drawing": transparent
    /// parts then show the fresh bitmap, which is black.
    static constexpr std::uint32_t kNoBackground = 0xFFFFFFFF;

    /// Largest picture accepted: each side at most kMaxSide pixels and at most
    /// kMaxPixels (100 megapixels) in all; larger headers are refused before decoding.
    static constexpr int kMaxSide = 16384;
    static constexpr std::int64_t kMaxPixels = 100'000'000;
    /// Largest file read into memory.
    static constexpr std::int64_t kMaxFileBytes = std::int64_t{1} << 29;

    /// Loads the picture file at path (native bytes). The background is
    /// 0x00BBGGRR. False when a bitmap is already held, the file cannot be
    /// read or is empty, the decoder rejects it, or it is too large to hold.
    bool LoadFromFile(const std::string& path, std::uint32_t crBackground);

    /// True when the last LoadFromFile refused a header promising more than kMaxPixels.
    bool RefusedAsTooLarge() const { return m_bTooLarge; }

    /// Decodes a whole file image held in memory; nothing when it is not a
    /// picture this loader accepts: only BMP and JPEG, told by their content,
    /// complete (a JPEG up to its end-of-image marker, its data filling the
    /// size its header states) and within the size limits; *pTooLarge tells
    /// whether the header promised more than kMaxPixels.
    /// The 5- and 6-bit channels of a 16-bit BMP are widened to full range
    /// (31 gives 255).
    static std::optional<QImage> CreatePictureFromMemory(const QByteArray& bytes, bool* pTooLarge = nullptr);

    /// Draws the picture over the background into a new 32-bit bitmap held by
    /// this object; transparent parts show the background. False when a bitmap
    /// is already held or the picture is null.
    bool RenderPicture(const QImage& picture, std::uint32_t crBackground);

    bool HasBitmap() const { return !m_bitmap.isNull(); }

    /// Hands the bitmap over, leaving this object empty.
    QImage Detach();

private:
    QImage m_bitmap;
    bool m_bTooLarge = false;
};

/// The 32-bit pixel copy of a bitmap: rows bottom first, each pixel 0x00RRGGBB,
/// width x height words. Null for a null bitmap.
std::unique_ptr<std::uint32_t[]> MakePixelCopy(const QImage& bitmap);
