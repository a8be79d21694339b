// Pictures that the fuzz harness of picture loading (fuzz/) turned up, kept
// as tests of the loader.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <gtest/gtest.h>

#include "EnBitmap.h"
#include "PictureTestFiles.h"

namespace {

// An uncompressed BMP of one row of nWidth pixels of nBits each, given as
// the row's bytes, whose palette holds nColours entries.
std::string PaletteBmp(const std::string& row, int nWidth, int nBits, int nColours) {
    const std::size_t nStride = (row.size() + 3) / 4 * 4;
    const std::size_t nOffset = 14 + 40 + 4 * static_cast<std::size_t>(nColours);
    std::string bytes(nOffset, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe(bytes, 2, static_cast<std::uint32_t>(nOffset + nStride), 4);
    PutLe(bytes, 10, static_cast<std::uint32_t>(nOffset), 4);
    PutLe(bytes, 14, 40, 4);
    PutLe(bytes, 18, static_cast<std::uint32_t>(nWidth), 4);
    PutLe(bytes, 22, 1, 4);
    PutLe(bytes, 26, 1, 2);
    PutLe(bytes, 28, static_cast<std::uint32_t>(nBits), 2);
    PutLe(bytes, 34, static_cast<std::uint32_t>(nStride), 4);
    PutLe(bytes, 46, static_cast<std::uint32_t>(nColours), 4);
    // Entry i is a red of 100 + i, stored blue, green, red, reserved.
    for (int i = 0; i < nColours; ++i) PutLe(bytes, 54 + 4 * static_cast<std::size_t>(i), (100u + i) << 16, 4);
    return bytes + row + std::string(nStride - row.size(), '\0');
}

// Pixel copies of a decoded picture as the program renders it, over a white
// background and over none.
std::vector<std::unique_ptr<std::uint32_t[]>> PixelCopies(const QImage& picture) {
    std::vector<std::unique_ptr<std::uint32_t[]>> copies;
    for (std::uint32_t crBackground : {0x00FFFFFFu, CEnBitmap::kNoBackground}) {
        CEnBitmap loader;
        EXPECT_TRUE(loader.RenderPicture(picture, crBackground));
        copies.push_back(MakePixelCopy(loader.Detach()));
    }
    return copies;
}

// A pixel naming an entry past the end of the palette has no colour of its
// own: it is drawn opaque black, over any background, never from memory
// past the table.
TEST(FuzzFindings, PixelsPastThePaletteAreBlack) {
    const std::string indices("\x01\xC8\x02\x09", 4);
    const std::optional<QImage> picture =
        CEnBitmap::CreatePictureFromMemory(QByteArray::fromStdString(PaletteBmp(indices, 4, 8, 3)));
    ASSERT_TRUE(picture.has_value());
    for (const auto& pPixels : PixelCopies(*picture)) {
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
    // Index 0, then index 1.
    const std::string row("\x40", 1);
    const std::optional<QImage> picture =
        CEnBitmap::CreatePictureFromMemory(QByteArray::fromStdString(PaletteBmp(row, 2, 1, 1)));
    ASSERT_TRUE(picture.has_value());
    for (const auto& pPixels : PixelCopies(*picture)) {
        ASSERT_NE(nullptr, pPixels);
        EXPECT_EQ(100u << 16, pPixels[0]);
        EXPECT_EQ(0u, pPixels[1]);
    }
}

}  // namespace
