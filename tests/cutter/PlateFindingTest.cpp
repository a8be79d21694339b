#include <cmath>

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

}  // namespace
