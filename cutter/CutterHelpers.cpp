/*
 * Shared helpers for the character cutter: an Otsu threshold over an optionally masked histogram,
 * a median, labelled connected components with their boxes, per-column ink sums and a
 * 90th-percentile ink strength. Each stands alone; Components fills labels so that each
 * Component's label indexes its pixels there.
 */
#include "CutterHelpers.h"

#include <algorithm>
#include <cstdint>

#include <opencv2/imgproc.hpp>

namespace cutter {

// Picks the cut that maximises nLow*nHigh*(meanLow-meanHigh)^2; returning t+0.5 puts values up to
// t on the low side. Only pixels whose mask is nonzero count, or all pixels when mask is empty.
double OtsuThreshold(const cv::Mat& grey, const cv::Mat& mask) {
    int hist[256] = {};
    int nTotal = 0;
    for (int y = 0; y < grey.rows; ++y) {
        const auto* pRow = grey.ptr<std::uint8_t>(y);
        const auto* pMask = mask.empty() ? nullptr : mask.ptr<std::uint8_t>(y);
        for (int x = 0; x < grey.cols; ++x) {
            if (pMask && !pMask[x]) continue;
            ++hist[pRow[x]];
            ++nTotal;
        }
    }
    // No pixels to weigh gives the middle of the 8-bit range.
    if (nTotal == 0) return 128;
    double fSum = 0;
    for (int i = 0; i < 256; ++i) fSum += i * static_cast<double>(hist[i]);
    double fSumLow = 0, fBest = -1, fThreshold = 128;
    int nLow = 0;
    for (int t = 0; t < 256; ++t) {
        nLow += hist[t];
        if (nLow == 0) continue;
        const int nHigh = nTotal - nLow;
        // Once every pixel is low no split remains, and the high mean would divide by zero.
        if (nHigh == 0) break;
        fSumLow += t * static_cast<double>(hist[t]);
        const double fMeanLow = fSumLow / nLow, fMeanHigh = (fSum - fSumLow) / nHigh;
        const double fBetween = static_cast<double>(nLow) * nHigh * (fMeanLow - fMeanHigh) * (fMeanLow - fMeanHigh);
        if (fBetween > fBest) {
            fBest = fBetween;
            fThreshold = t + 0.5;
        }
    }
    return fThreshold;
}

// Takes a copy since nth_element reorders; with an even count it returns the upper middle value,
// so {1,2,3,4} gives 3.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

std::vector<Component> Components(const cv::Mat& ink, cv::Mat& labels) {
    cv::Mat stats, centroids;
    const int n = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    std::vector<Component> comps;
    // Label 0 is the background, so components start at 1 and keep that label.
    for (int i = 1; i < n; ++i) {
        comps.push_back({cv::Rect(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                                  stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT)),
                         stats.at<int>(i, cv::CC_STAT_AREA), i});
    }
    return comps;
}

// Blur joins characters in the mask, but the gap between them stays fainter;
// a column of full-strength pixels holds its height.
std::vector<double> ColumnInk(const cv::Mat& strength, const cv::Rect& box) {
    // Sums in units of full strength: a box column of 20 pixels all at 255 sums to 20, matching
    // the box's height.
    std::vector<double> column(box.width, 0.0);
    for (int y = box.y; y < box.y + box.height; ++y) {
        const auto* pStrength = strength.ptr<std::uint8_t>(y) + box.x;
        for (int x = 0; x < box.width; ++x) column[x] += pStrength[x] / 255.0;
    }
    return column;
}

double StrongInk(const cv::Mat& strength, const cv::Mat& mask) {
    std::vector<std::uint8_t> values;
    for (int y = 0; y < strength.rows; ++y)
        for (int x = 0; x < strength.cols; ++x)
            if (mask.empty() || mask.at<std::uint8_t>(y, x)) values.push_back(strength.at<std::uint8_t>(y, x));
    // The element at index count*9/10: of 20 values the 19th smallest.
    std::nth_element(values.begin(), values.begin() + values.size() * 9 / 10, values.end());
    return values[values.size() * 9 / 10];
}

}  // namespace cutter
