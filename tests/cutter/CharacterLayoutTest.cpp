#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "CharacterLayout.h"

namespace {

using namespace cutter;

struct LayoutCase {
    const char* name;
    cv::Rect ink;          // a solid block of ink, label 1
    int nLeft, nRight;     // the glyph's column range
    int nTop, nBottom;     // the laid-out ink's rows, inclusive
    int nFirst, nLast;     // and its columns
};

void PrintTo(const LayoutCase& c, std::ostream* pOut) { *pOut << c.name; }

class LayOutGlyph : public ::testing::TestWithParam<LayoutCase> {};

// The ink box scaled, keeping its proportions, to the full height (or the
// full width when wider than 20:32) and centred.
TEST_P(LayOutGlyph, ScalesItsInkBoxIntoTheFrame) {
    const LayoutCase& c = GetParam();
    cv::Mat labels(100, 200, CV_32S, cv::Scalar(0));
    labels(c.ink).setTo(1);
    cv::Mat level(labels.size(), CV_8U, cv::Scalar(0));
    level.setTo(255, labels == 1);
    const Glyph glyph{c.ink, {1}, c.nLeft, c.nRight};
    const CutCharacter laid = LayOut(labels, glyph, level, 128.0);
    int nTop = kCutHeight, nBottom = -1, nFirst = kCutWidth, nLast = -1;
    for (int y = 0; y < kCutHeight; ++y)
        for (int x = 0; x < kCutWidth; ++x) {
            if (!laid[y * kCutWidth + x]) continue;
            nTop = std::min(nTop, y);
            nBottom = std::max(nBottom, y);
            nFirst = std::min(nFirst, x);
            nLast = std::max(nLast, x);
        }
    EXPECT_EQ(nTop, c.nTop);
    EXPECT_EQ(nBottom, c.nBottom);
    EXPECT_EQ(nFirst, c.nFirst);
    EXPECT_EQ(nLast, c.nLast);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayOutGlyph,
    ::testing::Values(
        // 10 x 40 becomes 8 x 32, centred across.
        LayoutCase{"TallFillsTheHeight", {30, 20, 10, 40}, 30, 40, 0, 31, 6, 13},
        // 60 x 15 becomes 20 x 5, centred down.
        LayoutCase{"WideFillsTheWidth", {30, 20, 60, 15}, 30, 90, 13, 17, 0, 19},
        // Only the columns 30 to 39 of a 40 x 40 block: a 10 x 40 glyph.
        LayoutCase{"ACutKeepsItsOwnColumns", {30, 20, 40, 40}, 30, 40, 0, 31, 6, 13}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayOut, AGlyphWithoutPixelsOfItsOwnIsEmpty) {
    cv::Mat labels(50, 50, CV_32S, cv::Scalar(0));
    labels(cv::Rect(10, 10, 10, 20)).setTo(1);
    const cv::Mat level(labels.size(), CV_8U, cv::Scalar(255));
    // Its columns lie beside its component.
    const Glyph glyph{cv::Rect(25, 10, 10, 20), {1}, 25, 35};
    EXPECT_EQ(LayOut(labels, glyph, level, 128.0), CutCharacter{});
}

}  // namespace
