#pragma once

// The blue band at the left of an EU plate: where it lies, and its letters
// (the country code) under the stars.

#include <vector>

#include <opencv2/core.hpp>

#include "PlateCutter.h"

namespace cutter {

/// The columns of a straightened plate that the band spans, right excluded.
struct BandColumns {
    int nLeft = -1, nRight = -1;
    bool Found() const { return nRight >= 0; }
};

/// The band in a straightened plate given as its blue, green and red
/// channels: the last run of columns mostly of clearly blue pixels, as wide
/// as a band, that ends near the ground's left edge nGroundLeft. None found
/// when no run qualifies.
BandColumns FindBandColumns(const std::vector<cv::Mat>& bgr, int nGroundLeft);

/// The band's letters.
struct BandLetters {
    std::vector<CutCharacter> code;                       ///< as they come apart, left to right
    std::vector<std::vector<CutCharacter>> divisions;     ///< evenly into two, then three, with a score
};

/// The light letters under the stars of the band of a straightened plate
/// (BGR). With a score, characters run together are split by reading, and
/// the letters as a whole are also divided evenly into two and three.
BandLetters CutBandLetters(const cv::Mat& plate, const BandColumns& band, const CharacterScore& score);

}  // namespace cutter
