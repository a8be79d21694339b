#pragma once

#include <cstdint>

/// Number of entries of the pixel vector of one plate character.
inline constexpr int kPatternBufSize = 640;

/// Fills the 640-entry pixel vector from a pixel copy (rows bottom first,
/// 0x00RRGGBB): reading order from the top row, 1 for pure black, 0 for
/// anything else, 0 after the last pixel; the top byte is ignored. A picture
/// of more than 640 pixels does not fit: the vector is left all 0 and false
/// is returned, as it is for a side that is not positive or a null pixel copy.
bool FillPatternBuffer(const std::uint32_t* pPixels, int nWidth, int nHeight, int* pPatternBuf);
