#include "CharacterLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <opencv2/imgproc.hpp>

#include "CutterHelpers.h"

namespace cutter {

// The scaling runs over the ink strength rather than the mask, so that
// letters a few pixels tall come out with smooth edges and their own stroke
// width.
CutCharacter LayOut(const cv::Mat& labels, const Glyph& glyph, const cv::Mat& level, double fThreshold,
                    double fStronger) {
    // Strength of the glyph's own pixels and of those touching them: the
    // edges of a stroke lie just outside the mask.
    cv::Mat own(glyph.box.height, glyph.box.width, CV_8U, cv::Scalar(0));
    int nTop = own.rows, nBottom = -1, nLeft = own.cols, nRight = -1;
    for (int y = 0; y < own.rows; ++y) {
        const int* pLabel = labels.ptr<int>(glyph.box.y + y) + glyph.box.x;
        auto* pOut = own.ptr<std::uint8_t>(y);
        for (int x = 0; x < own.cols; ++x) {
            const int nColumn = glyph.box.x + x;
            if (nColumn < glyph.nLeft || nColumn >= glyph.nRight) continue;
            if (std::find(glyph.labels.begin(), glyph.labels.end(), pLabel[x]) == glyph.labels.end()) continue;
            pOut[x] = 255;
            nTop = std::min(nTop, y);
            nBottom = std::max(nBottom, y);
            nLeft = std::min(nLeft, x);
            nRight = std::max(nRight, x);
        }
    }
    CutCharacter picture{};
    if (nBottom < 0) return picture;
    cv::Mat near;
    cv::dilate(own, near, cv::Mat());
    cv::Mat strength = level(glyph.box).clone();
    strength.setTo(0, near == 0);
    // Pixels of the glyph stay ink even where a cut or a piece's strength is faint.
    strength.setTo(cv::Scalar(std::min(255.0, std::ceil(fThreshold))), (own > 0) & (strength < fThreshold));
    cv::Rect inkBox(nLeft, nTop, nRight - nLeft + 1, nBottom - nTop + 1);
    if (fStronger > 0) {
        // The thinner ink is what fills the character's frame.
        fThreshold += fStronger * (StrongInk(strength, own) - fThreshold);
        inkBox = cv::boundingRect(strength >= fThreshold);
    }
    const double fScale = std::min(static_cast<double>(kCutHeight) / inkBox.height, static_cast<double>(kCutWidth) / inkBox.width);
    const int nWidth = std::clamp(static_cast<int>(std::lround(inkBox.width * fScale)), 1, kCutWidth);
    const int nHeight = std::clamp(static_cast<int>(std::lround(inkBox.height * fScale)), 1, kCutHeight);
    cv::Mat scaled;
    cv::resize(strength(inkBox), scaled, cv::Size(nWidth, nHeight), 0, 0, fScale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
    if (fStronger > 0 && fScale >= 1.0) {
        // A thinned letter may keep a single pixel at an edge of its box,
        // which the linear scaling blends away: the edges keep their pixels.
        cv::Mat nearest;
        cv::resize(strength(inkBox), nearest, scaled.size(), 0, 0, cv::INTER_NEAREST);
        for (const cv::Rect edge : {cv::Rect(0, 0, nWidth, 1), cv::Rect(0, nHeight - 1, nWidth, 1),
                                    cv::Rect(0, 0, 1, nHeight), cv::Rect(nWidth - 1, 0, 1, nHeight)})
        {
            cv::Mat scaledEdge = scaled(edge);
            cv::max(scaledEdge, nearest(edge), scaledEdge);
        }
    }
    const int x0 = (kCutWidth - nWidth) / 2, y0 = (kCutHeight - nHeight) / 2;
    for (int y = 0; y < nHeight; ++y) {
        const auto* pRow = scaled.ptr<std::uint8_t>(y);
        for (int x = 0; x < nWidth; ++x) picture[(y0 + y) * kCutWidth + x0 + x] = pRow[x] >= fThreshold ? 1 : 0;
    }
    return picture;
}

}  // namespace cutter
