#pragma once

// Laying a character out: the ink of one glyph scaled into the 20 x 32
// picture the network reads.

#include <opencv2/core.hpp>

#include "Glyph.h"
#include "PlateCutter.h"

namespace cutter {

/// The ink of glyph, whose components carry their labels in labels, scaled
/// into a character picture: the ink box to the full height (or width, when
/// wider than 20:32), centred. level is the ink strength (CV_8U, higher is
/// more ink) that the mask was cut from at fThreshold; a share fStronger of
/// the way from it to the glyph's own strong ink is where the picture is
/// cut instead, thinning strokes that blur has spread. Empty when the glyph
/// has no pixel of its own.
CutCharacter LayOut(const cv::Mat& labels, const Glyph& glyph, const cv::Mat& level, double fThreshold,
                    double fStronger = 0.0);

}  // namespace cutter
