#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CharacterSplitting.h"

namespace {

using namespace cutter;

struct GapCase {
    const char* name;
    std::vector<int> lefts;  // boxes 10 wide and 50 tall at these columns
    std::vector<int> want;
};

void PrintTo(const GapCase& c, std::ostream* pOut) { *pOut << c.name; }

class GroupsOfRow : public ::testing::TestWithParam<GapCase> {};

TEST_P(GroupsOfRow, StartAtGapsClearlyWiderThanTheUsualOne) {
    const GapCase& c = GetParam();
    std::vector<cv::Rect> boxes;
    for (int x : c.lefts) boxes.emplace_back(x, 5, 10, 50);
    EXPECT_EQ(GroupsByGaps(boxes), c.want);
}

// The usual gap here is 4; a group gap adds more than 6% of the height, 3 columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupsOfRow,
    ::testing::Values(GapCase{"EvenGapsAreOneGroup", {0, 14, 28, 42}, {0, 0, 0, 0}},
                      GapCase{"AWideGapStartsTheNext", {0, 14, 28, 50, 64}, {0, 0, 0, 1, 1}},
                      GapCase{"ASlightlyWiderGapDoesNot", {0, 14, 28, 45, 59}, {0, 0, 0, 0, 0}},
                      GapCase{"EveryWideGapCounts", {0, 30, 44, 58, 72, 104}, {0, 1, 1, 1, 1, 2}},
                      GapCase{"ALoneCharacter", {0}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two solid strokes joined by a faint bridge: one component, cut at the bridge.
TEST(CutIntoParts, CutsAtTheFaintestColumnNearEachAim) {
    const Glyph joined{cv::Rect(0, 0, 21, 30), {1}, 0, 21};
    std::vector<double> column(21, 30.0);
    column[11] = 2.0;  // the bridge, near the middle
    const std::vector<Glyph> parts = CutIntoParts(joined, column, 2, false);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].nLeft, 0);
    EXPECT_EQ(parts[0].nRight, 11);
    EXPECT_EQ(parts[1].nLeft, 11);
    EXPECT_EQ(parts[1].nRight, 21);
    EXPECT_TRUE(parts[0].bCut && parts[1].bCut);

    // A letter with no thin column holds no second character.
    std::vector<double> solid(21, 30.0);
    EXPECT_TRUE(CutIntoParts(joined, solid, 2, false).empty());
}

}  // namespace
