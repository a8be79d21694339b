#include "BlueBand.h"

#include <algorithm>
#include <cstdint>

#include <opencv2/imgproc.hpp>

#include "CharacterLayout.h"
#include "CharacterSplitting.h"
#include "CutterHelpers.h"
#include "PlateStraightening.h"

namespace cutter {

namespace {

// The band's glyphs taken as one, for dividing them evenly.
Glyph AllOf(const std::vector<Glyph>& glyphs) {
    Glyph whole = glyphs.front();
    whole.bCut = false;
    for (const Glyph& g : glyphs) {
        whole.box |= g.box;
        for (int nLabel : g.labels)
            if (std::find(whole.labels.begin(), whole.labels.end(), nLabel) == whole.labels.end())
                whole.labels.push_back(nLabel);
    }
    whole.nLeft = whole.box.x;
    whole.nRight = whole.box.x + whole.box.width;
    return whole;
}

}  // namespace

BandColumns FindBandColumns(const std::vector<cv::Mat>& bgr, int nGroundLeft) {
    const int nColumns = bgr[0].cols;
    // Clearly bluer than red and green.
    cv::Mat redGreen, blueness;
    cv::max(bgr[1], bgr[2], redGreen);
    cv::subtract(bgr[0], redGreen, blueness);
    const cv::Rect inner(0, kMarginRows, nColumns, kPlateRows);
    std::vector<double> blueShare(nColumns, 0.0);
    for (int x = 0; x < nColumns; ++x) {
        int nBlue = 0;
        for (int y = inner.y; y < inner.y + inner.height; ++y) nBlue += blueness.at<std::uint8_t>(y, x) > 25;
        blueShare[x] = static_cast<double>(nBlue) / inner.height;
    }
    // The stars and the letters leave less blue in the band's middle
    // columns; where blur spreads them, a short gap there is still band.
    std::vector<bool> blue(nColumns);
    for (int x = 0; x < nColumns; ++x) blue[x] = blueShare[x] >= 0.45;
    const int nBridge = kPlateRows * 3 / 20;
    for (int x = 0, nLastBlue = -1; x < nColumns; ++x) {
        if (!blue[x]) continue;
        if (nLastBlue >= 0 && x - nLastBlue - 1 <= nBridge) std::fill(blue.begin() + nLastBlue + 1, blue.begin() + x, true);
        nLastBlue = x;
    }
    BandColumns band;
    const int nSearchEnd = std::min(nColumns, nGroundLeft + static_cast<int>(0.8 * kPlateRows));
    for (int x = 0; x < nSearchEnd;) {
        if (!blue[x]) {
            ++x;
            continue;
        }
        int nEnd = x;
        while (nEnd < nColumns && blue[nEnd]) ++nEnd;
        const int nWidth = nEnd - x;
        if (nWidth >= 0.15 * kPlateRows && nWidth <= 0.9 * kPlateRows && nEnd >= nGroundLeft - 0.3 * kPlateRows) {
            band.nLeft = x;
            band.nRight = nEnd;
        }
        x = nEnd;
    }
    return band;
}

BandLetters CutBandLetters(const cv::Mat& plate, const BandColumns& columns, const CharacterScore& score) {
    const int nRows = plate.rows;
    // The band's letters are its lightest pixels under the stars, in luma:
    // JPEG keeps it at full resolution where colour is halved.
    const int nStarRows = static_cast<int>(0.5 * kPlateRows);
    // Where the blue meets the white ground the luma is bright too; the
    // letters keep a few millimetres from either side.
    constexpr int nEdge = 2;
    const cv::Rect band(columns.nLeft + nEdge, kMarginRows + nStarRows, columns.nRight - columns.nLeft - 2 * nEdge,
                        nRows - kMarginRows - nStarRows);
    cv::Mat luma;
    cv::cvtColor(plate, luma, cv::COLOR_BGR2GRAY);
    // Small letters blur together; sharpening brings back the gaps between strokes.
    cv::Mat soft;
    cv::GaussianBlur(luma, soft, cv::Size(), 2.0);
    cv::addWeighted(luma, 2.5, soft, -1.5, 0.0, luma);
    const double fLight = OtsuThreshold(luma(band), cv::Mat());
    cv::Mat letters(plate.size(), CV_8U, cv::Scalar(0));
    cv::Mat bandLetters = luma(band) > fLight;
    bandLetters.copyTo(letters(band));
    cv::Mat labels;
    const std::vector<Component> comps = Components(letters, labels);
    const std::vector<Glyph> glyphs =
        SplitByReading(RowGlyphs(comps, luma, fLight, {0.1 * kPlateRows, 0.4 * kPlateRows, 0.6, 0.6, band.y - 1, nRows, true}),
                       labels, luma, fLight, score);
    // Blur spreads the light letters over the blue between their strokes.
    constexpr double fThinner = 0.3;
    BandLetters cut;
    for (const Glyph& g : glyphs) cut.code.push_back(LayOut(labels, g, luma, fLight, fThinner));
    // With a reader at hand, the same letters divided evenly into two and
    // three too: small letters run together in ways their width cannot tell
    // apart, which a reader that knows the country codes can.
    if (!score || glyphs.empty()) return cut;
    const Glyph whole = AllOf(glyphs);
    const std::vector<double> column = ColumnInk(luma, whole.box);
    for (int nParts = 2; nParts <= 3; ++nParts) {
        std::vector<CutCharacter> division;
        for (const Glyph& g : CutIntoParts(whole, column, nParts, true))
            division.push_back(LayOut(labels, g, luma, fLight, fThinner));
        if (!division.empty()) cut.divisions.push_back(std::move(division));
    }
    return cut;
}

}  // namespace cutter
