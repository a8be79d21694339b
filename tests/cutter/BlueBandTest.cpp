/*
 * Checks FindBandColumns on a synthetic straightened plate: a light plate of kPlateRows rows plus
 * margins, optionally painted with a strip of one colour over the plate rows, split into its three
 * channels and searched with kGroundLeft. Each case gives the strip's columns and the band columns
 * expected, or -1 for none.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "BlueBand.h"
#include "PlateStraightening.h"

namespace {

using namespace cutter;

// The column at which the cases place the ground: kBandRoom plate heights plus the margin.
constexpr int kGroundLeft = static_cast<int>(kBandRoom * kPlateRows) + kMarginRows;

struct BandCase {
    const char* name;
    int nBlueLeft, nBlueRight;  // a blue strip over the ground's rows; none when equal
    int nWantLeft, nWantRight;  // -1 when no band
};

void PrintTo(const BandCase& c, std::ostream* pOut) { *pOut << c.name; }

class BandColumnsIn : public ::testing::TestWithParam<BandCase> {};

// A straightened white plate with a blue strip, as its blue, green and red channels.
TEST_P(BandColumnsIn, AStraightenedPlate) {
    const BandCase& c = GetParam();
    cv::Mat plate(kPlateRows + 2 * kMarginRows, kGroundLeft + 5 * kPlateRows, CV_8UC3, cv::Scalar(230, 230, 230));
    if (c.nBlueRight > c.nBlueLeft)
        plate(cv::Rect(c.nBlueLeft, kMarginRows, c.nBlueRight - c.nBlueLeft, kPlateRows)).setTo(cv::Scalar(160, 50, 20));
    std::vector<cv::Mat> bgr;
    cv::split(plate, bgr);
    const BandColumns band = FindBandColumns(bgr, kGroundLeft);
    EXPECT_EQ(band.nLeft, c.nWantLeft);
    EXPECT_EQ(band.nRight, c.nWantRight);
    EXPECT_EQ(band.Found(), c.nWantRight >= 0);
}

// A strip ending at the ground, or reaching 10 columns into it, is found exactly as painted; one
// only 8 columns wide, one spanning from 0 to 40 past the ground, or one two plate heights inside
// the ground is rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandColumnsIn,
    ::testing::Values(BandCase{"BandBeforeTheGround", 10, kGroundLeft, 10, kGroundLeft},
                      BandCase{"BandOverlappingTheGround", 20, kGroundLeft + 10, 20, kGroundLeft + 10},
                      BandCase{"NoBlue", 0, 0, -1, -1},
                      BandCase{"TooNarrowForABand", kGroundLeft - 8, kGroundLeft, -1, -1},
                      BandCase{"TooWideForABand", 0, kGroundLeft + 40, -1, -1},
                      BandCase{"BlueFarInsideTheGround", kGroundLeft + 2 * kPlateRows, kGroundLeft + 2 * kPlateRows + 40, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
