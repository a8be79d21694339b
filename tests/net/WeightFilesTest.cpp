/*
 * Checks LoadWeights and SaveWeights on a 3-2-2 network. Any layout of white space between the
 * numbers, extra trailing numbers, and a Ctrl-Z or ';' after the last needed weight must all give
 * the same flat weights. Loading wires every node, and a refused load leaves a wired or
 * never-loaded network as it was. Only three non-empty layers are accepted, and a short file for
 * huge layers fails without a large allocation. Saving writes six decimals, one line per node,
 * overwrites the file, reads back to the same weights and reports unwritable files or layers that
 * have no incoming weights.
 */
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationProbe.h"
#include "NetBuilders.h"
#include "TestFiles.h"
#include "mlp.h"

namespace {

// A 3-2-2 network: six weights into the hidden layer, four into the output layer.
const char* const kShape = "#3\n3\n2\n2\n";
// Three weights for each of the two hidden nodes, then two for each of the two output nodes, in
// the order AllWeights returns them.
const std::vector<float> kFirst = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
const std::vector<float> kSecond = {-0.7f, 0.8f, 0.9f, -1.0f};

struct LayoutCase {
    const char* name;
    const char* first;
    const char* second;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class WeightLayout : public ::testing::TestWithParam<LayoutCase> {};

// AllWeights gives the first layer's weights and then the second's, so the expected list is kFirst
// followed by kSecond.
TEST_P(WeightLayout, GivesTheWeightsOfTheCanonicalLayout) {
    const LayoutCase& c = GetParam();
    auto pMlp = ShapedNet(kShape);
    std::istringstream first(c.first), second(c.second);
    ASSERT_TRUE(pMlp->LoadWeights(first, second));
    std::vector<float> want = kFirst;
    want.insert(want.end(), kSecond.begin(), kSecond.end());
    EXPECT_EQ(want, AllWeights(*pMlp));
}

// Joined numbers split the way the float reader splits them: "0.4.5" gives 0.4 then .5, and
// "0.9-1" gives 0.9 then -1.
INSTANTIATE_TEST_SUITE_P(Examples, WeightLayout, ::testing::Values(
    LayoutCase{"OneLinePerNode", "0.100000 0.200000 0.300000 \n0.400000 0.500000 0.600000 \n",
               "-0.700000 0.800000 \n0.900000 -1.000000 \n"},
    LayoutCase{"SingleLine", "0.1 0.2 0.3 0.4 0.5 0.6", "-0.7 0.8 0.9 -1"},
    LayoutCase{"RegroupedAcrossNodes", "0.1\n0.2 0.3 0.4\n\n  0.5\t0.6\n", "-0.7 0.8 0.9\n-1.0"},
    LayoutCase{"NumbersAfterTheLastIgnored", "0.1 0.2 0.3 0.4 0.5 0.6 7 8 junk", "-0.7 0.8 0.9 -1 x"},
    LayoutCase{"OtherNotations", "1e-1 +0.2 .3 0.4 0.5 0.6", "-7e-1 0.8 0.9 -1."},
    LayoutCase{"NumbersJoinedAsFormattedInputReadsThem", "0.1+0.2+.3 0.4.5 0.6", "-0.7+0.8 0.9-1"},
    LayoutCase{"CtrlZAfterTheLastWeight", "0.1 0.2 0.3 0.4 0.5 0.6\x1A", "-0.7 0.8 0.9 -1 \r\n\x1A"},
    LayoutCase{"CommentAfterTheLastWeight", "0.1 0.2 0.3 0.4 0.5 0.6;end", "-0.7 0.8 0.9 -1;end 5"}),
    [](const auto& info) { return std::string(info.param.name); });

// Input nodes get a single input weighted 1.0 and kind "nof"; the later layers take every node of
// the previous layer with kind "sigm"; all thresholds are 0.
TEST(LoadWeights, WiresEveryNode) {
    auto pMlp = WiredNet(kShape, kFirst, kSecond);
    ASSERT_TRUE(pMlp->IsWired());
    for (int j = 0; j < 3; ++j) {
        const CCvor& node = pMlp->Node(0, j);
        EXPECT_EQ(1, node.m_nInputs);
        EXPECT_EQ(1.0f, node.m_pWeight[0]);
        EXPECT_STREQ("nof", node.m_szKind);
        EXPECT_EQ(0.0f, node.m_fThreshold);
    }
    for (int l = 1; l < 3; ++l)
        for (int j = 0; j < 2; ++j) {
            const CCvor& node = pMlp->Node(l, j);
            EXPECT_EQ(pMlp->LayerSize(l - 1), node.m_nInputs);
            EXPECT_STREQ("sigm", node.m_szKind);
            EXPECT_EQ(0.0f, node.m_fThreshold);
        }
}

TEST(LoadWeights, LoadingAgainKeepsOnlyTheSecondWeights) {
    // Starting from all 9.0, a second load must replace every value, leaving none of the old
    // weights.
    auto pMlp = WiredNet(kShape, std::vector<float>(6, 9.0f), std::vector<float>(4, 9.0f));
    std::istringstream first(ExactText(kFirst)), second(ExactText(kSecond));
    ASSERT_TRUE(pMlp->LoadWeights(first, second));
    std::vector<float> want = kFirst;
    want.insert(want.end(), kSecond.begin(), kSecond.end());
    EXPECT_EQ(want, AllWeights(*pMlp));
}

struct RefusedCase {
    const char* name;
    const char* first;
    const char* second;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedWeights : public ::testing::TestWithParam<RefusedCase> {};

// Both a wired network (weights and last outputs) and a never-loaded one stay as they were.
TEST_P(RefusedWeights, LeaveTheNetworkUnchanged) {
    const RefusedCase& c = GetParam();
    auto pWired = WiredNet(kShape, kFirst, kSecond);
    // Propagate first, so there are outputs whose survival a refused load can be checked against.
    pWired->Propagate();
    const std::vector<float> outputs = Outputs(*pWired, 2);
    {
        std::istringstream first(c.first), second(c.second);
        EXPECT_FALSE(pWired->LoadWeights(first, second));
    }
    std::vector<float> want = kFirst;
    want.insert(want.end(), kSecond.begin(), kSecond.end());
    EXPECT_EQ(want, AllWeights(*pWired));
    EXPECT_EQ(outputs, Outputs(*pWired, 2));

    auto pShaped = ShapedNet(kShape);
    std::istringstream first(c.first), second(c.second);
    EXPECT_FALSE(pShaped->LoadWeights(first, second));
    // A refused load must not half-wire the net; hidden node 0 still has no inputs.
    EXPECT_FALSE(pShaped->IsWired());
    EXPECT_EQ(0, pShaped->Node(1, 0).m_nInputs);
}

// Each case runs out of numbers before the needed count, or hits a bad item: "0,1" stops after 0,
// and a Ctrl-Z before the last weight stops there.
INSTANTIATE_TEST_SUITE_P(Examples, RefusedWeights, ::testing::Values(
    RefusedCase{"FirstFileShort", "0.1 0.2 0.3 0.4 0.5", "0.5 0.5 0.5 0.5"},
    RefusedCase{"SecondFileShort", "0.5 0.5 0.5 0.5 0.5 0.5", "0.5 0.5 0.5"},
    RefusedCase{"FirstFileEmpty", "", "0.5 0.5 0.5 0.5"},
    RefusedCase{"GarbageInFirst", "0.1 0.2 abc 0.4 0.5 0.6", "0.5 0.5 0.5 0.5"},
    RefusedCase{"GarbageInSecond", "0.5 0.5 0.5 0.5 0.5 0.5", "0.5 0.5 0.5 x0.5"},
    RefusedCase{"CommaDecimal", "0,1 0.2 0.3 0.4 0.5 0.6", "0.5 0.5 0.5 0.5"},
    RefusedCase{"CtrlZBeforeTheLastWeight", "0.1 0.2 0.3 0.4 0.5\x1A 0.6", "0.5 0.5 0.5 0.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadWeights, RefusesShapesOtherThanThreeNonEmptyLayers) {
    // For the three-layer shapes, eight numbers in each stream cover every weight needed, so the
    // refusal must come from the zero-size layer and not from a short file.
    for (const char* szShape : {"#2 3 2", "#1 3", "#4 2 2 2 2", "#3 3 0 2", "#3 0 2 2", "#3 3 2 0"}) {
        auto pMlp = ShapedNet(szShape);
        std::istringstream first("0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5"), second("0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5");
        EXPECT_FALSE(pMlp->LoadWeights(first, second)) << szShape;
        EXPECT_FALSE(pMlp->IsWired()) << szShape;
    }
    // A default CMlp has no shape at all, so it must be refused too.
    CMlp empty;
    std::istringstream first("0.5"), second("0.5");
    EXPECT_FALSE(empty.LoadWeights(first, second));
}

// Layers of 65536 nodes need 2^32 weights; a two-number file must fail
// without reserving room for them.
TEST(LoadWeights, ShortFileForHugeLayersFailsCheaply) {
    // The first weight layer alone is 65536 × 65536 = 2^32 weights.
    auto pMlp = ShapedNet("#3 65536 65536 1");
    std::istringstream first("0.5 0.5"), second("0.5");
    // The probe is reset so that only allocations made inside LoadWeights count against the 1u <<
    // 20 limit.
    ResetLargestAllocation();
    EXPECT_FALSE(pMlp->LoadWeights(first, second));
    EXPECT_LT(LargestAllocation(), 1u << 20);
    EXPECT_FALSE(pMlp->IsWired());
}

class SaveWeights : public ::testing::Test {
protected:
    // A temporary directory for each test; paths are built from it with operator/.
    TempDir m_dir;
};

TEST_F(SaveWeights, WritesOneLinePerNodeWithSixDecimals) {
    // Tiny values show the rounding: 0.0000004f prints "0.000000", its negative prints
    // "-0.000000", and 1e-6f prints "0.000001"; 123.4567f widened prints "123.456703".
    auto pMlp = WiredNet(kShape, {-0.25f, 0.0000004f, 1.5f, -0.0000004f, 123.4567f, 0.0f},
                         {2.0f, -3.0f, 0.5f, 1e-6f});
    // Layer 1 writes the weights into the hidden layer and layer 2 those into the output layer;
    // each value is followed by a space, and each node ends its line.
    ASSERT_TRUE(pMlp->SaveWeights(m_dir / "w12", 1));
    ASSERT_TRUE(pMlp->SaveWeights(m_dir / "w23", 2));
    EXPECT_EQ("-0.250000 0.000000 1.500000 \n-0.000000 123.456703 0.000000 \n", ReadFile(m_dir / "w12"));
    EXPECT_EQ("2.000000 -3.000000 \n0.500000 0.000001 \n", ReadFile(m_dir / "w23"));
}

TEST_F(SaveWeights, RoundTripsThroughLoadWeights) {
    // Values with at most six decimals, so the six-decimal text reads back to exactly the same
    // floats, as the final EXPECT_EQ requires.
    const std::vector<float> first = {0.123456f, -0.654321f, 0.5f, 0.000001f, -2.25f, 1.0f};
    const std::vector<float> second = {0.333333f, -0.000125f, 0.75f, -0.999999f};
    auto pMlp = WiredNet(kShape, first, second);
    ASSERT_TRUE(pMlp->SaveWeights(m_dir / "trained_w12f.mlp", 1));
    ASSERT_TRUE(pMlp->SaveWeights(m_dir / "trained_w23f.mlp", 2));
    // Overwrites, never appends.
    ASSERT_TRUE(pMlp->SaveWeights(m_dir / "trained_w23f.mlp", 2));

    auto pLoaded = ShapedNet(kShape);
    std::istringstream in1(ReadFile(m_dir / "trained_w12f.mlp")), in2(ReadFile(m_dir / "trained_w23f.mlp"));
    ASSERT_TRUE(pLoaded->LoadWeights(in1, in2));
    EXPECT_EQ(AllWeights(*pMlp), AllWeights(*pLoaded));
}

TEST_F(SaveWeights, ReportsFilesThatCannotBeWritten) {
    auto pMlp = WiredNet(kShape, kFirst, kSecond);
    // A path inside a directory that does not exist cannot be opened.
    EXPECT_FALSE(pMlp->SaveWeights(m_dir / "missing-dir/w12f.mlp", 1));
    // The directory's own path cannot be opened as a file.
    EXPECT_FALSE(pMlp->SaveWeights(m_dir.Path().string(), 1));
    if (std::filesystem::exists("/dev/full")) {
        // Opens fine; the write itself fails.
        EXPECT_FALSE(pMlp->SaveWeights("/dev/full", 1));
    }
}

// In a three-layer net only layers 1 and 2 have incoming weights. The exists check shows the layer
// is refused before any file is created.
TEST_F(SaveWeights, RefusesLayersWithoutIncomingWeights) {
    auto pMlp = WiredNet(kShape, kFirst, kSecond);
    for (int nLayer : {0, 3, -1}) {
        EXPECT_FALSE(pMlp->SaveWeights(m_dir / "w", nLayer)) << nLayer;
        EXPECT_FALSE(std::filesystem::exists(m_dir / "w")) << nLayer;
    }
}

}  // namespace
