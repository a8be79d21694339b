#pragma once

// Where a plate read in a photo lies: its outline, told by the plate's own
// ground or, where the cutter found none, by its row of characters; and
// whether two readings are of one place.

#include <array>

#include <opencv2/core.hpp>

#include "PlateCutter.h"

/// Corners as PlateCut keeps them: x, y of top-left, top-right,
/// bottom-right, bottom-left.
using Corners = std::array<float, 8>;

/// The smallest upright box around four corners.
cv::Rect2f BoundsOf(const Corners& corners);

/// The area inside four corners.
double QuadArea(const Corners& corners);

/// The plate around a row of characters (its box's corners): the box
/// widened along its own sides by the ground a plate has around its
/// characters, 0.45 of the row's height above and below and 0.5 beside.
Corners PlateAroundRow(const Corners& row);

/// Sets cut.corners to the plate around its row where they are much larger
/// than that (more than 1.5 times): the region the cutter was given, or a
/// light body around the plate, and not the plate's own ground. A cut
/// without a row of characters keeps its corners.
void OutlineByRow(PlateCut& cut);

/// Two readings of one plate: their upright boxes overlap by more than a
/// third of the larger, so that a reading spread over much of a photo does
/// not hide a plate in it.
bool SamePlace(const PlateCut& a, const PlateCut& b);
