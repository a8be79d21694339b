#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>
#include <QPainterPath>

#include "Faces.h"

class SeededRandom;

/// Size of a character picture.
inline constexpr int kPictureWidth = 20;
inline constexpr int kPictureHeight = 32;

/// A character picture, top row first, 1 for black and 0 for white.
using CharPicture = std::array<std::uint8_t, kPictureWidth * kPictureHeight>;

/// How one picture departs from the plain rendering of an outline.
struct Variation {
    double fInkHeight = 29.0;  ///< height of the ink box in pixels
    double fAspect = 1.0;      ///< extra horizontal scale (below 1 condenses)
    double fRotation = 0.0;    ///< degrees, clockwise
    double fShear = 0.0;       ///< horizontal shear, as a slant of x per y
    double fShiftX = 0.0;      ///< offset of the centre in pixels
    double fShiftY = 0.0;
    double fPen = 0.0;         ///< outline pen in pixels: above 0 thickens, below 0 thins
    int nThreshold = 128;      ///< grey level below which a pixel turns black
    double fNoise = 0.0;       ///< chance that a pixel flips afterwards
};

/// The bounds of RandomVariation, each field drawn between its value in the
/// first and in the second. Within them strokes stay whole and counters open.
inline constexpr Variation kVariationLow{25.5, 0.85, -4.0, -0.08, -1.0, -1.0, -0.4, 110, 0.0};
inline constexpr Variation kVariationHigh{30.5, 1.15, 4.0, 0.08, 1.0, 1.0, 1.2, 160, 0.01};

/// A random variation within the bounds above.
Variation RandomVariation(SeededRandom& random);

/// Renders an outline (any units, y down) scaled to the variation's ink
/// height, centred, varied and cut to pure black and white. An outline too
/// wide for the picture is squeezed; fSqueezeAspect, a width-to-height ratio
/// larger than the outline's own, squeezes it as if it were that wide, so
/// that look-alikes of one face (0 and O) keep their proportion to each
/// other. The random stream is used only for the noise.
CharPicture RenderOutline(const QPainterPath& outline, const Variation& variation, SeededRandom& random,
                          double fSqueezeAspect = 0.0);

/// How a cutting tool lays a character into the picture.
enum class Layout {
    Stretched,  ///< the ink box stretched to the whole frame
    Fitted,     ///< aspect kept, filling the 32 rows (or the 20 columns when wider), centred
    Small,      ///< aspect kept, smaller in the frame, centred
    OffCentre,  ///< aspect kept, of any size, shifted by a few pixels
};
inline constexpr Layout kLayouts[] = {Layout::Stretched, Layout::Fitted, Layout::Small, Layout::OffCentre};

/// Short name of a layout: "stretched", "fitted", "small", "off-centre".
const char* LayoutName(Layout layout);

/// How one picture is drawn: the source character as it was before the
/// cut, where the cut puts its ink box, and what the picture suffers after.
struct Look {
    Layout layout = Layout::Fitted;
    double fSize = 1.0;      ///< share of the fitted box that the ink box fills (Small, OffCentre)
    double fShiftX = 0.0;    ///< offset of the ink box from the centre, in pixels (OffCentre)
    double fShiftY = 0.0;
    double fAspect = 1.0;    ///< horizontal scale of the source; below 1 a narrow plate face
    double fRotation = 0.0;  ///< degrees, clockwise
    double fShear = 0.0;     ///< slant of x per y
    double fStroke = 0.0;    ///< ink added to each side of a stroke, as a share of the height; below 0 thins
    double fBlur = 0.0;      ///< blur before the threshold, as a Gaussian sigma in pixels; 0 none
    int nThreshold = 128;    ///< grey level below which a pixel turns black
    double fNoise = 0.0;     ///< chance that a pixel flips at the end (salt and pepper)
    int nBreaks = 0;         ///< short white cuts through the strokes
};

/// A clean look of a layout: only the placement is drawn at random.
Look CleanLook(Layout layout, SeededRandom& random);

/// A degraded look of a layout: the placement, stroke weight from thin to
/// heavy, rotation, slant, blur then threshold, noise and broken strokes.
Look DegradedLook(Layout layout, SeededRandom& random);

/// Renders an outline (any units, y down) as a cutting tool would deliver
/// it: the source drawn large with the look's shape and stroke, cut to its
/// ink, laid into the picture by the layout, blurred and thresholded, then
/// broken and noised. The random stream is used for the breaks and the noise.
CharPicture RenderLook(const QPainterPath& outline, const Look& look, SeededRandom& random);

/// Width-to-height ratio of an outline's ink box.
double InkAspect(const QPainterPath& outline);

/// Plate lettering drawn by hand, stroke width relative to the height: a
/// "1" with a flag and no foot, and an "I" that is a plain bar.
QPainterPath PlateOneOutline(double fStroke);
QPainterPath PlateIOutline(double fStroke);

/// The picture as a 32-bit image of pure black and pure white.
QImage ToImage(const CharPicture& picture);

/// The picture as pattern-file text: one line per row from the top, "1 " for
/// black and "0 " for white, each line ending in "\n".
std::string ToPatternText(const CharPicture& picture);

/// Glyph outlines of every class in every face, read from the font files.
class FaceOutlines {
public:
    /// Reads every face of Faces() from below strFontDir. False, with the
    /// reason in *pError, when a file is missing, unreadable, or lacks a class.
    bool Load(const QString& strFontDir, std::string* pError);

    /// Outline of a class in a face (index into Faces()), y down.
    const QPainterPath& Outline(int nFace, int nClass) const { return m_outlines[nFace][nClass]; }

private:
    std::vector<std::array<QPainterPath, kClassCount>> m_outlines;
};
