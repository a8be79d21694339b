#pragma once

// Choosing among the candidate regions of a picture: how plate-like each
// reading is, and which reading the masks that found it agree on.

#include <cstddef>
#include <vector>

#include "PlateCandidate.h"

namespace cutter {

/// How well a row's glyphs (nGlyphs of them, fGlyphRows rows tall added up)
/// fill a plate's height: 1 at two thirds of it, down to 0; 0 for no glyphs.
double RowFit(double fGlyphRows, std::size_t nGlyphs);

/// How plate-like a reading is: nCharacters registration characters, nCut
/// of them cut from wider glyphs, with or without band letters and a band,
/// and its row's fit.
double ReadingScore(int nCharacters, int nCut, bool bBandLetters, bool bBand, double fFit);

/// The candidate read as the plate: among those scoring within 1 of the
/// best, the one whose character counts most candidates share (each counted
/// weights[i] times), then the best score. -1 when it reads as no plate: no
/// score, fewer than 4 characters without a band, or no character at all.
int ChooseCandidate(const std::vector<Candidate>& candidates, const std::vector<int>& weights);

}  // namespace cutter
