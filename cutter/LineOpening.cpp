#include "LineOpening.h"

#include <algorithm>
#include <cstdint>

cv::Mat OpenByLine(const cv::Mat& binary, int nLength) {
    const int nBefore = nLength / 2, nAfter = nLength - 1 - nBefore;
    cv::Mat opened(binary.size(), CV_8U, cv::Scalar(0));
    for (int y = 0; y < binary.rows; ++y) {
        const auto* pIn = binary.ptr<std::uint8_t>(y);
        auto* pOut = opened.ptr<std::uint8_t>(y);
        for (int a = 0; a < binary.cols;) {
            if (!pIn[a]) {
                ++a;
                continue;
            }
            int b = a;
            while (b < binary.cols && pIn[b]) ++b;
            // Erosion keeps of the run [a, b) the pixels whose whole line lies
            // in it or beyond the picture's side; dilation widens what it kept.
            const int nFirst = a == 0 ? 0 : a + nBefore;
            const int nLast = b == binary.cols ? b - 1 : b - 1 - nAfter;
            if (nFirst <= nLast)
                std::fill(pOut + std::max(0, nFirst - nAfter), pOut + std::min(binary.cols, nLast + nBefore + 1), 255);
            a = b;
        }
    }
    return opened;
}
