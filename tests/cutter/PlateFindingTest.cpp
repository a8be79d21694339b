#include <cmath>
#include <optional>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "PlateFinding.h"
#include "PlateStraightening.h"

namespace {

using namespace cutter;

// A light rectangle of the given size on a dark 400 x 300 picture.
cv::Mat LightRectangle(cv::Size size) {
    cv::Mat picture(300, 400, CV_8UC3, cv::Scalar(40, 40, 40));
    cv::rectangle(picture, cv::Rect(cv::Point(50, 100), size), cv::Scalar(235, 235, 235), cv::FILLED);
    return picture;
}

TEST(FindPlateQuads, FindsALevelPlateShapeOnceForEveryMaskThatSeesIt) {
    const std::vector<FoundQuad> found = FindPlateQuads(LightRectangle({240, 60}));
    ASSERT_EQ(found.size(), 1u);
    // The brightest and the darkest channel, at two global levels and
    // locally: the same region from more than one mask.
    EXPECT_GT(found[0].nMasks, 1);
    const cv::Point2f want[4] = {{50, 100}, {289, 100}, {289, 159}, {50, 159}};
    for (int i = 0; i < 4; ++i) EXPECT_LE(Distance(found[0].quad.p[i], want[i]), 2.0) << "corner " << i;
}

TEST(FindPlateQuads, PassesOverShapesNoPlateHas) {
    EXPECT_TRUE(FindPlateQuads(LightRectangle({120, 120})).empty()) << "square";
    EXPECT_TRUE(FindPlateQuads(LightRectangle({340, 20})).empty()) << "a strip longer than 8:1";
    EXPECT_TRUE(FindPlateQuads(LightRectangle({24, 6})).empty()) << "smaller than a readable plate";
}

TEST(StraightenPlate, WarpsAQuadIntoThePlateFrameWithRoomForTheBand) {
    cv::Mat picture = LightRectangle({240, 60});
    // A dark mark at the rectangle's top-left corner shows where the ground starts.
    cv::rectangle(picture, cv::Rect(50, 100, 12, 12), cv::Scalar(0, 0, 0), cv::FILLED);
    const Quad quad{{{{50, 100}, {290, 100}, {290, 160}, {50, 160}}}};
    const std::optional<StraightPlate> plate = StraightenPlate(picture, quad, kBandRoom);
    ASSERT_TRUE(plate);
    const int nRoom = static_cast<int>(kBandRoom * kPlateRows);
    EXPECT_EQ(plate->picture.rows, kPlateRows + 2 * kMarginRows);
    EXPECT_EQ(plate->nGroundLeft, nRoom + kMarginRows);
    // 4:1 on the picture stays 4:1 in the frame.
    EXPECT_EQ(plate->picture.cols, nRoom + 2 * kMarginRows + 4 * kPlateRows);
    const cv::Vec3b mark = plate->picture.at<cv::Vec3b>(kMarginRows + 4, plate->nGroundLeft + 4);
    const cv::Vec3b ground = plate->picture.at<cv::Vec3b>(kMarginRows + kPlateRows / 2, plate->nGroundLeft + kPlateRows);
    EXPECT_LT(mark[0], 60);
    EXPECT_GT(ground[0], 200);
}

TEST(StraightenPlate, RefusesAQuadTooSmallToHoldAPlate) {
    const Quad quad{{{{10, 10}, {16, 10}, {16, 13}, {10, 13}}}};
    EXPECT_FALSE(StraightenPlate(LightRectangle({240, 60}), quad, kBandRoom));
}

// A white crop holding nBars dark character-sized bars along a row whose
// tops and bottoms fall by the given slopes, and a screw-sized dot off the row.
cv::Mat SlantedRow(double fTopSlope, double fBottomSlope, int nBars) {
    cv::Mat picture(110, 520, CV_8UC3, cv::Scalar(245, 245, 245));
    for (int i = 0; i < nBars; ++i) {
        const int x = 40 + i * 60;
        const double fCentre = x + 15 - 260;
        const int nTop = 25 + static_cast<int>(std::lround(fTopSlope * fCentre));
        const int nBottom = 85 + static_cast<int>(std::lround(fBottomSlope * fCentre));
        cv::rectangle(picture, cv::Rect(x, nTop, 30, nBottom - nTop), cv::Scalar(20, 20, 20), cv::FILLED);
    }
    cv::circle(picture, cv::Point(500, 12), 4, cv::Scalar(20, 20, 20), cv::FILLED);
    return picture;
}

TEST(RowSlope, MeasuresTheSlopesOfARowsTopsAndBottoms) {
    // A turned row, and rows seen from aside whose characters grow to one end.
    const struct {
        double fTop, fBottom;
    } rows[] = {{-0.08, -0.08}, {0.0, 0.0}, {0.05, 0.05}, {0.1, 0.1}, {0.0, 0.04}, {-0.03, 0.03}};
    for (const auto& row : rows) {
        const std::optional<RowSlopes> slope = RowSlope(SlantedRow(row.fTop, row.fBottom, 7));
        ASSERT_TRUE(slope) << row.fTop << " " << row.fBottom;
        EXPECT_NEAR(row.fTop, slope->fTop, 0.01);
        EXPECT_NEAR(row.fBottom, slope->fBottom, 0.01);
    }
    EXPECT_FALSE(RowSlope(SlantedRow(0.05, 0.05, 2))) << "two characters make no row";
    EXPECT_FALSE(RowSlope(cv::Mat(110, 520, CV_8UC3, cv::Scalar(245, 245, 245))));
}

TEST(LevelledWholePicture, BringsTheRowLevelAndOfOneHeight) {
    const struct {
        double fTop, fBottom;
    } rows[] = {{0.1, 0.1}, {0.0, 0.05}};
    for (const auto& row : rows) {
        const cv::Mat picture = SlantedRow(row.fTop, row.fBottom, 7);
        const Quad quad = LevelledWholePicture(picture, {row.fTop, row.fBottom});
        // The row falls fTop rows a column along its tops: the picture's right side is read lower.
        EXPECT_NEAR(quad.p[1].y - quad.p[0].y, row.fTop * (picture.cols - 1), 0.5);
        EXPECT_NEAR(quad.p[2].y - quad.p[3].y, row.fBottom * (picture.cols - 1), 0.5);
        EXPECT_NEAR((quad.p[0].y + quad.p[1].y) / 2, 0.0, 0.5);
        const std::optional<StraightPlate> plate = StraightenPlate(picture, quad, 0.0);
        ASSERT_TRUE(plate);
        // A warp of the whole picture levels lines inside it a little less
        // exactly than its edges.
        const std::optional<RowSlopes> slope = RowSlope(plate->picture);
        ASSERT_TRUE(slope);
        EXPECT_NEAR(0.0, slope->fTop, 0.015);
        EXPECT_NEAR(0.0, slope->fBottom, 0.015);
    }
}

}  // namespace
