#pragma once

#include <opencv2/core.hpp>

/// The morphological opening of a binary picture (CV_8U, 0 or not) by a
/// horizontal line nLength pixels long, 0 or 255 as cv::morphologyEx gives it
/// with a rectangular nLength x 1 element anchored at its middle: outside the
/// picture erosion sees ink and dilation none. It runs in one pass over each
/// row's runs of ink, where the general filter costs nLength per pixel.
/// Transpose for a vertical line.
cv::Mat OpenByLine(const cv::Mat& binary, int nLength);
