#include "PlateCandidate.h"

#include <opencv2/imgproc.hpp>

#include "BlueBand.h"
#include "CandidateChoice.h"
#include "CharacterLayout.h"
#include "CharacterSplitting.h"
#include "PlateStraightening.h"

namespace cutter {

namespace {

// The brightest and the darkest of a plate's channels at each pixel.
struct Brightness {
    cv::Mat value, low;
};

Brightness BrightnessOf(const std::vector<cv::Mat>& bgr) {
    Brightness b;
    cv::max(bgr[0], bgr[1], b.value);
    cv::max(b.value, bgr[2], b.value);
    cv::min(bgr[0], bgr[1], b.low);
    cv::min(b.low, bgr[2], b.low);
    return b;
}

// What the score asks of the registration's characters.
struct RowTally {
    int nCut = 0;             // cut from wider glyphs
    double fGlyphRows = 0.0;  // their heights added up
};

// Lays out the registration's characters into the candidate, with their groups.
RowTally LayOutRegistration(const std::vector<Glyph>& characters, const cv::Mat& labels, const RowInk& ink,
                            Candidate& candidate) {
    RowTally tally;
    std::vector<cv::Rect> boxes;
    for (const Glyph& g : characters) {
        candidate.registration.push_back(LayOut(labels, g, ink.darkness, ink.fThreshold));
        boxes.push_back(g.box);
        tally.fGlyphRows += g.box.height;
        tally.nCut += g.bCut;
    }
    candidate.registrationGroups = GroupsByGaps(boxes);
    return tally;
}

// Reads a straightened plate: the band's letters and the characters right of it.
void ReadStraightPlate(const StraightPlate& straight, const CharacterScore& score, Candidate& candidate) {
    const cv::Mat& plate = straight.picture;
    std::vector<cv::Mat> channels;
    cv::split(plate, channels);  // blue, green, red
    const Brightness brightness = BrightnessOf(channels);

    const BandColumns band = FindBandColumns(channels, straight.nGroundLeft);
    candidate.bBand = band.Found();
    const std::optional<RowInk> ink = FindRowInk(brightness.value, band.Found() ? band.nRight : straight.nGroundLeft);
    if (!ink) return;

    cv::Mat labels;
    const std::vector<Glyph> glyphs = RegistrationGlyphs(*ink, labels, score);
    cv::Mat chroma;
    cv::subtract(brightness.value, brightness.low, chroma);
    const RowTally tally =
        LayOutRegistration(WithoutEmblems(glyphs, labels, chroma, straight.nGroundRight), labels, *ink, candidate);

    if (band.Found()) {
        BandLetters letters = CutBandLetters(plate, band, score);
        candidate.code = std::move(letters.code);
        candidate.codeDivisions = std::move(letters.divisions);
    }
    candidate.fScore = ReadingScore(static_cast<int>(candidate.registration.size()), tally.nCut,
                                    !candidate.code.empty(), band.Found(), RowFit(tally.fGlyphRows, glyphs.size()));
}

}  // namespace

Candidate ReadQuad(const cv::Mat& picture, const Quad& quad, double fBandRoom, const CharacterScore& score) {
    Candidate candidate;
    candidate.quad = quad;
    candidate.fBandRoom = fBandRoom;
    const std::optional<StraightPlate> plate = StraightenPlate(picture, quad, fBandRoom);
    if (plate) ReadStraightPlate(*plate, score, candidate);
    return candidate;
}

}  // namespace cutter
