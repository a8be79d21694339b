#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "PatternBuffer.h"

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kStale = 7;
constexpr int kGuard = -99;
constexpr int kGuardEntries = 64;

// The vector is followed by guard entries so that a write past its 640
// entries shows in every build, not only under the address sanitizer. It
// starts stale, as the main window's vector is after the previous picture.
class PatternBuffer : public ::testing::Test {
protected:
    PatternBuffer() : m_buf(kPatternBufSize + kGuardEntries, kGuard) {
        std::fill_n(m_buf.begin(), kPatternBufSize, kStale);
    }

    int* Buf() { return m_buf.data(); }
    std::vector<int> Entries(int first, int count) const {
        return {m_buf.begin() + first, m_buf.begin() + first + count};
    }
    bool AllZeroFrom(int first) const {
        return std::all_of(m_buf.begin() + first, m_buf.begin() + kPatternBufSize, [](int v) { return v == 0; });
    }
    bool GuardIntact() const {
        return std::all_of(m_buf.begin() + kPatternBufSize, m_buf.end(), [](int v) { return v == kGuard; });
    }

    std::vector<int> m_buf;
};

TEST_F(PatternBuffer, ReadsTopRowFirst) {
    // 3 x 2 picture; the pixel copy holds the bottom row first.
    const std::vector<std::uint32_t> pixels = {
        kBlack, kWhite, kWhite,  // bottom row
        kWhite, kWhite, kBlack,  // top row
    };
    ASSERT_TRUE(FillPatternBuffer(pixels.data(), 3, 2, Buf()));
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 0, 0}), Entries(0, 6));
    EXPECT_TRUE(AllZeroFrom(6));
}

TEST_F(PatternBuffer, OnlyPureBlackIsInk) {
    const std::vector<std::uint32_t> pixels = {
        0x000001, 0x000100, 0x010000, 0x808080, kWhite, 0xFE0000,
        0xFF000000,  // black with alpha set by a decoder
        kBlack,
    };
    ASSERT_TRUE(FillPatternBuffer(pixels.data(), static_cast<int>(pixels.size()), 1, Buf()));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1}), Entries(0, 8));
}

TEST_F(PatternBuffer, SmallPictureFillsItsEntriesThenZeros) {
    const std::vector<std::uint32_t> pixels(10 * 10, kBlack);
    ASSERT_TRUE(FillPatternBuffer(pixels.data(), 10, 10, Buf()));
    EXPECT_EQ(std::vector<int>(100, 1), Entries(0, 100));
    EXPECT_TRUE(AllZeroFrom(100));
}

TEST_F(PatternBuffer, CharacterPictureFillsEveryEntry) {
    const std::vector<std::uint32_t> pixels(20 * 32, kBlack);
    ASSERT_TRUE(FillPatternBuffer(pixels.data(), 20, 32, Buf()));
    EXPECT_EQ(std::vector<int>(kPatternBufSize, 1), Entries(0, kPatternBufSize));
    EXPECT_TRUE(GuardIntact());
}

struct SizeCase {
    const char* name;
    int nWidth;
    int nHeight;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name << " " << c.nWidth << "x" << c.nHeight; }

class PatternBufferRefuses : public PatternBuffer, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PatternBufferRefuses, LeavesVectorZeroAndWritesNothingPastIt) {
    const SizeCase& c = GetParam();
    // Enough black pixels for the pictures that are real, so that a fault
    // would write ink rather than read past the copy.
    const std::vector<std::uint32_t> pixels(700, kBlack);
    EXPECT_FALSE(FillPatternBuffer(pixels.data(), c.nWidth, c.nHeight, Buf()));
    EXPECT_TRUE(AllZeroFrom(0));
    EXPECT_TRUE(GuardIntact());
}

INSTANTIATE_TEST_SUITE_P(Sizes, PatternBufferRefuses, ::testing::Values(
    SizeCase{"OnePixelTooWide", 641, 1},
    SizeCase{"OnePixelTooTall", 1, 641},
    SizeCase{"LargerThanCharacter", 21, 32},
    SizeCase{"ZeroWidth", 0, 10},
    SizeCase{"ZeroHeight", 10, 0},
    SizeCase{"BothNegative", -20, -32},
    SizeCase{"ProductWrapsInInt", 65536, 65536}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatternBuffer, RefusesMissingPixelCopy) {
    EXPECT_FALSE(FillPatternBuffer(nullptr, 2, 2, Buf()));
    EXPECT_TRUE(AllZeroFrom(0));
}

}  // namespace
