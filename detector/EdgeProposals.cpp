#include "EdgeProposals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

// Each level of the pyramid looks for plates this many pixels wide at that
// level; the next level (half the size) takes the wider ones.
constexpr int kLevelMinWidth = 36;
constexpr int kLevelMaxWidth = 2 * kLevelMinWidth + 12;
// Characters of a plate this narrow stand about this far apart: the
// closing must bridge the gap between them but not the gap to the next
// structure.
constexpr int kJoinWidth = 9;
constexpr int kJoinHeight = 3;
// Plates, bands of characters included, lie between these proportions.
constexpr double kMinAspect = 1.6;
constexpr double kMaxAspect = 7.0;
// Cars stand level in most photos; a steeper patch is a pillar or a shadow.
constexpr double kMaxAngle = 25.0;
// A patch of edges must fill its rectangle this much to be one block of text.
constexpr double kMinFill = 0.45;
// Edge thresholds tried, as multiples of Otsu's threshold of the edge image.
constexpr double kThresholdSteps[] = {1.0, 1.7};

// The values of row below which a twentieth of its pixels lie, and above
// which a twentieth lie: a row's range without the grain of single pixels,
// which a photo's full size keeps and its reduced levels smooth away.
std::pair<double, double> RowRange(const cv::Mat& row, std::vector<std::uint8_t>& sorted) {
    sorted.assign(row.begin<std::uint8_t>(), row.end<std::uint8_t>());
    const std::size_t nOutside = sorted.size() / 20;
    std::nth_element(sorted.begin(), sorted.begin() + nOutside, sorted.end());
    const double fLow = sorted[nOutside];
    std::nth_element(sorted.begin(), sorted.end() - 1 - nOutside, sorted.end());
    return {fLow, sorted[sorted.size() - 1 - nOutside]};
}

// Share of columns across the middle row that change between dark and light:
// a plate's characters give many changes, a grille's smooth bars few.
double Transitions(const cv::Mat& grey, const cv::Rect& box) {
    const cv::Mat patch = grey(box);
    std::vector<std::uint8_t> sorted;
    double fChanges = 0.0;
    for (const double fRow : {0.35, 0.5, 0.65}) {
        const cv::Mat row = patch.row(std::min(patch.rows - 1, int(fRow * patch.rows)));
        const auto [fMin, fMax] = RowRange(row, sorted);
        const double fMiddle = (fMin + fMax) / 2.0;
        if (fMax - fMin < 40.0) continue;
        bool bDark = row.at<std::uint8_t>(0) < fMiddle;
        int nChanges = 0;
        for (int x = 1; x < row.cols; ++x) {
            const bool bNowDark = row.at<std::uint8_t>(x) < fMiddle;
            nChanges += bNowDark != bDark;
            bDark = bNowDark;
        }
        fChanges = std::max(fChanges, double(nChanges));
    }
    // Seven characters give about fourteen changes; more counts no further.
    return std::min(fChanges, 16.0) / 16.0;
}

}  // namespace

double RowOfCharactersScore(const cv::Mat& grey, const cv::Rect& box) {
    const cv::Rect inside = box & cv::Rect(0, 0, grey.cols, grey.rows);
    if (inside.width < 4 || inside.height < 4) return 0.0;
    cv::Mat edges;
    cv::Sobel(grey(inside), edges, CV_16S, 1, 0, 3);
    const double fDensity = cv::mean(cv::abs(edges))[0] / 255.0;
    return Transitions(grey, inside) * (0.5 + std::min(1.0, fDensity));
}

void EdgeRegionFinder::FindAtLevel(const cv::Mat& grey, const cv::Mat& level, double fScale, int nMinWidth,
                                   int nMaxWidth, std::vector<Proposal>& found) {
    // Dark strokes narrower than the kernel stand out; a grille's wide bars
    // and the car's dark body do not.
    cv::morphologyEx(level, m_dark, cv::MORPH_BLACKHAT, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(13, 5)));
    cv::Sobel(m_dark, m_signedEdges, CV_16S, 1, 0, 3);
    cv::convertScaleAbs(m_signedEdges, m_edges);
    const double fOtsu = cv::threshold(m_edges, m_strong, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    // A plate joined to its frame's text or a grille at the first threshold
    // stands alone at a stricter one.
    for (const double fStricter : kThresholdSteps) {
        if (fStricter > 1.0) cv::threshold(m_edges, m_strong, fOtsu * fStricter, 255, cv::THRESH_BINARY);
        FindBlocks(grey, level, fScale, nMinWidth, nMaxWidth, found);
    }
}

void EdgeRegionFinder::FindBlocks(const cv::Mat& grey, const cv::Mat& level, double fScale, int nMinWidth,
                                  int nMaxWidth, std::vector<Proposal>& found) {
    cv::morphologyEx(m_strong, m_strong, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kJoinWidth, kJoinHeight)));
    // Thin lines (a bumper's edge, a shadow's border) are not text.
    cv::morphologyEx(m_strong, m_strong, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));

    cv::findContours(m_strong, m_contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    const cv::Rect whole(0, 0, level.cols, level.rows);
    for (const auto& contour : m_contours) {
        const cv::RotatedRect area = LyingFlat(cv::minAreaRect(contour));
        const double fWidth = area.size.width, fHeight = area.size.height;
        if (fWidth < nMinWidth || fWidth > nMaxWidth || fHeight < 6.0) continue;
        const double fAspect = fWidth / fHeight;
        if (fAspect < kMinAspect || fAspect > kMaxAspect || std::abs(area.angle) > kMaxAngle) continue;
        const double fFill = cv::contourArea(contour) / (fWidth * fHeight);
        if (fFill < kMinFill) continue;
        const cv::Rect box = area.boundingRect() & whole;
        if (box.width < 4 || box.height < 4) continue;
        // Found on a reduced level, kept in the coordinates of grey.
        cv::RotatedRect inPhoto = area;
        inPhoto.center = cv::Point2f(area.center.x / fScale, area.center.y / fScale);
        inPhoto.size = cv::Size2f(area.size.width / fScale, area.size.height / fScale);
        const double fScore = RowOfCharactersScore(grey, inPhoto.boundingRect()) * (0.5 + fFill);
        if (fScore <= 0.0) continue;
        found.push_back({inPhoto, fScore});
    }
}

std::vector<Proposal> EdgeRegionFinder::Find(const cv::Mat& grey, int nMinWidth, int nMaxWidth) {
    std::vector<Proposal> found;
    if (grey.empty() || grey.type() != CV_8UC1) return found;
    double fScale = 1.0;
    // Every level takes plates kLevelMinWidth..kLevelMaxWidth of its own pixels.
    for (size_t nLevel = 0;; ++nLevel) {
        // Grown before any reference into it is taken.
        if (m_levels.size() <= nLevel) m_levels.resize(nLevel + 1);
        const cv::Mat& level = nLevel == 0 ? grey : m_levels[nLevel - 1];
        if (level.cols < kLevelMinWidth || level.rows < 8) break;
        const int nLow = std::max(kLevelMinWidth, int(nMinWidth * fScale));
        const int nHigh = std::min(kLevelMaxWidth, int(nMaxWidth * fScale));
        if (nLow <= nHigh) FindAtLevel(grey, level, fScale, nLow, nHigh, found);
        if (nMaxWidth * fScale <= kLevelMaxWidth) break;
        cv::pyrDown(level, m_levels[nLevel]);
        fScale /= 2.0;
    }
    std::sort(found.begin(), found.end(), [](const Proposal& a, const Proposal& b) { return a.score > b.score; });
    return found;
}
