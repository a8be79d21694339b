/*
 * Tests CCvor, a node that holds weight and input arrays sized by Init. Activate forms the
 * weighted sum minus the threshold and applies the logistic for the kind "sigm"; another kind,
 * even "sigmoid", passes the sum through. The activation rows pin the rounding: each product is
 * formed in double and the sum is rounded to float after every term. The reader tests fill the
 * inputs from one text stream, a node's fan-in at a time, zeroing whatever is missing.
 */
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Cvor.h"

namespace {

// The fan-in is the weight count, so inputs must have at least that many values.
CCvor MakeNode(const char* szKind, const std::vector<float>& weights, const std::vector<float>& inputs,
               float fThreshold = 0.0f) {
    CCvor node;
    EXPECT_TRUE(node.Init(static_cast<int>(weights.size()), szKind, fThreshold));
    for (size_t i = 0; i < weights.size(); ++i) {
        node.m_pWeight[i] = weights[i];
        node.m_pInput[i] = inputs[i];
    }
    return node;
}

struct ActivateCase {
    const char* name;
    const char* kind;
    std::vector<float> weights;
    std::vector<float> inputs;
    float threshold;
    float want;
};

void PrintTo(const ActivateCase& c, std::ostream* os) { *os << c.name; }

class Activate : public ::testing::TestWithParam<ActivateCase> {};

TEST_P(Activate, StoresTheSingleRoundedResult) {
    const ActivateCase& c = GetParam();
    CCvor node = MakeNode(c.kind, c.weights, c.inputs, c.threshold);
    ASSERT_TRUE(node.Activate());
    EXPECT_EQ(c.want, node.m_fOutput);
}

// The float just above 1, which is 1 + 2^-23.
const float kOnePlusUlp = 1.0f + std::ldexp(1.0f, -23);

// Threshold row: 2 times 1.5 minus 0.5 gives 2.5. Logistic rows: 0.5 - 0.5 = 0 gives 0.5, and a
// sum of 100 rounds to exactly 1.0f.
INSTANTIATE_TEST_SUITE_P(Examples, Activate, ::testing::Values(
    ActivateCase{"IdentityPassesInput", "nof", {1.0f}, {1.0f}, 0.0f, 1.0f},
    // Sixteen terms of 2^-25 each vanish against 1 when the sum is rounded
    // after every term; a sum kept in double would end at 1 + 2^-21.
    ActivateCase{"SumRoundedAfterEveryTerm", "nof",
                 {1.0f, 0x1p-25f, 0x1p-25f, 0x1p-25f, 0x1p-25f, 0x1p-25f, 0x1p-25f, 0x1p-25f, 0x1p-25f,
                  0x1p-25f, 0x1p-25f, 0x1p-25f, 0x1p-25f, 0x1p-25f, 0x1p-25f, 0x1p-25f, 0x1p-25f},
                 std::vector<float>(17, 1.0f), 0.0f, 1.0f},
    // The product 2^-24 (1 - 2^-26) sits just below half a unit of 1 + 2^-23.
    // Added in double it rounds down; rounded to float first it becomes an
    // exact tie, which rounds up to the even neighbour 1 + 2^-22.
    ActivateCase{"ProductFormedInDouble", "nof", {kOnePlusUlp, 0x1p-24f * (1.0f + 0x1p-13f)},
                 {1.0f, 1.0f - 0x1p-13f}, 0.0f, kOnePlusUlp},
    ActivateCase{"ThresholdSubtracted", "nof", {2.0f}, {1.5f}, 0.5f, 2.5f},
    ActivateCase{"LogisticOfZeroIsHalf", "sigm", {0.5f, -0.5f}, {1.0f, 1.0f}, 0.0f, 0.5f},
    ActivateCase{"LogisticComputedInDouble", "sigm", {1.0f}, {1.0f}, 0.0f,
                 static_cast<float>(1.0 / (1.0 + std::exp(-1.0)))},
    ActivateCase{"LogisticSaturatesAtOne", "sigm", {100.0f}, {1.0f}, 0.0f, 1.0f},
    ActivateCase{"LogisticOfLargeNegativeIsTiny", "sigm", {-100.0f}, {1.0f}, 0.0f,
                 static_cast<float>(1.0 / (1.0 + std::exp(100.0)))},
    ActivateCase{"OnlyExactSigmIsLogistic", "sigmoid", {0.25f}, {1.0f}, 0.0f, 0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

// Even an infinite weight gives 1/(1 + 0) = 1. The output stays in (0.99, 1] for every weight
// here.
TEST(Node, LogisticNeverExceedsOne) {
    for (float w : {10.0f, 17.0f, 30.0f, 1e6f, std::numeric_limits<float>::infinity()}) {
        CCvor node = MakeNode("sigm", {w}, {1.0f});
        ASSERT_TRUE(node.Activate());
        EXPECT_LE(node.m_fOutput, 1.0f) << w;
        EXPECT_GT(node.m_fOutput, 0.99f) << w;
    }
}

// A fan-in of 0 or -1 is refused, and the count, kind, weights and threshold all stay as they
// were.
TEST(Node, InitRefusesEmptyFanInAndKeepsTheNode) {
    CCvor node = MakeNode("sigm", {0.5f, 0.25f}, {1.0f, 1.0f});
    for (int nBad : {0, -1}) {
        EXPECT_FALSE(node.Init(nBad, "nof", 3.0f));
        EXPECT_EQ(2, node.m_nInputs);
        EXPECT_STREQ("sigm", node.m_szKind);
        EXPECT_EQ(0.25f, node.m_pWeight[1]);
        EXPECT_EQ(0.0f, node.m_fThreshold);
    }
}

// A second Init replaces both arrays with zeroed ones of the new size and keeps only the first
// seven characters of the kind.
TEST(Node, InitGivesFreshZeroedArraysAndBoundsTheKind) {
    CCvor node = MakeNode("sigm", {0.5f, 0.25f}, {1.0f, 1.0f});
    ASSERT_TRUE(node.Init(3, "a-very-long-kind", 0.0f));
    EXPECT_EQ(3, node.m_nInputs);
    EXPECT_STREQ("a-very-", node.m_szKind);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0.0f, node.m_pWeight[i]);
        EXPECT_EQ(0.0f, node.m_pInput[i]);
    }
}

// A node never given inputs makes Activate return false without touching the output.
TEST(Node, ActivateWithoutInputsKeepsTheOutput) {
    CCvor node;
    node.m_fOutput = 0.75f;
    EXPECT_FALSE(node.Activate());
    EXPECT_EQ(0.75f, node.m_fOutput);
}

// Each node takes its fan-in from the shared array and moves the cursor. The first takes 7 and -3,
// leaving the cursor at 2; the second takes 1, 0 and 5, leaving it at 5, so 99 is never read.
TEST(Node, SetInputsTakesFanInValuesAndAdvancesTheCursor) {
    CCvor first, second;
    ASSERT_TRUE(first.Init(2, "nof", 0.0f));
    ASSERT_TRUE(second.Init(3, "nof", 0.0f));
    const int values[] = {7, -3, 1, 0, 5, 99};
    int nCursor = 0;
    EXPECT_TRUE(first.SetInputs(values, nCursor));
    EXPECT_TRUE(second.SetInputs(values, nCursor));
    EXPECT_EQ(5, nCursor);
    EXPECT_EQ(7.0f, first.m_pInput[0]);
    EXPECT_EQ(-3.0f, first.m_pInput[1]);
    EXPECT_EQ(5.0f, second.m_pInput[2]);
}

struct ReadCase {
    const char* name;
    bool floats;  // ReadFloatInputs rather than ReadInputs
    const char* text;
    std::vector<float> want;
    bool wantComplete;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadNodeInputs : public ::testing::TestWithParam<ReadCase> {};

// The node starts with stale inputs so that a reader keeping them shows.
TEST_P(ReadNodeInputs, ReadsItemsAndZeroesWhatIsMissing) {
    const ReadCase& c = GetParam();
    CCvor node = MakeNode("nof", {1.0f, 1.0f, 1.0f}, {9.0f, 9.0f, 9.0f});
    std::istringstream in(c.text);
    // The return value says whether all three items were read.
    EXPECT_EQ(c.wantComplete, c.floats ? node.ReadFloatInputs(in) : node.ReadInputs(in));
    EXPECT_EQ(c.want, std::vector<float>(node.m_pInput.get(), node.m_pInput.get() + 3));
}

// The integer reader turns an unreadable token into 0 and goes on, but a number followed by other
// bytes stops the reading. The float reader splits "12.34.56" into 12.34 and .56. A minus sign
// starts the next number in both readers.
INSTANTIATE_TEST_SUITE_P(Examples, ReadNodeInputs, ::testing::Values(
    ReadCase{"SignedIntegers", false, "7 -3 +2", {7.0f, -3.0f, 2.0f}, true},
    ReadCase{"AnyWhiteSpaceSeparates", false, "\n 1\t\t0\r\n1 \n", {1.0f, 0.0f, 1.0f}, true},
    ReadCase{"ColourTokenReadsAsZeroAndReadingGoesOn", false, "1 12.34.56 1", {1.0f, 0.0f, 1.0f}, true},
    ReadCase{"WordReadsAsZeroAndReadingGoesOn", false, "1 x 1", {1.0f, 0.0f, 1.0f}, true},
    // Formatted input takes the number before other bytes and stops there.
    ReadCase{"DecimalGivesItsIntegerAndStops", false, "2.5 3 4", {2.0f, 0.0f, 0.0f}, false},
    ReadCase{"CommentStopsAfterItsNumber", false, "1;c 1 1", {1.0f, 0.0f, 0.0f}, false},
    ReadCase{"CtrlZAfterTheLastItem", false, "1 0 1\x1A", {1.0f, 0.0f, 1.0f}, true},
    ReadCase{"ShortStreamZeroesTheRest", false, "5", {5.0f, 0.0f, 0.0f}, false},
    ReadCase{"EmptyStreamZeroesAll", false, "", {0.0f, 0.0f, 0.0f}, false},
    ReadCase{"Decimals", true, "0.5 -1e-3 2", {0.5f, -0.001f, 2.0f}, true},
    ReadCase{"WordReadsAsZeroAmongDecimals", true, "x 1.5 2", {0.0f, 1.5f, 2.0f}, true},
    ReadCase{"ThreePointedTokenGivesTwoDecimals", true, "12.34.56 1.5 x", {12.34f, 0.56f, 1.5f}, true},
    ReadCase{"MinusStartsTheNextInteger", false, "5-3 1", {5.0f, -3.0f, 1.0f}, true},
    ReadCase{"MinusStartsTheNextDecimal", true, "0.5-0.25x 1", {0.5f, -0.25f, 0.0f}, false},
    ReadCase{"CtrlZAfterTheLastDecimal", true, "0.5 1 0.25\x1A", {0.5f, 1.0f, 0.25f}, true},
    ReadCase{"ShortDecimalStreamZeroesTheRest", true, "0.25", {0.25f, 0.0f, 0.0f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each reader takes only its fan-in, so the second node starts at 3 and the "4" is left in the
// stream.
TEST(Node, ReadersShareOneStreamInNodeOrder) {
    CCvor first = MakeNode("nof", {1.0f, 1.0f}, {0.0f, 0.0f});
    CCvor second = MakeNode("nof", {1.0f}, {0.0f});
    std::istringstream in("1 2\n3 4");
    EXPECT_TRUE(first.ReadInputs(in));
    EXPECT_TRUE(second.ReadInputs(in));
    EXPECT_EQ(2.0f, first.m_pInput[1]);
    EXPECT_EQ(3.0f, second.m_pInput[0]);
    std::string rest;
    in >> rest;
    EXPECT_EQ("4", rest);
}

// Reading weights fails on too few items or a non-number. A Ctrl-Z is accepted only after the full
// set of weights.
TEST(Node, ReadWeightsFailsOnEndOrNonNumber) {
    CCvor node = MakeNode("sigm", {0.0f, 0.0f}, {0.0f, 0.0f});
    std::istringstream good("0.5 -0.25"), shortText("0.5"), garbage("0.5 abc"), ctrlZ("0.5 -0.25\x1A"),
        ctrlZInside("0.5\x1A -0.25");
    EXPECT_TRUE(node.ReadWeights(good));
    EXPECT_EQ(-0.25f, node.m_pWeight[1]);
    EXPECT_FALSE(node.ReadWeights(shortText));
    EXPECT_FALSE(node.ReadWeights(garbage));
    EXPECT_TRUE(node.ReadWeights(ctrlZ));
    EXPECT_EQ(-0.25f, node.m_pWeight[1]);
    EXPECT_FALSE(node.ReadWeights(ctrlZInside));
}

TEST(Node, SetUnitWeightsMakesEveryWeightOne) {
    CCvor node = MakeNode("nof", {0.5f, -2.0f}, {0.0f, 0.0f});
    node.SetUnitWeights();
    EXPECT_EQ(1.0f, node.m_pWeight[0]);
    EXPECT_EQ(1.0f, node.m_pWeight[1]);
}

}  // namespace
