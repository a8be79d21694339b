#pragma once

// Straightening the plate: the region of a quad warped into the plate frame,
// where the ground is kPlateRows tall and starts fBandRoom plate rows and a
// margin from the left.

#include <optional>

#include <opencv2/core.hpp>

#include "PlateFinding.h"

namespace cutter {

/// Height of the straightened plate ground; characters come out about 55 rows tall.
inline constexpr int kPlateRows = 80;
/// Room left of the ground for a blue band, in plate rows.
inline constexpr double kBandRoom = 0.6;
/// Room around the ground, in plate rows, and in pixels.
inline constexpr double kMargin = 0.08;
inline constexpr int kMarginRows = static_cast<int>(kMargin * kPlateRows);

/// A plate in the plate frame.
struct StraightPlate {
    cv::Mat picture;   ///< BGR, kPlateRows + 2 margins tall
    int nGroundLeft;   ///< the ground's first column
    int nGroundRight;  ///< the column characters end before: the holder and border lie beyond
    cv::Mat toPicture;  ///< the perspective transform (3 x 3) from the plate back into the picture
};

/// The region of quad in picture (BGR) warped so that its sides are
/// level and upright, its height kPlateRows and its width as its sides'
/// proportion says (1 to 12 plate rows), with fBandRoom plate rows of the
/// picture left of it. Nothing when the quad is too small to hold a plate.
std::optional<StraightPlate> StraightenPlate(const cv::Mat& picture, const Quad& quad, double fBandRoom);

/// How a row of characters runs: the slopes (rows per column) of its tops
/// and of its bottoms, alike when the picture is turned, apart when it is
/// seen from aside and the characters grow towards the near end.
struct RowSlopes {
    double fTop, fBottom;
};

/// The slopes of the row of characters in a picture that is a plate, from
/// the tops and bottoms of its dark components of about character size:
/// the median of their pairwise slopes, which a few screws, dots or
/// emblems do not move. Nothing when fewer than three such components
/// stand in the picture.
std::optional<RowSlopes> RowSlope(const cv::Mat& picture);

/// The whole picture as a region whose top and bottom follow a row of the
/// given slopes, so that the row comes out level and of one height: a
/// tight crop of a plate photographed at an angle.
Quad LevelledWholePicture(const cv::Mat& picture, const RowSlopes& slopes);

}  // namespace cutter
