#pragma once

// Splitting a row of a straightened plate into characters: the ink, its
// components, the glyphs of the row, glyphs that blur ran together split
// again, their groups, and emblems left out.

#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "CutterHelpers.h"
#include "Glyph.h"
#include "PlateCutter.h"

namespace cutter {

/// The ink of a plate's registration row.
struct RowInk {
    cv::Mat ink;        ///< the mask, plate borders and holder edges taken out
    cv::Mat darkness;   ///< ink strength, 255 less the brightness against the ground around
    double fThreshold;  ///< the darkness the mask was cut at
};

/// The ink of a straightened plate whose brightest channel is value: darker
/// than the ground around it, right of column nZoneLeft, without lines
/// longer than any character. Nothing when the zone is narrower than a
/// plate row.
std::optional<RowInk> FindRowInk(const cv::Mat& value, int nZoneLeft);

/// What the characters of a text row look like.
struct RowShape {
    double fMinHeight, fMaxHeight;  ///< in plate rows
    double fMaxWidthRatio;          ///< the width of the widest usual character, in row heights
    double fTypicalRatio;           ///< a typical character's width when the row shows too few of its own
    int nAreaTop, nAreaBottom;      ///< rows that characters lie strictly between
    bool bBand;  ///< letters of the band: alike in width, always split, beside light edges
};

/// Where a text row lies: the line most of its tall components stand on
/// and reach up to.
struct RowLine {
    double fCentre = 0;                        ///< the column fTop and fBottom are taken at
    double fTop = 0, fBottom = 0;              ///< rows of the line's top and bottom
    double fTopSlope = 0, fBottomSlope = 0;    ///< rows per column, for a plate seen from aside
    double fHeight = 0;                        ///< its components' usual height
    int nSupport = 0;                          ///< components on the line
    std::vector<const Component*> tall;        ///< components of a character's height (pointers into the row's components)

    double TopAt(double x) const { return fTop + fTopSlope * (x - fCentre); }
    double BottomAt(double x) const { return fBottom + fBottomSlope * (x - fCentre); }
    double HeightAt(double x) const { return BottomAt(x) - TopAt(x); }
};

/// The line of the largest set of components of one height on one line;
/// nothing when none is of a character's height.
std::optional<RowLine> FindRowLine(const std::vector<Component>& comps, const RowShape& shape);

/// Takes out of ink (labelled in labels) the rows of components that stand
/// on the row or hang from it but reach well past it: print above or below
/// the row joined to characters. Whether anything was taken out.
bool TrimToRow(const std::vector<Component>& comps, const cv::Mat& labels, const RowLine& line, cv::Mat& ink);

/// Groups the components of one text row into glyphs, left to right: the
/// tall ones of a common height, each with the small pieces above or below
/// it (a caron, a broken stroke), wide ones split where the ink (strength,
/// cut at fThreshold) is strongest or, failing that, thinnest.
std::vector<Glyph> RowGlyphs(const std::vector<Component>& comps, const cv::Mat& strength, double fThreshold,
                             const RowShape& shape);

/// The glyphs of a row with each glyph a little wider than the others split
/// at one of its faintest columns when score knows both halves better than
/// the whole. The glyphs unchanged without a score.
std::vector<Glyph> SplitByReading(const std::vector<Glyph>& glyphs, const cv::Mat& labels, const cv::Mat& level,
                                  double fThreshold, const CharacterScore& score);

/// A glyph (spanning its box's columns) cut into nParts of about equal
/// width, each cut at the faintest of column (its box's column ink) near its
/// aim. Empty when a cut would not fall on a thin column: a wide letter has
/// none. Band letters, alike in width, are looked for closer to the aim.
std::vector<Glyph> CutIntoParts(const Glyph& g, const std::vector<double>& column, int nParts, bool bBand);

/// The registration glyphs of a row's ink, its components' labels written
/// into labels; with a score, split by reading.
std::vector<Glyph> RegistrationGlyphs(const RowInk& ink, cv::Mat& labels, const CharacterScore& score);

/// Each glyph's mean chroma (the brightest less the darkest channel).
std::vector<double> GlyphChroma(const std::vector<Glyph>& glyphs, const cv::Mat& labels, const cv::Mat& chroma);

/// The glyphs that are characters: emblems are coloured (glyphChroma, each
/// glyph's as GlyphChroma gives it) where characters are black or grey,
/// and what reaches past nGroundRight is the holder.
std::vector<Glyph> WithoutEmblems(const std::vector<Glyph>& glyphs, const std::vector<double>& glyphChroma,
                                  int nGroundRight);

/// The group of each character of a row (its boxes left to right), counted
/// from 0: a gap clearly wider than the row's usual one (a space, a hyphen,
/// an emblem) starts a new group.
std::vector<int> GroupsByGaps(const std::vector<cv::Rect>& boxes);

}  // namespace cutter
