#pragma once

// Reading one candidate region: straightened, its band found, its row split
// into characters and laid out, and scored.

#include <vector>

#include <opencv2/core.hpp>

#include "PlateCutter.h"
#include "PlateFinding.h"

namespace cutter {

/// What a region read as a plate holds.
struct Candidate {
    Quad quad;
    std::vector<CutCharacter> code;
    std::vector<CutCharacter> registration;
    std::vector<int> registrationGroups;
    std::vector<std::vector<CutCharacter>> codeDivisions;
    double fScore = -1.0;    ///< how plate-like the reading is; negative when nothing could be read
    bool bBand = false;      ///< a blue band at the left: a plate, even without characters
    double fBandRoom = 0.0;  ///< room left of the quad for a band, in plate rows
    Quad row;                ///< the box around the registration's characters, in the picture
};

/// Straightens the region of quad in picture (BGR) with fBandRoom plate rows
/// left of it for a band, and reads it.
Candidate ReadQuad(const cv::Mat& picture, const Quad& quad, double fBandRoom, const CharacterScore& score);

}  // namespace cutter
