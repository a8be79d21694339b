/*
 * Normalises rotated rectangles so width is the longer side, and scores two areas' overlap through
 * their upright bounding boxes.
 */
#include "Proposal.h"

#include <utility>

cv::RotatedRect LyingFlat(cv::RotatedRect area) {
    if (area.size.height > area.size.width) {
        std::swap(area.size.width, area.size.height);
        // Swapping the sides turns the rectangle a quarter turn, so the angle turns with it to
        // keep the same shape.
        area.angle += 90.0f;
    }
    while (area.angle > 90.0f) area.angle -= 180.0f;
    while (area.angle <= -90.0f) area.angle += 180.0f;
    return area;
}

double BoxOverlap(const cv::RotatedRect& a, const cv::RotatedRect& b) {
    const cv::Rect2f boxA = a.boundingRect2f(), boxB = b.boundingRect2f();
    const double fShared = (boxA & boxB).area();
    const double fUnion = boxA.area() + boxB.area() - fShared;
    return fUnion > 0.0 ? fShared / fUnion : 0.0;
}
