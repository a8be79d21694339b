#pragma once

// Finding the plate: plate-like regions of bright ground in a picture.

#include <array>
#include <vector>

#include <opencv2/core.hpp>

namespace cutter {

/// A region's corners: top-left, top-right, bottom-right, bottom-left.
struct Quad {
    std::array<cv::Point2f, 4> p;
};

/// The distance between two points.
double Distance(cv::Point2f a, cv::Point2f b);

/// A plate-like region and how many of the bright-ground masks found it.
struct FoundQuad {
    Quad quad;
    int nMasks = 1;
};

/// The whole of a picture as a region: the picture may be the plate itself.
Quad WholePicture(const cv::Mat& picture);

/// The plate-like regions of a picture (BGR, 8 bits a channel), each once, in
/// the order first found: bright ground from 1.6:1 to 8:1, filling most of
/// its box and lying about level. Masks of the
/// brightest and of the darkest channel, each thresholded globally at two
/// levels and against the neighbourhood, look for them.
std::vector<FoundQuad> FindPlateQuads(const cv::Mat& picture);

}  // namespace cutter
