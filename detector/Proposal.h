#pragma once

#include <opencv2/core.hpp>

/// A region one source proposes, in the coordinates of the image it looked
/// at. The area's width runs along the plate's text (width >= height, angle
/// within -90..90 degrees).
struct Proposal {
    cv::RotatedRect area;
    double score = 0.0;
};

/// The same rectangle with width >= height and its angle within -90..90.
cv::RotatedRect LyingFlat(cv::RotatedRect area);

/// Intersection over union of the upright boxes around two areas.
double BoxOverlap(const cv::RotatedRect& a, const cv::RotatedRect& b);
