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

// A white crop holding nBars dark character-sized bars along a row of the
// given slope, and a screw-sized dot off the row.
cv::Mat SlantedRow(double fSlope, int nBars) {
    cv::Mat picture(110, 520, CV_8UC3, cv::Scalar(245, 245, 245));
    for (int i = 0; i < nBars; ++i) {
        const int x = 40 + i * 60;
        const int y = 25 + static_cast<int>(std::lround(fSlope * (x - 260)));
        cv::rectangle(picture, cv::Rect(x, y, 30, 60), cv::Scalar(20, 20, 20), cv::FILLED);
    }
    cv::circle(picture, cv::Point(500, 12), 4, cv::Scalar(20, 20, 20), cv::FILLED);
    return picture;
}

TEST(RowSlope, MeasuresTheSlopeOfARowOfCharacters) {
    for (const double fSlope : {-0.08, 0.0, 0.05, 0.1}) {
        const std::optional<double> slope = RowSlope(SlantedRow(fSlope, 7));
        ASSERT_TRUE(slope) << fSlope;
        EXPECT_NEAR(fSlope, *slope, 0.01);
    }
    EXPECT_FALSE(RowSlope(SlantedRow(0.05, 2))) << "two characters make no row";
    EXPECT_FALSE(RowSlope(cv::Mat(110, 520, CV_8UC3, cv::Scalar(245, 245, 245))));
}

TEST(LevelledWholePicture, ShearsTheRowLevelAboutTheMiddle) {
    const cv::Mat picture = SlantedRow(0.1, 7);
    const Quad quad = LevelledWholePicture(picture, 0.1);
    // The row falls 0.1 rows a column: the picture's right side is read lower.
    EXPECT_NEAR(quad.p[1].y - quad.p[0].y, 0.1 * (picture.cols - 1), 0.5);
    EXPECT_NEAR(quad.p[2].y - quad.p[3].y, 0.1 * (picture.cols - 1), 0.5);
    EXPECT_NEAR((quad.p[0].y + quad.p[1].y) / 2, 0.0, 0.5);
    const std::optional<StraightPlate> plate = StraightenPlate(picture, quad, 0.0);
    ASSERT_TRUE(plate);
    const std::optional<double> slope = RowSlope(plate->picture);
    ASSERT_TRUE(slope);
    EXPECT_NEAR(0.0, *slope, 0.01);
}

}  // namespace
