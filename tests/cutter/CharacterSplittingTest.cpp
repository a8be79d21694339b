#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CharacterSplitting.h"
#include "PlateStraightening.h"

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

// A straightened plate's ink: solid rectangles, full strength.
class RowOfInk {
public:
    RowOfInk() : m_ink(kPlateRows + 2 * kMarginRows, 12 * kPlateRows, CV_8U, cv::Scalar(0)) {}
    RowOfInk& Add(const cv::Rect& box) {
        m_ink(box).setTo(255);
        return *this;
    }
    std::vector<Glyph> Glyphs() const {
        cv::Mat labels;
        return RegistrationGlyphs({m_ink > 128, m_ink.clone(), 128.0}, labels, {});
    }

private:
    cv::Mat m_ink;
};

// Characters 28 wide and 54 tall, standing on row 70, every 40 columns.
constexpr int kTop = 16, kHeight = 54, kWidth = 28, kPitch = 40;
cv::Rect Character(int i) { return {40 + i * kPitch, kTop, kWidth, kHeight}; }

TEST(RegistrationGlyphs, CutPrintJoinedToTheRowOffIt) {
    RowOfInk row;
    for (int i = 0; i < 7; ++i) row.Add(Character(i));
    // A line of small print above, touching the tops of the third and fourth.
    row.Add(cv::Rect(Character(2).x - 6, kTop - 10, kPitch + kWidth + 12, 10));
    // and one below the fifth and sixth.
    row.Add(cv::Rect(Character(4).x + 4, kTop + kHeight, kPitch + kWidth - 8, 10));
    const std::vector<Glyph> glyphs = row.Glyphs();
    ASSERT_EQ(glyphs.size(), 7u);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].box.x, Character(static_cast<int>(i)).x) << i;
        EXPECT_GE(glyphs[i].box.y, kTop - 1) << i;
        EXPECT_LE(glyphs[i].box.y + glyphs[i].box.height, kTop + kHeight + 1) << i;
    }
}

TEST(RegistrationGlyphs, LeaveOutAHyphenJoinedToItsNeighbours) {
    RowOfInk row;
    for (int i = 0; i < 4; ++i) row.Add(Character(i));
    // The hyphen fills the gap between the second and third at mid-height.
    row.Add(cv::Rect(Character(1).br().x, kTop + kHeight / 2 - 4, kPitch - kWidth, 8));
    const std::vector<Glyph> glyphs = row.Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_LE(glyphs[1].nRight, Character(1).br().x + 1);
    EXPECT_GE(glyphs[2].nLeft, Character(2).x - 1);
}

TEST(RegistrationGlyphs, KeepTheSmallEndOfARowSeenFromAside) {
    // Tops level, the characters growing by half towards the right.
    RowOfInk row;
    for (int i = 0; i < 7; ++i) {
        const int nHeight = 40 + 20 * i / 6;
        row.Add(cv::Rect(40 + i * kPitch, kTop, 26 + i, nHeight));
    }
    EXPECT_EQ(row.Glyphs().size(), 7u);
}

}  // namespace
