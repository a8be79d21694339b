#include "PlateStraightening.h"

#include <algorithm>
#include <cmath>

#include "CutterHelpers.h"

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
    plate.toPicture = cv::getPerspectiveTransform(target, quad.p.data());
    plate.nGroundLeft = nRoom + nMargin;
    // Characters end inside the ground; the holder and border lie beyond.
    plate.nGroundRight = nRoom + nGroundWidth + nMargin + nMargin / 2;
    return plate;
}

std::optional<RowSlopes> RowSlope(const cv::Mat& picture) {
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    // Dark against the neighbourhood: a dark holder at the crop's edge must
    // not join the characters.
    cv::Mat ink;
    cv::adaptiveThreshold(grey, ink, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, picture.rows | 1, 10);
    cv::Mat labels;
    // A character stands a third to nine tenths of a tight crop tall and is
    // no wider than tall.
    std::vector<cv::Point2f> bottoms, tops;
    for (const Component& c : Components(ink, labels)) {
        if (c.box.height < 0.3 * picture.rows || c.box.height > 0.9 * picture.rows) continue;
        if (c.box.width > c.box.height || c.box.width < 0.1 * c.box.height) continue;
        const float x = c.box.x + c.box.width / 2.0f;
        bottoms.emplace_back(x, static_cast<float>(c.box.y + c.box.height));
        tops.emplace_back(x, static_cast<float>(c.box.y));
    }
    if (bottoms.size() < 3) return std::nullopt;
    // The median of pairwise slopes, which a few screws, dots or emblems do
    // not move.
    auto slopeOf = [&picture](const std::vector<cv::Point2f>& line) -> std::optional<double> {
        std::vector<double> slopes;
        for (std::size_t i = 0; i < line.size(); ++i)
            for (std::size_t j = i + 1; j < line.size(); ++j) {
                const cv::Point2f a = line[i], b = line[j];
                if (std::abs(b.x - a.x) >= 0.1 * picture.rows) slopes.push_back((b.y - a.y) / (b.x - a.x));
            }
        if (slopes.empty()) return std::nullopt;
        return Median(std::move(slopes));
    };
    const std::optional<double> top = slopeOf(tops), bottom = slopeOf(bottoms);
    if (!top || !bottom) return std::nullopt;
    return RowSlopes{*top, *bottom};
}

Quad LevelledWholePicture(const cv::Mat& picture, const RowSlopes& slopes) {
    const float fRight = static_cast<float>(picture.cols - 1), fBottom = static_cast<float>(picture.rows - 1);
    // The row's middle stays where it is; its ends move up and down, the
    // top and the bottom each by its own slope.
    const float fTopRise = static_cast<float>(slopes.fTop * fRight / 2);
    const float fBottomRise = static_cast<float>(slopes.fBottom * fRight / 2);
    return Quad{{{{0, -fTopRise}, {fRight, fTopRise}, {fRight, fBottom + fBottomRise}, {0, fBottom - fBottomRise}}}};
}

}  // namespace cutter
