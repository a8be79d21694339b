#include "EdgeProposals.h"

#include <algorithm>
#include <cmath>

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

// Share of columns across the middle row that change between dark and light:
// a plate's characters give many changes, a grille's smooth bars few.
double Transitions(const cv::Mat& grey, const cv::Rect& box) {
    const cv::Mat patch = grey(box);
    double fChanges = 0.0;
    for (const double fRow : {0.35, 0.5, 0.65}) {
        const cv::Mat row = patch.row(std::min(patch.rows - 1, int(fRow * patch.rows)));
        double fMin, fMax;
        cv::minMaxLoc(row, &fMin, &fMax);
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

void FindAtLevel(const cv::Mat& grey, double fScale, int nMinWidth, int nMaxWidth, std::vector<Proposal>& found) {
    cv::Mat edges;
    cv::Sobel(grey, edges, CV_16S, 1, 0, 3);
    cv::convertScaleAbs(edges, edges);
    cv::Mat strong;
    cv::threshold(edges, strong, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::morphologyEx(strong, strong, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kJoinWidth, kJoinHeight)));
    // Thin lines (a bumper's edge, a shadow's border) are not text.
    cv::morphologyEx(strong, strong, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(strong, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    const cv::Rect whole(0, 0, grey.cols, grey.rows);
    for (const auto& contour : contours) {
        const cv::RotatedRect area = LyingFlat(cv::minAreaRect(contour));
        const double fWidth = area.size.width, fHeight = area.size.height;
        if (fWidth < nMinWidth || fWidth > nMaxWidth || fHeight < 6.0) continue;
        const double fAspect = fWidth / fHeight;
        if (fAspect < kMinAspect || fAspect > kMaxAspect || std::abs(area.angle) > kMaxAngle) continue;
        const double fFill = cv::contourArea(contour) / (fWidth * fHeight);
        if (fFill < kMinFill) continue;
        const cv::Rect box = area.boundingRect() & whole;
        if (box.width < 4 || box.height < 4) continue;
        const double fDensity = cv::mean(edges(box))[0] / 255.0;
        const double fScore = Transitions(grey, box) * (0.5 + fFill) * (0.5 + fDensity);
        if (fScore <= 0.0) continue;
        cv::RotatedRect inPhoto = area;
        inPhoto.center = cv::Point2f(area.center.x / fScale, area.center.y / fScale);
        inPhoto.size = cv::Size2f(area.size.width / fScale, area.size.height / fScale);
        found.push_back({inPhoto, fScore});
    }
}

}  // namespace

std::vector<Proposal> FindEdgeRegions(const cv::Mat& grey, int nMinWidth, int nMaxWidth) {
    std::vector<Proposal> found;
    if (grey.empty() || grey.type() != CV_8UC1) return found;
    cv::Mat level = grey;
    double fScale = 1.0;
    // Every level takes plates kLevelMinWidth..kLevelMaxWidth of its own pixels.
    while (level.cols >= kLevelMinWidth && level.rows >= 8) {
        const int nLow = std::max(kLevelMinWidth, int(nMinWidth * fScale));
        const int nHigh = std::min(kLevelMaxWidth, int(nMaxWidth * fScale));
        if (nLow <= nHigh) FindAtLevel(level, fScale, nLow, nHigh, found);
        if (nMaxWidth * fScale <= kLevelMaxWidth) break;
        cv::Mat smaller;
        cv::pyrDown(level, smaller);
        level = smaller;
        fScale /= 2.0;
    }
    std::sort(found.begin(), found.end(), [](const Proposal& a, const Proposal& b) { return a.score > b.score; });
    return found;
}
