#include <climits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "SeededRandom.h"

namespace {

std::vector<std::uint32_t> FirstDraws(std::uint64_t nSeed, std::initializer_list<std::uint32_t> key) {
    SeededRandom random(nSeed, key);
    std::vector<std::uint32_t> draws(8);
    for (auto& draw : draws) draw = random.Next();
    return draws;
}

struct RangeCase {
    const char* name;
    int nLow;
    int nHigh;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name << " [" << c.nLow << ", " << c.nHigh << "]"; }

class UniformIntRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(UniformIntRange, StaysInsideAndReachesBothEnds) {
    const RangeCase& c = GetParam();
    SeededRandom random(42, {1});
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        const int n = random.UniformInt(c.nLow, c.nHigh);
        ASSERT_GE(n, c.nLow);
        ASSERT_LE(n, c.nHigh);
        seen.insert(n);
    }
    EXPECT_EQ(c.nLow, *seen.begin());
    EXPECT_EQ(c.nHigh, *seen.rbegin());
    EXPECT_EQ(static_cast<std::size_t>(c.nHigh - c.nLow + 1), seen.size());
}

INSTANTIATE_TEST_SUITE_P(Ranges, UniformIntRange, ::testing::Values(
    RangeCase{"SingleValue", 7, 7},
    RangeCase{"TwoValues", 0, 1},
    RangeCase{"AroundZero", -8, 8},
    RangeCase{"ThresholdJitter", 96, 160}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SeededRandom, WholeIntRangeAndReversedBounds) {
    SeededRandom random(42, {2});
    bool bNegative = false, bPositive = false;
    for (int i = 0; i < 200; ++i) {
        const int n = random.UniformInt(INT_MIN, INT_MAX);
        bNegative |= n < 0;
        bPositive |= n > 0;
    }
    EXPECT_TRUE(bNegative && bPositive);
    EXPECT_EQ(5, random.UniformInt(5, -5));
}

TEST(SeededRandom, UniformStaysInHalfOpenRangeAndSpreads) {
    SeededRandom random(42, {3});
    double fSum = 0.0, fMin = 1.0, fMax = 0.0;
    const int nDraws = 20000;
    for (int i = 0; i < nDraws; ++i) {
        const double f = random.Uniform(0.0, 1.0);
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        fSum += f;
        fMin = std::min(fMin, f);
        fMax = std::max(fMax, f);
    }
    EXPECT_NEAR(0.5, fSum / nDraws, 0.01);
    EXPECT_LT(fMin, 0.001);
    EXPECT_GT(fMax, 0.999);
    const double fScaled = random.Uniform(-4.0, 4.0);
    EXPECT_TRUE(fScaled >= -4.0 && fScaled < 4.0);
}

TEST(SeededRandom, ChanceFollowsItsProbability) {
    SeededRandom random(42, {4});
    int nHits = 0;
    for (int i = 0; i < 30000; ++i) nHits += random.Chance(1.0 / 3.0);
    EXPECT_NEAR(10000, nHits, 400);
    EXPECT_FALSE(random.Chance(0.0));
}

TEST(SeededRandom, StreamIsFixedBySeedAndWholeKey) {
    EXPECT_EQ(FirstDraws(1250, {1, 13, 0}), FirstDraws(1250, {1, 13, 0}));
    EXPECT_NE(FirstDraws(1250, {1, 13, 0}), FirstDraws(1251, {1, 13, 0}));
    EXPECT_NE(FirstDraws(1250, {1, 13, 0}), FirstDraws(1250, {1, 13, 1}));
    EXPECT_NE(FirstDraws(1250, {1, 13, 0}), FirstDraws(1250, {1, 13}));
    // The upper half of the seed counts as well.
    EXPECT_NE(FirstDraws(1250, {1}), FirstDraws(1250 + (std::uint64_t{1} << 32), {1}));
}

}  // namespace
