#pragma once

// Whether a row read in a photo is a line of a page of text: a plate's row
// of characters stands alone on its ground, while a line of text has lines
// of letters of its own height just above or below it.

#include <opencv2/core.hpp>

#include "PlateOutline.h"

/// True where, within four row heights around the row, two lines of dark
/// marks of the row's height run (four marks or more each, side by side and
/// level), the row's own line counting where four such marks stand level
/// with it beside it. A row on open ground (bOnOpenGround: no plate's own
/// ground around it) is looked at eight row heights beside it, where a
/// line of text runs on farther than a plate's characters. grey: the photo in
/// grey (8 bits, top row first); row: the corners of the row's box in it.
/// False for any other picture.
bool RowAmongTextLines(const cv::Mat& grey, const Corners& row, bool bOnOpenGround = false);
