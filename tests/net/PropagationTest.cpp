/*
 * Tests how CMlp turns output values into a class and how it feeds inputs from pattern files,
 * projection files and in-memory pixel buffers through its layers. The winner suites write output
 * values directly into a network from ShapedNet and never propagate. Classification tests use
 * SwitchNet and FavouringNet, wired through WiredNet, and write their inputs into files in a
 * TempDir owned by the PatternFiles fixture. File tests pin down parsing as formatted stream
 * input, that inputs from an earlier pass never linger, and the results -2 for a file that cannot
 * be opened and -1 for a network without layers.
 */
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NetBuilders.h"
#include "TestFiles.h"
#include "mlp.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One set of output-layer values and the index Winner must return, or -1 when none qualifies.
struct WinnerCase {
    const char* name;
    std::vector<float> outputs;
    int want;
};

void PrintTo(const WinnerCase& c, std::ostream* os) { *os << c.name; }

class WinnerRule : public ::testing::TestWithParam<WinnerCase> {};

TEST_P(WinnerRule, PicksTheGreatestOutputLastAmongEquals) {
    const WinnerCase& c = GetParam();
    // Layers of 1, 1 and n nodes: only the output layer's size matters, since its outputs are set
    // directly below.
    auto pMlp = ShapedNet("#3 1 1 " + std::to_string(c.outputs.size()));
    // Winner is judged on these stored values alone; nothing is propagated.
    for (size_t i = 0; i < c.outputs.size(); ++i) pMlp->Node(2, static_cast<int>(i)).m_fOutput = c.outputs[i];
    EXPECT_EQ(c.want, pMlp->Winner());
}

