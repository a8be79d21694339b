#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace cutter {

/// A character in a straightened plate: the components that make it,
/// clipped to a column range.
struct Glyph {
    cv::Rect box;
    std::vector<int> labels;    ///< its components' labels
    int nLeft = 0, nRight = 0;  ///< column range in the straightened plate, right excluded
    bool bCut = false;          ///< cut from a wider component
};

}  // namespace cutter
