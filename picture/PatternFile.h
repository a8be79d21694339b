#pragma once

#include <cstdint>
#include <string>

/// Writes a pixel copy (rows bottom first, 0x00RRGGBB) as a pattern file:
/// top row first, "1 " for pure black, "0 " for pure white, "R.G.B " for any
/// other colour, one line per row. False when the file cannot be written.
bool WritePatternFile(const std::string& path, const std::uint32_t* pPixels, int nWidth, int nHeight);
