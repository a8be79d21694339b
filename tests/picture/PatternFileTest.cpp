/*
 * Tests WritePatternFile, which writes a bottom-row-first pixel copy to a text file top row first,
 * one line per row and one space-ended token per pixel. Pure black becomes "1" and pure white "0".
 * Every other colour becomes its red, green and blue values in decimal joined by dots. Further
 * tests check that old content is replaced and that a picture loaded through CEnBitmap and
 * MakePixelCopy comes out as its mask. They also check that unwritable paths report failure.
 */
#include <filesystem>
#include <ostream>

#include <gtest/gtest.h>

#include "EnBitmap.h"
#include "PatternFile.h"
#include "TestFiles.h"

struct TokenCase {
    const char* name;
    std::uint32_t pixel;  // 0x00RRGGBB
    const char* token;
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class PatternToken : public ::testing::TestWithParam<TokenCase> {};

TEST_P(PatternToken, OnePixelWritesItsTokenAndLineEnd) {
    TempDir dir;
    const std::uint32_t pixel = GetParam().pixel;
    // A 1 x 1 picture gives a single line: the token, its trailing space and "\n".
    ASSERT_TRUE(WritePatternFile(dir / "p.txt", &pixel, 1, 1));
    EXPECT_EQ(std::string(GetParam().token) + "\n", ReadFile(dir / "p.txt"));
}

// Only exactly 0x000000 and 0xFFFFFF get the short tokens. One step away, as with 0x000001,
// already gives the dotted form.
INSTANTIATE_TEST_SUITE_P(Pixels, PatternToken, ::testing::Values(
    TokenCase{"PureBlackIsInk", 0x000000, "1 "},
    TokenCase{"PureWhiteIsBackground", 0xFFFFFF, "0 "},
    TokenCase{"GreyIsAColourToken", 0xC8C8C8, "200.200.200 "},
    TokenCase{"NearBlackIsNotInk", 0x000001, "0.0.1 "},
    TokenCase{"NearWhiteIsNotBackground", 0xFEFFFF, "254.255.255 "},
    TokenCase{"ChannelsInRedGreenBlueOrder", 0x0A1400, "10.20.0 "}),
    [](const auto& info) { return std::string(info.param.name); });

// Top row black, white, grey; bottom row white, white, black. The pixel
// copy holds the bottom row first.
TEST(WritePatternFile, WritesTheTopRowFirstAndReplacesOldContent) {
    TempDir dir;
    WriteFile(dir / "p.txt", std::string(500, 'x'));
    // With width 3, the first three words are the bottom row (white, white, black). The last three
    // are the top row (black, white, grey 0x808080), which prints as 128.128.128.
    const std::uint32_t pixels[] = {0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF, 0x808080};
    ASSERT_TRUE(WritePatternFile(dir / "p.txt", pixels, 3, 2));
    EXPECT_EQ("1 0 128.128.128 \n0 0 1 \n", ReadFile(dir / "p.txt"));
}

// The way the commands use it: a character picture from a file, through
// the pixel copy, to 32 lines of 20 tokens.
TEST(WritePatternFile, WritesACharacterPictureAsItsMask) {
    TempDir dir;
    std::string mask(640, '0');
    // Marks every seventh pixel, 92 in all. Since 20 is not a multiple of 7, the ink falls in
    // different columns from row to row.
    for (int i = 0; i < 640; i += 7) mask[i] = '1';
    WriteBmp24(dir / "char.bmp", 20, 32, PixelsFromMask(mask));
    CEnBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(dir / "char.bmp", 0));
    const QImage image = bitmap.Detach();
    const auto pPixels = MakePixelCopy(image);
    ASSERT_TRUE(WritePatternFile(dir / "pixels_val.txt", pPixels.get(), image.width(), image.height()));
    std::string expected;
    for (int r = 0; r < 32; ++r) {
        // The file is written top row first, so it must reproduce the mask in its own top-down
        // order.
        for (int c = 0; c < 20; ++c) expected += mask[r * 20 + c] == '1' ? "1 " : "0 ";
        expected += '\n';
    }
    EXPECT_EQ(expected, ReadFile(dir / "pixels_val.txt"));
}

TEST(WritePatternFile, FailsWhenTheFileCannotBeWritten) {
    TempDir dir;
    const std::uint32_t pixel = 0;
    // A missing parent directory and a path to a directory both fail to open.
    EXPECT_FALSE(WritePatternFile(dir / "missing/p.txt", &pixel, 1, 1));
    EXPECT_FALSE(WritePatternFile(dir.Path().string(), &pixel, 1, 1));
    // Opens, but every write fails for want of space.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(WritePatternFile("/dev/full", &pixel, 1, 1));
    }
}
