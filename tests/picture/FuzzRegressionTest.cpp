// Pictures that the fuzz harness of picture loading (fuzz/) turned up, kept
// as tests of the loader.

#include <cstdint>
#include <string>

#include <QByteArray>
#include <gtest/gtest.h>

#include "EnBitmap.h"
#include "PictureTestFiles.h"

namespace {

// An uncompressed 8-bit BMP of one row whose palette holds nColours entries.
std::string PaletteBmp(const std::string& indices, int nColours) {
    const std::size_t nStride = (indices.size() + 3) / 4 * 4;
    const std::size_t nOffset = 14 + 40 + 4 * static_cast<std::size_t>(nColours);
    std::string bytes(nOffset, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe(bytes, 2, static_cast<std::uint32_t>(nOffset + nStride), 4);
    PutLe(bytes, 10, static_cast<std::uint32_t>(nOffset), 4);
    PutLe(bytes, 14, 40, 4);
    PutLe(bytes, 18, static_cast<std::uint32_t>(indices.size()), 4);
    PutLe(bytes, 22, 1, 4);
    PutLe(bytes, 26, 1, 2);
    PutLe(bytes, 28, 8, 2);
    PutLe(bytes, 34, static_cast<std::uint32_t>(nStride), 4);
    PutLe(bytes, 46, static_cast<std::uint32_t>(nColours), 4);
    // Entry i is a red of 100 + i, stored blue, green, red, reserved.
    for (int i = 0; i < nColours; ++i) PutLe(bytes, 54 + 4 * static_cast<std::size_t>(i), (100u + i) << 16, 4);
    return bytes + indices + std::string(nStride - indices.size(), '\0');
}

// A pixel naming an entry past the end of the palette has no colour of its
// own: it is drawn opaque black, over any background, never from memory
// past the table.
TEST(FuzzFindings, PixelsPastThePaletteAreBlack) {
    const std::string indices("\x01\xC8\x02\x09", 4);
    const std::optional<QImage> picture =
        CEnBitmap::CreatePictureFromMemory(QByteArray::fromStdString(PaletteBmp(indices, 3)));
    ASSERT_TRUE(picture.has_value());
    for (std::uint32_t crBackground : {0x00FFFFFFu, CEnBitmap::kNoBackground}) {
        CEnBitmap loader;
        ASSERT_TRUE(loader.RenderPicture(*picture, crBackground));
        const auto pPixels = MakePixelCopy(loader.Detach());
        ASSERT_NE(nullptr, pPixels);
        EXPECT_EQ(101u << 16, pPixels[0]);
        EXPECT_EQ(0u, pPixels[1]);
        EXPECT_EQ(102u << 16, pPixels[2]);
        EXPECT_EQ(0u, pPixels[3]);
    }
}

// The same for a one-bit picture whose palette holds a single entry: its
// second colour is black, not the white Qt would fill in.
TEST(FuzzFindings, OneBitPixelsPastAOneEntryPaletteAreBlack) {
    std::string bytes(14 + 40 + 4, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe(bytes, 2, 14 + 40 + 4 + 4, 4);
    PutLe(bytes, 10, 14 + 40 + 4, 4);
    PutLe(bytes, 14, 40, 4);
    PutLe(bytes, 18, 2, 4);
    PutLe(bytes, 22, 1, 4);
    PutLe(bytes, 26, 1, 2);
    PutLe(bytes, 28, 1, 2);
    PutLe(bytes, 34, 4, 4);
    PutLe(bytes, 46, 1, 4);
    PutLe(bytes, 54, 100u << 16, 4);
    bytes += std::string("\x40\0\0\0", 4);  // index 0, then index 1
    const std::optional<QImage> picture = CEnBitmap::CreatePictureFromMemory(QByteArray::fromStdString(bytes));
    ASSERT_TRUE(picture.has_value());
    for (std::uint32_t crBackground : {0x00FFFFFFu, CEnBitmap::kNoBackground}) {
        CEnBitmap loader;
        ASSERT_TRUE(loader.RenderPicture(*picture, crBackground));
        const auto pPixels = MakePixelCopy(loader.Detach());
        ASSERT_NE(nullptr, pPixels);
        EXPECT_EQ(100u << 16, pPixels[0]);
        EXPECT_EQ(0u, pPixels[1]);
    }
}

}  // namespace
