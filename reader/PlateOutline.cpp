/*
 * Plate outlines are kept as four corners of x, y pairs. This file gives their upright bounds and
 * their area, the plate grown around a row of characters, and an overlap test. OutlineByRow uses
 * PlateAroundRow and QuadArea to replace an outline much larger than the plate its row implies.
 * SamePlace compares whole-pixel boxes of the corners.
 */
#include "PlateOutline.h"

#include <algorithm>
#include <cmath>

#include <opencv2/core.hpp>

namespace {

// The ground of a plate around its row of characters, in the row's heights.
constexpr double kGroundOverRow = 0.45;
constexpr double kGroundBesideRow = 0.5;
// An outline larger than this many times the plate around its row is not
// the plate's own ground.
constexpr double kLooseOutline = 1.5;

// The smallest upright box of whole pixels around a cut plate's corners.
cv::Rect CornerBox(const PlateCut& cut) {
    const cv::Rect2f bounds = BoundsOf(cut.corners);
    // Left and top are truncated and right and bottom rounded up, so the box covers the float
    // bounds: x from 2.3 to 7.1 gives pixels 2 to 8.
    return cv::Rect(cv::Point(static_cast<int>(bounds.x), static_cast<int>(bounds.y)),
                    cv::Point(static_cast<int>(std::ceil(bounds.x + bounds.width)),
                              static_cast<int>(std::ceil(bounds.y + bounds.height))));
}

}  // namespace

cv::Rect2f BoundsOf(const Corners& c) {
    float fLeft = c[0], fRight = c[0], fTop = c[1], fBottom = c[1];
    for (int i = 1; i < 4; ++i) {
        fLeft = std::min(fLeft, c[2 * i]);
        fRight = std::max(fRight, c[2 * i]);
        fTop = std::min(fTop, c[2 * i + 1]);
        fBottom = std::max(fBottom, c[2 * i + 1]);
    }
    return cv::Rect2f(fLeft, fTop, fRight - fLeft, fBottom - fTop);
}

// Shoelace sum over the corners in order; the absolute value makes the winding direction
// irrelevant.
double QuadArea(const Corners& c) {
    double fTwice = 0.0;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        fTwice += static_cast<double>(c[2 * i]) * c[2 * j + 1] - static_cast<double>(c[2 * j]) * c[2 * i + 1];
    }
    return std::abs(fTwice) / 2;
}

Corners PlateAroundRow(const Corners& row) {
    const cv::Point2f p0(row[0], row[1]), p1(row[2], row[3]), p2(row[4], row[5]), p3(row[6], row[7]);
    const float fWidth = static_cast<float>(cv::norm(p1 - p0)), fHeight = static_cast<float>(cv::norm(p3 - p0));
    // A row with no length along either side (such as all-zero corners) comes back as it is.
    if (fWidth <= 0 || fHeight <= 0) return row;
    // Both margins scale with the row's height: a row 100 by 20 grows by 10 on each side and 9
    // above and below, giving a plate 120 by 38.
    const cv::Point2f across = (p1 - p0) / fWidth * static_cast<float>(kGroundBesideRow * fHeight);
    const cv::Point2f down = (p3 - p0) / fHeight * static_cast<float>(kGroundOverRow * fHeight);
    const cv::Point2f q[4] = {p0 - across - down, p1 + across - down, p2 + across + down, p3 - across + down};
    Corners plate{};
    for (int i = 0; i < 4; ++i) {
        plate[2 * i] = q[i].x;
        plate[2 * i + 1] = q[i].y;
    }
    return plate;
}

void OutlineByRow(PlateCut& cut) {
    const Corners aroundRow = PlateAroundRow(cut.rowCorners);
    const double fAroundRow = QuadArea(aroundRow);
    // A zero area around the row (no row of characters) leaves the corners as they are.
    if (fAroundRow > 0 && QuadArea(cut.corners) > kLooseOutline * fAroundRow) cut.corners = aroundRow;
}

bool SamePlace(const PlateCut& a, const PlateCut& b) {
    const cv::Rect boxA = CornerBox(a), boxB = CornerBox(b);
    const double fLarger = std::max(boxA.area(), boxB.area());
    // The overlap must exceed a third of the larger box: a 30 by 10 box inside a 100 by 30 one
    // overlaps 300, under 1000, so the two are different places.
    return fLarger > 0 && (boxA & boxB).area() > fLarger / 3;
}

