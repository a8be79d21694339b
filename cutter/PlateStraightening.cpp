#include "PlateStraightening.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace cutter {

std::optional<StraightPlate> StraightenPlate(const cv::Mat& picture, const Quad& quad, double fBandRoom) {
    const double fWidth = (Distance(quad.p[0], quad.p[1]) + Distance(quad.p[3], quad.p[2])) / 2;
    const double fHeight = (Distance(quad.p[0], quad.p[3]) + Distance(quad.p[1], quad.p[2])) / 2;
    if (fWidth < 8 || fHeight < 4) return std::nullopt;
    const int nGroundWidth = std::clamp(static_cast<int>(kPlateRows * fWidth / fHeight), kPlateRows, 12 * kPlateRows);
    const int nMargin = kMarginRows;
    const int nRoom = static_cast<int>(fBandRoom * kPlateRows);
    const cv::Point2f target[4] = {
        {static_cast<float>(nRoom + nMargin), static_cast<float>(nMargin)},
        {static_cast<float>(nRoom + nMargin + nGroundWidth), static_cast<float>(nMargin)},
        {static_cast<float>(nRoom + nMargin + nGroundWidth), static_cast<float>(nMargin + kPlateRows)},
        {static_cast<float>(nRoom + nMargin), static_cast<float>(nMargin + kPlateRows)}};
    const cv::Mat warp = cv::getPerspectiveTransform(quad.p.data(), target);
    StraightPlate plate;
    cv::warpPerspective(picture, plate.picture, warp, cv::Size(nRoom + 2 * nMargin + nGroundWidth, kPlateRows + 2 * nMargin),
                        cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    plate.nGroundLeft = nRoom + nMargin;
    // Characters end inside the ground; the holder and border lie beyond.
    plate.nGroundRight = nRoom + nGroundWidth + nMargin + nMargin / 2;
    return plate;
}

}  // namespace cutter