// Ties go to the later index, and outputs below zero lose unless rounding brings them in: 1 -
// (-1e-9f) is 1.0f in float, so that output counts like 0. A NaN is taken over whatever came
// before it, and the next output then takes over from it.
INSTANTIATE_TEST_SUITE_P(Examples, WinnerRule, ::testing::Values(
    WinnerCase{"GreatestWins", {0.2f, 0.7f, 0.1f}, 1},
    WinnerCase{"TieGoesToTheHigherIndex", {0.7f, 0.1f, 0.7f}, 2},
    WinnerCase{"AllEqualGivesTheLast", {0.5f, 0.5f, 0.5f, 0.5f}, 3},
    WinnerCase{"UnsetOutputsGiveTheLast", {0.0f, 0.0f, 0.0f}, 2},
    // 1 - o rounds to 1.0f for both, so they tie and the later one wins.
    WinnerCase{"EqualAfterRoundingTie", {2e-9f, 1e-9f}, 1},
    WinnerCase{"NegativeOutputsNeverWin", {-0.5f, -0.1f}, -1},
    WinnerCase{"NegativeBeforeAPositive", {-0.5f, 0.2f}, 1},
    WinnerCase{"TinyNegativeRoundsIntoRange", {-1e-9f}, 0},
    WinnerCase{"NaNIsTaken", {0.9f, kNaN, 0.1f}, 2},
    WinnerCase{"NaNLastWins", {0.9f, 0.1f, kNaN}, 2},
    WinnerCase{"NaNAloneWins", {-0.5f, kNaN}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With zero output nodes there is nothing to pick, the same -1 as for a network without layers.
TEST(WinnerRule, EmptyOutputLayerHasNoWinner) {
    auto pMlp = ShapedNet("#3 1 1 0");
    EXPECT_EQ(-1, pMlp->Winner());
}

// 2-2-2: hidden node 0 sees in0 - in1, hidden node 1 the reverse; output
// node k follows hidden node k. So "1 0" is class 0 and "0 1" class 1.
std::unique_ptr<CMlp> SwitchNet() {
    // Weights go node by node: {4, -4} for hidden node 0 and {-4, 4} for hidden node 1, so each
    // sum is plus or minus 4 times (in0 - in1); the output layer repeats this with 6.
    return WiredNet("#3 2 2 2", {4.0f, -4.0f, -4.0f, 4.0f}, {6.0f, -6.0f, -6.0f, 6.0f});
}

// Fixture giving each test a fresh TempDir; Write stores a file there and returns its path for the
// Classify*File calls.
class PatternFiles : public ::testing::Test {
protected:
    std::string Write(const std::string& strName, const std::string& strText) {
        const std::string strPath = m_dir / strName;
        WriteFile(strPath, strText);
        return strPath;
    }
    TempDir m_dir;
};

// The first file ends in a blank and the second puts one item per line; both layouts must read
// alike.
TEST_F(PatternFiles, ClassifyByTheFormulas) {
    auto pMlp = SwitchNet();
    EXPECT_EQ(0, pMlp->ClassifyPatternFile(Write("a", "1 0 \n")));
    EXPECT_EQ(1, pMlp->ClassifyPatternFile(Write("b", "0\n1\n")));
    // Worked by hand: hidden = sigm(-4), sigm(4); output 1 = sigm(-6 h0 + 6 h1).
    const double h0 = 1.0 / (1.0 + std::exp(4.0)), h1 = 1.0 / (1.0 + std::exp(-4.0));
    // Rounded to float because the network stores its outputs as floats; the exact comparisons
    // below depend on matching that rounding.
    const float fH0 = static_cast<float>(h0), fH1 = static_cast<float>(h1);
    EXPECT_EQ(fH0, pMlp->Node(1, 0).m_fOutput);
    // The expected sum is rounded in this order: the first product to float, then the second added
    // in double, then the total back to float; another order could differ in the last bit and fail
    // EXPECT_EQ.
    const float fSum = static_cast<float>(static_cast<float>(-6.0 * fH0) + 6.0 * fH1);
    EXPECT_EQ(static_cast<float>(1.0 / (1.0 + std::exp(-static_cast<double>(fSum)))), pMlp->Node(2, 1).m_fOutput);
    // Input nodes keep the last pattern read, here the "0 1" of file b.
    EXPECT_EQ(0.0f, pMlp->Node(0, 0).m_fOutput);
    EXPECT_EQ(1.0f, pMlp->Node(0, 1).m_fOutput);
}

// Pattern items are read as signed integers and reach the hidden layer unchanged: m_pInput[0] of
// hidden node 1 holds input 0.
TEST_F(PatternFiles, InputNodesPassTheIntegersThrough) {
    auto pMlp = SwitchNet();
    pMlp->ClassifyPatternFile(Write("p", "-3 +7"));
    EXPECT_EQ(-3.0f, pMlp->Node(0, 0).m_fOutput);
    EXPECT_EQ(7.0f, pMlp->Node(0, 1).m_fOutput);
    EXPECT_EQ(-3.0f, pMlp->Node(1, 1).m_pInput[0]);
}

// Only as many items are read as there are input nodes, so with two inputs "0 1 1 0 1 0 junk"
// gives exactly the outputs of "0 1".
TEST_F(PatternFiles, ExtraItemsAreNeverRead) {
    auto pMlp = SwitchNet();
    const int nLong = pMlp->ClassifyPatternFile(Write("long", "0 1 1 0 1 0 junk"));
    const std::vector<float> longOutputs = Outputs(*pMlp, 2);
    EXPECT_EQ(nLong, pMlp->ClassifyPatternFile(Write("cut", "0 1")));
    EXPECT_EQ(longOutputs, Outputs(*pMlp, 2));
}

// A short file follows a pattern whose second pixel was 1; that 1 must not linger.
TEST_F(PatternFiles, ShortFileLeavesNoTraceOfThePreviousPattern) {
    auto pMlp = SwitchNet();
    ASSERT_EQ(1, pMlp->ClassifyPatternFile(Write("full", "0 1")));
    // One item for two inputs: the missing second input reads as 0, giving "1 0" and class 0.
    pMlp->ClassifyPatternFile(Write("short", "1"));
    EXPECT_EQ(0.0f, pMlp->Node(0, 1).m_fOutput);
    EXPECT_EQ(0, pMlp->Winner());
}

// The dotted token is no integer; it sets its input to 0 and reading continues with the next item,
// so the pattern is "0 1".
TEST_F(PatternFiles, ColourTokenCountsAsWhiteAndTheRestStillReads) {
    auto pMlp = SwitchNet();
    EXPECT_EQ(1, pMlp->ClassifyPatternFile(Write("grey", "12.34.56 1")));
    EXPECT_EQ(0.0f, pMlp->Node(0, 0).m_fOutput);
    EXPECT_EQ(1.0f, pMlp->Node(0, 1).m_fOutput);
}

// Projection files take decimals, and an unreadable first item leaves that input at 0.
TEST_F(PatternFiles, ProjectionFilesReadDecimals) {
    auto pMlp = SwitchNet();
    EXPECT_EQ(0, pMlp->ClassifyProjectionFile(Write("proj", "0.75 0.125\n")));
    EXPECT_EQ(0.75f, pMlp->Node(0, 0).m_fOutput);
    EXPECT_EQ(0.125f, pMlp->Node(0, 1).m_fOutput);
    EXPECT_EQ(1, pMlp->ClassifyProjectionFile(Write("odd", "x 0.5")));
    EXPECT_EQ(0.0f, pMlp->Node(0, 0).m_fOutput);
}

// A file body, whether the projection or the pattern reader gets it, and the input-layer values it
// must leave.
struct StopCase {
    const char* name;
    bool bProjection;
    const char* text;
    std::vector<float> wantInputs;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// Combines the file fixture with a parameter, so each StopCase gets its own TempDir.
class JoinedBytes : public PatternFiles, public ::testing::WithParamInterface<StopCase> {};

// A number followed directly by other bytes is taken as formatted input takes
// it: bytes that can start a number feed the next input; others (an editor's
// Ctrl-Z, a comment) stop the reading, and the inputs after it read as 0.
TEST_P(JoinedBytes, ReadAsFormattedInput) {
    const StopCase& c = GetParam();
    auto pMlp = SwitchNet();
    // Both inputs are first set to 5; any input the file does not set must come out as 0, not 5.
    ASSERT_EQ(1, pMlp->ClassifyPatternFile(Write("before", "5 5")));  // inputs that must not linger
    const std::string strPath = Write("file", c.text);
    c.bProjection ? pMlp->ClassifyProjectionFile(strPath) : pMlp->ClassifyPatternFile(strPath);
    EXPECT_EQ(c.wantInputs, Outputs(*pMlp, 0));
}

// In a pattern file the integer read takes 1 from "1.5" and stops at the point, so the second
// input is 0. In a projection file "12.34.56" gives 12.34 and then .56, since the second point
// starts a new number.
INSTANTIATE_TEST_SUITE_P(Examples, JoinedBytes, ::testing::Values(
    StopCase{"PatternEndingInCtrlZ", false, "0 1\x1A", {0.0f, 1.0f}},
    StopCase{"PatternCommentAfterTheFirstItem", false, "1;comment 1", {1.0f, 0.0f}},
    StopCase{"ProjectionEndingInCtrlZ", true, "0.75 0.125\x1A\r\n", {0.75f, 0.125f}},
    StopCase{"PatternMinusStartsTheNextItem", false, "1-1", {1.0f, -1.0f}},
    StopCase{"PatternPointStops", false, "1.5 1", {1.0f, 0.0f}},
    StopCase{"ProjectionThreePointedTokenGivesTwoNumbers", true, "12.34.56 0.5", {12.34f, 0.56f}},
    StopCase{"ProjectionMinusStartsTheNextItem", true, "0.5-0.25", {0.5f, -0.25f}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be opened gives -2 before any input changes, so the outputs of the "1 0" pass
// stay.
TEST_F(PatternFiles, MissingFileLeavesThePreviousPass) {
    auto pMlp = SwitchNet();
    ASSERT_EQ(0, pMlp->ClassifyPatternFile(Write("a", "1 0")));
    const std::vector<float> outputs = Outputs(*pMlp, 2);
    EXPECT_EQ(-2, pMlp->ClassifyPatternFile(m_dir / "absent.txt"));
    EXPECT_EQ(-2, pMlp->ClassifyProjectionFile(m_dir / "absent.txt"));
    EXPECT_EQ(outputs, Outputs(*pMlp, 2));
}

// With no layers an existing file still gives -1, no winner, while a missing one gives -2.
TEST_F(PatternFiles, NetworkWithoutLayersFindsNoWinner) {
    CMlp mlp;
    EXPECT_EQ(-1, mlp.ClassifyPatternFile(Write("a", "1 0")));
    EXPECT_EQ(-1, mlp.ClassifyProjectionFile(Write("b", "0.5")));
    EXPECT_EQ(-2, mlp.ClassifyPatternFile(m_dir / "absent.txt"));
}

// Without weights all five outputs stay 0, and the tie rule makes the last, index 4, the winner.
TEST_F(PatternFiles, UnwiredNetworkGivesTheLastOutputNode) {
    auto pMlp = ShapedNet("#3 4 3 5");
    EXPECT_EQ(4, pMlp->ClassifyPatternFile(Write("a", "1 0 1 0")));
    EXPECT_EQ(std::vector<float>(5, 0.0f), Outputs(*pMlp, 2));
}

// This output node is re-initialised for 3 inputs while the layer below has 2 nodes. Propagate
// leaves its hand-set inputs 1, 2 and 4 in place, so with unit weights its output is their sum, 7,
// not anything taken from the hidden outputs.
TEST(Propagate, NodeWithMismatchedFanInKeepsItsInputs) {
    auto pMlp = SwitchNet();
    CCvor& odd = pMlp->Node(2, 0);
    ASSERT_TRUE(odd.Init(3, "nof", 0.0f));
    odd.SetUnitWeights();
    odd.m_pInput[0] = 1.0f, odd.m_pInput[1] = 2.0f, odd.m_pInput[2] = 4.0f;
    pMlp->Propagate();
    EXPECT_EQ(7.0f, odd.m_fOutput);
}

// A 38-output network whose single hidden node is always above 0.5; output
// weights favour one node, so its class character is what comes out.
std::unique_ptr<CMlp> FavouringNet(int nInputs, int nOutputs, int nFavoured) {
    // Every output weight is -5 except the favoured node's +5, so only that node's sum is
    // positive.
    std::vector<float> second(static_cast<size_t>(nOutputs), -5.0f);
    second[static_cast<size_t>(nFavoured)] = 5.0f;
    return WiredNet("#3 " + std::to_string(nInputs) + " 1 " + std::to_string(nOutputs),
                    std::vector<float>(static_cast<size_t>(nInputs), 1.0f), second);
}

// Each favoured index must map to its class string, and the cursor must advance past the 640
// values the input layer took.
TEST(ClassifyPattern, ReturnsTheClassCharacterAndAdvancesTheCursor) {
    std::vector<int> pixels(640, 0);
    pixels[0] = 1;
    for (const auto& [nFavoured, strWant] :
         std::vector<std::pair<int, std::string>>{{13, "\xC8"}, {27, "R"}, {5, "5"}, {37, "\x8E"}}) {
        auto pMlp = FavouringNet(640, 38, nFavoured);
        int nCursor = 0;
        EXPECT_EQ(strWant, pMlp->ClassifyPattern(pixels.data(), 640, nCursor));
        EXPECT_EQ(640, nCursor);
    }
}

// Only the first nInputs entries are used: with four inputs the 9s at positions 4 and 5 are not
// read, and the cursor stops at 4.
TEST(ClassifyPattern, TakesTheFirstEntriesOfTheBuffer) {
    auto pMlp = FavouringNet(4, 38, 0);
    const int pixels[640] = {1, 0, 1, 1, 9, 9};
    int nCursor = 0;
    pMlp->ClassifyPattern(pixels, 640, nCursor);
    EXPECT_EQ(4, nCursor);
    EXPECT_EQ(1.0f, pMlp->Node(0, 3).m_fOutput);
}

// Winner 38 of a 40-node output layer lies beyond the class table, so the result is "?".
TEST(ClassifyPattern, WinnerBeyondTheTableIsAQuestionMark) {
    std::vector<int> pixels(640, 1);
    int nCursor = 0;
    EXPECT_EQ("?", FavouringNet(2, 40, 38)->ClassifyPattern(pixels.data(), 640, nCursor));
}

// The unwired network's zero outputs make the last node, index 37, the winner, giving the same
// string as favouring 37 above, yet the cursor stays at 0.
TEST(ClassifyPattern, UnwiredNetworkGivesZWithCaronAndTakesNothing) {
    auto pMlp = ShapedNet("#3 640 64 38");
    std::vector<int> pixels(640, 1);
    int nCursor = 0;
    EXPECT_EQ("\x8E", pMlp->ClassifyPattern(pixels.data(), 640, nCursor));
    EXPECT_EQ(0, nCursor);
}

// Three refusals, each giving "?" without moving the cursor: no layers, an input layer of 641 for
// a 640-value buffer, and a cursor of 1 that leaves only 639 values.
TEST(ClassifyPattern, RefusesWithoutTouchingTheNetwork) {
    std::vector<int> pixels(640, 1);
    int nCursor = 0;
    CMlp empty;
    EXPECT_EQ("?", empty.ClassifyPattern(pixels.data(), 640, nCursor));
    EXPECT_EQ(0, nCursor);

    // An input layer larger than the buffer would read past its end.
    auto pLarge = FavouringNet(641, 38, 3);
    // A marker output: if it is still 0.25 afterwards, no propagation ran.
    pLarge->Node(2, 0).m_fOutput = 0.25f;
    EXPECT_EQ("?", pLarge->ClassifyPattern(pixels.data(), 640, nCursor));
    EXPECT_EQ(0, nCursor);
    EXPECT_EQ(0.25f, pLarge->Node(2, 0).m_fOutput);

    auto pFits = FavouringNet(640, 38, 3);
    nCursor = 1;
    EXPECT_EQ("?", pFits->ClassifyPattern(pixels.data(), 640, nCursor));
    EXPECT_EQ(1, nCursor);
}

// A directory under the file's name cannot be read as input, so both readers give -2.
TEST_F(PatternFiles, ADirectoryIsNoPatternFile) {
    auto pMlp = SwitchNet();
    std::filesystem::create_directory(m_dir.Path() / "pixels_val.txt");
    EXPECT_EQ(-2, pMlp->ClassifyPatternFile(m_dir / "pixels_val.txt"));
    EXPECT_EQ(-2, pMlp->ClassifyProjectionFile(m_dir / "pixels_val.txt"));
}

}  // namespace
