#include "PlateCandidate.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "BlueBand.h"
#include "CandidateChoice.h"
#include "CharacterLayout.h"
#include "CharacterSplitting.h"
#include "CutterHelpers.h"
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

// A row whose characters' median chroma is above this is of coloured characters.
constexpr double kColouredRow = 40.0;

// Whether the plate's ground, right of nLeft, is about as bright in every channel.
bool WhiteGround(const std::vector<cv::Mat>& bgr, int nLeft, int nRight) {
    const int nEnd = std::min(nRight, bgr[0].cols);
    if (nEnd - nLeft < kPlateRows) return false;
    const cv::Rect zone(nLeft, kMarginRows, nEnd - nLeft, kPlateRows);
    double fGround[3];
    for (int c = 0; c < 3; ++c) {
        const cv::Mat part = bgr[c](zone);
        std::vector<double> samples;
        for (int y = 0; y < part.rows; y += 2)
            for (int x = 0; x < part.cols; x += 2) samples.push_back(part.at<std::uint8_t>(y, x));
        fGround[c] = Median(samples);
    }
    const double fBrightest = std::max({fGround[0], fGround[1], fGround[2]});
    return fBrightest >= 80.0 && std::min({fGround[0], fGround[1], fGround[2]}) >= 0.75 * fBrightest;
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

// The corners of a box of the straightened plate, in the picture.
Quad InPicture(const cv::Rect& box, const cv::Mat& toPicture) {
    const std::vector<cv::Point2f> corners{
        {static_cast<float>(box.x), static_cast<float>(box.y)},
        {static_cast<float>(box.x + box.width), static_cast<float>(box.y)},
        {static_cast<float>(box.x + box.width), static_cast<float>(box.y + box.height)},
        {static_cast<float>(box.x), static_cast<float>(box.y + box.height)}};
    std::vector<cv::Point2f> mapped;
    cv::perspectiveTransform(corners, mapped, toPicture);
    Quad quad;
    std::copy(mapped.begin(), mapped.end(), quad.p.begin());
    return quad;
}

// Reads a straightened plate: the band's letters and the characters right of it.
void ReadStraightPlate(const StraightPlate& straight, const CharacterScore& score, Candidate& candidate) {
    const cv::Mat& plate = straight.picture;
    std::vector<cv::Mat> channels;
    cv::split(plate, channels);  // blue, green, red
    const Brightness brightness = BrightnessOf(channels);

    const BandColumns band = FindBandColumns(channels, straight.nGroundLeft);
    candidate.bBand = band.Found();
    const int nInkLeft = band.Found() ? band.nRight : straight.nGroundLeft;
    std::optional<RowInk> ink = FindRowInk(brightness.value, nInkLeft);
    if (!ink) return;

    cv::Mat labels;
    std::vector<Glyph> glyphs = RegistrationGlyphs(*ink, labels, score);
    cv::Mat chroma;
    cv::subtract(brightness.value, brightness.low, chroma);
    std::vector<double> glyphChroma = GlyphChroma(glyphs, labels, chroma);
    // Red, green or blue characters on white are hardly darker than the
    // ground in its brightest channel; in its darkest they are as dark as black.
    if (Median(glyphChroma) > kColouredRow && WhiteGround(channels, nInkLeft, straight.nGroundRight)) {
        if (std::optional<RowInk> darkest = FindRowInk(brightness.low, nInkLeft)) {
            ink = std::move(darkest);
            glyphs = RegistrationGlyphs(*ink, labels, score);
            glyphChroma = GlyphChroma(glyphs, labels, chroma);
        }
    }
    const std::vector<Glyph> characters = WithoutEmblems(glyphs, glyphChroma, straight.nGroundRight);
    const RowTally tally = LayOutRegistration(characters, labels, *ink, candidate);
    if (!characters.empty()) {
        cv::Rect row = characters.front().box;
        for (const Glyph& g : characters) row |= g.box;
        candidate.row = InPicture(row, straight.toPicture);
    }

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
