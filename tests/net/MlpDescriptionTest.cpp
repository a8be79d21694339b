/*
 * Checks how CMlp's stream constructor reads a network description (a '#' as the very first byte,
 * a layer count, then one node count per layer) and which DescriptionStatus it reports. The
 * parameterised suite feeds each case's text through an istringstream and compares the resulting
 * layer sizes. It also requires every node to be left unwired: zero inputs, null input and weight
 * arrays and a zero output. Further tests bound memory use for a huge declared layer count,
 * exercise the default-constructed empty network, and release networks after shaping, wiring and
 * training.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationProbe.h"
#include "NetBuilders.h"
#include "mlp.h"

namespace {

// One description text, the status the constructor must report, and the node count of each layer
// it must build; name becomes the test's suffix.
struct DescriptionCase {
    const char* name;
    std::string text;
    DescriptionStatus wantStatus;
    std::vector<int> wantSizes;  // empty for the empty network
};

// Prints only the case name, so gtest messages name the case instead of dumping the whole struct.
void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.name; }

class Description : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(Description, BuildsTheDeclaredLayersOrTheEmptyNetwork) {
    const DescriptionCase& c = GetParam();
    std::istringstream in(c.text);
    // Seeded with Ok so that a constructor that never writes status fails every error case instead
    // of passing it.
    DescriptionStatus status = DescriptionStatus::Ok;
    CMlp mlp(in, status);
    EXPECT_EQ(c.wantStatus, status);
    // ASSERT rather than EXPECT: the loop below indexes wantSizes by the network's layer count,
    // which is only in range once the two counts match.
    ASSERT_EQ(static_cast<int>(c.wantSizes.size()), mlp.LayerCount());
    for (int l = 0; l < mlp.LayerCount(); ++l) {
        ASSERT_EQ(c.wantSizes[static_cast<size_t>(l)], mlp.LayerSize(l));
        for (int j = 0; j < mlp.LayerSize(l); ++j) {
            const CCvor& node = mlp.Node(l, j);
            ASSERT_EQ(0, node.m_nInputs);
            ASSERT_STREQ("nof", node.m_szKind);
            ASSERT_EQ(nullptr, node.m_pInput);
            ASSERT_EQ(nullptr, node.m_pWeight);
            ASSERT_EQ(0.0f, node.m_fOutput);
        }
    }
    // A description alone leaves the network unwired.
    EXPECT_FALSE(mlp.IsWired());
}

// Every case whose status is not Ok expects no layers at all, even after a partial read such as
// NodeCountMissing. A count of 1048576 (1 << 20) nodes is accepted and 1048577 refused. Trailing
// items, a Ctrl-Z or a comment directly after the last count are ignored, while a comment before
// it stops the read.
INSTANTIATE_TEST_SUITE_P(Examples, Description, ::testing::Values(
    DescriptionCase{"OneItemPerLine", "#3\n4\n3\n2\n", DescriptionStatus::Ok, {4, 3, 2}},
    DescriptionCase{"AllOnOneLine", "#3 4 3 2", DescriptionStatus::Ok, {4, 3, 2}},
    DescriptionCase{"BlanksAfterTheHash", "# 3\t4 3 2", DescriptionStatus::Ok, {4, 3, 2}},
    DescriptionCase{"TrailingItemsIgnored", "#3\n4\n3\n2\n99 junk\n", DescriptionStatus::Ok, {4, 3, 2}},
    DescriptionCase{"CtrlZAfterTheLastCount", "#3 4 3 2\x1A", DescriptionStatus::Ok, {4, 3, 2}},
    DescriptionCase{"CommentAfterTheLastCount", "#3\n4\n3\n2;comment\n", DescriptionStatus::Ok, {4, 3, 2}},
    DescriptionCase{"CommentBeforeTheLastCountStopsTheReading", "#3 4 3;comment 2", DescriptionStatus::ReadError, {}},
    DescriptionCase{"OtherLayerCountsRead", "#2 5 1", DescriptionStatus::Ok, {5, 1}},
    DescriptionCase{"EmptyLayerRepresentable", "#3 4 0 2", DescriptionStatus::Ok, {4, 0, 2}},
    DescriptionCase{"LargestLayer", "#1 1048576", DescriptionStatus::Ok, {1 << 20}},
    DescriptionCase{"EmptyFile", "", DescriptionStatus::ReadError, {}},
    DescriptionCase{"OnlyTheHash", "#", DescriptionStatus::ReadError, {}},
    DescriptionCase{"NoHash", "3 4 3 2", DescriptionStatus::ReadError, {}},
    DescriptionCase{"HashNotFirst", " #3 4 3 2", DescriptionStatus::ReadError, {}},
    DescriptionCase{"LayerCountNotANumber", "#three 4 3 2", DescriptionStatus::ReadError, {}},
    DescriptionCase{"ZeroLayers", "#0\n", DescriptionStatus::NoLayers, {}},
    DescriptionCase{"NegativeLayers", "#-2 4 3", DescriptionStatus::NoLayers, {}},
    DescriptionCase{"NodeCountMissing", "#3\n4\n3\n", DescriptionStatus::ReadError, {}},
    DescriptionCase{"NodeCountNotANumber", "#3 4 x 2", DescriptionStatus::ReadError, {}},
    DescriptionCase{"NodeCountNegative", "#3 4 -1 2", DescriptionStatus::ReadError, {}},
    DescriptionCase{"NodeCountAbsurd", "#3 4 1048577 2", DescriptionStatus::ReadError, {}},
    DescriptionCase{"HugeLayerCountInShortFile", "#2000000000 4 3", DescriptionStatus::ReadError, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The stream declares 2000000000 layers but holds only two node counts, so the read must fail
// before storage for that many layers is reserved.
TEST(Description, HugeLayerCountInShortFileAllocatesLittle) {
    std::istringstream in("#2000000000 4 3");
    DescriptionStatus status = DescriptionStatus::Ok;
    // Reset just before construction so that only the constructor's allocations are measured, not
    // the stream's set-up above.
    ResetLargestAllocation();
    CMlp mlp(in, status);
    EXPECT_EQ(DescriptionStatus::ReadError, status);
    EXPECT_LT(LargestAllocation(), 1u << 16);
}

// A default-constructed CMlp has no layers, so each call below must do nothing harmful: Winner
// gives -1 and TrainStep gives an error of 0.
TEST(EmptyNetwork, HasNothingToComputeOrTrain) {
    CMlp mlp;
    EXPECT_EQ(0, mlp.LayerCount());
    EXPECT_FALSE(mlp.IsWired());
    mlp.Propagate();
    mlp.AllocTrainingArrays();
    EXPECT_EQ(-1, mlp.Winner());
    const float fIn = 1.0f, fTarget = 0.5f;
    EXPECT_EQ(0.0f, mlp.TrainStep(&fIn, &fTarget, 0.1f, 0.1f));
}

// Lifetimes of a network in each of its states; the sanitizer build checks
// that releasing them touches nothing released.
TEST(NetworkLifetime, ShapedWiredAndTrainedNetworksRelease) {
    { auto pMlp = ShapedNet("#3 2 2 1"); }
    {
        // A 2-2-1 net: four first-layer weights, two per hidden node, and two second-layer weights
        // for the single output node.
        auto pMlp = WiredNet("#3 2 2 1", {0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f});
        const float input[] = {1.0f, 0.0f}, target[] = {0.99f};
        pMlp->AllocTrainingArrays();
        pMlp->TrainStep(input, target, 0.5f, 0.1f);
        // A second run replaces the first run's arrays.
        pMlp->AllocTrainingArrays();
        // The second step must still compute a positive error after its arrays were replaced.
        EXPECT_GT(pMlp->TrainStep(input, target, 0.5f, 0.1f), 0.0f);
    }
}

}  // namespace
