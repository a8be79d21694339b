#include "TextLines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

// How far around the row lines of text are looked for, in the row's
// heights: lines of a page are one and a half to two apart, paragraphs
// and headings up to four.
constexpr double kSearchedHeights = 4.0;
// A row on open ground, not on a plate's own, is looked at this far beside
// it: a line of text runs on farther than a plate's other characters do,
// and a justified line's spaces open wider than a plate's groups.
constexpr double kOpenGroundBeside = 8.0;
// A letter of a line like the row's: its height against the row's, and at
// most this wide (letters run together in print).
constexpr double kShortestLetter = 0.5;
constexpr double kTallestLetter = 1.5;
constexpr double kWidestLetter = 1.5;
// Each letter of a line ends within this share of the row's height of the
// last (a descender's depth) and stands at most this far from it.
constexpr double kBaselineSpread = 0.35;
constexpr double kLetterGap = 1.5;
constexpr std::size_t kFewestLetters = 4;
// A large row is looked at reduced to about this height.
constexpr double kRowPixels = 16.0;
// Lines of a page lie at least a row's height apart; a page has this many.
constexpr double kLineSpacing = 1.0;
constexpr std::size_t kFewestLines = 2;

struct Mark {
    int nBottom, nLeft, nRight;
};

// Every nStep-th pixel of every nStep-th row of box in grey.
cv::Mat Reduced(const cv::Mat& grey, const cv::Rect& box, int nStep) {
    if (nStep == 1) return grey(box);
    cv::Mat reduced(box.height / nStep, box.width / nStep, CV_8U);
    for (int y = 0; y < reduced.rows; ++y) {
        const std::uint8_t* pRow = grey.ptr<std::uint8_t>(box.y + y * nStep) + box.x;
        std::uint8_t* pOut = reduced.ptr<std::uint8_t>(y);
        for (int x = 0; x < reduced.cols; ++x) pOut[x] = pRow[x * nStep];
    }
    return reduced;
}

}  // namespace

bool RowAmongTextLines(const cv::Mat& grey, const Corners& row, bool bOnOpenGround) {
    const cv::Rect2f bounds = BoundsOf(row);
    const float fLeft = bounds.x, fRight = bounds.x + bounds.width, fTop = bounds.y, fBottom = bounds.y + bounds.height;
    if (grey.empty() || grey.type() != CV_8UC1 || bounds.height < 4 || bounds.width <= 0) return false;
    const double fReach = kSearchedHeights * bounds.height;
    const double fReachBeside = (bOnOpenGround ? kOpenGroundBeside : kSearchedHeights) * bounds.height;
    const cv::Point topLeft(static_cast<int>(std::floor(fLeft - fReachBeside)), static_cast<int>(std::floor(fTop - fReach)));
    const cv::Point bottomRight(static_cast<int>(std::ceil(fRight + fReachBeside)), static_cast<int>(std::ceil(fBottom + fReach)));
    const cv::Rect window = cv::Rect(topLeft, bottomRight) & cv::Rect(0, 0, grey.cols, grey.rows);
    // The marks keep their shapes reduced, and a large row then costs no
    // more time than a small one.
    const int nStep = std::max(1, static_cast<int>(bounds.height / kRowPixels));
    if (window.width < 2 * nStep || window.height < 2 * nStep) return false;

    cv::Mat ink, labels, stats, centres;
    cv::threshold(Reduced(grey, window, nStep), ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    const int nComponents = cv::connectedComponentsWithStats(ink, labels, stats, centres, 8, CV_32S);
    const double fRowLeft = (fLeft - window.x) / nStep, fRowRight = (fRight - window.x) / nStep;
    const double fRowTop = (fTop - window.y) / nStep, fRowBottom = (fBottom - window.y) / nStep;
    const double fRowHeight = fRowBottom - fRowTop;
    std::vector<Mark> marks;
    for (int i = 1; i < nComponents; ++i) {
        const int nTop = stats.at<int>(i, cv::CC_STAT_TOP), nMarkHeight = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        const int nLeft = stats.at<int>(i, cv::CC_STAT_LEFT), nMarkWidth = stats.at<int>(i, cv::CC_STAT_WIDTH);
        if (nMarkHeight < kShortestLetter * fRowHeight || nMarkHeight > kTallestLetter * fRowHeight ||
            nMarkWidth > kWidestLetter * fRowHeight)
            continue;
        // The row's own characters.
        if (nTop + nMarkHeight > fRowTop && nTop < fRowBottom && nLeft + nMarkWidth > fRowLeft && nLeft < fRowRight)
            continue;
        marks.push_back({nTop + nMarkHeight, nLeft, nLeft + nMarkWidth});
    }
    // A line: marks one after another, each at most a letter's gap from the
    // last and level with it. Lines of a page come in numbers; a sticker or
    // a grille beside a plate makes one.
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.nLeft < b.nLeft; });
    std::vector<int> lineBottoms;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        std::size_t nLetters = 1;
        int nLineRight = marks[i].nRight, nLastBottom = marks[i].nBottom;
        for (std::size_t j = i + 1; j < marks.size() && marks[j].nLeft <= nLineRight + kLetterGap * fRowHeight; ++j)
            if (std::abs(marks[j].nBottom - nLastBottom) <= kBaselineSpread * fRowHeight) {
                nLineRight = std::max(nLineRight, marks[j].nRight);
                nLastBottom = marks[j].nBottom;
                ++nLetters;
            }
        const bool bNewLine = std::none_of(lineBottoms.begin(), lineBottoms.end(), [&](int nBottom) {
            return std::abs(nBottom - marks[i].nBottom) <= kLineSpacing * fRowHeight;
        });
        if (nLetters >= kFewestLetters && bNewLine) lineBottoms.push_back(marks[i].nBottom);
    }
    // Marks level with the row beside it, on either side: the row is a
    // stretch of a longer line, a line itself.
    const bool bRowRunsOn = static_cast<std::size_t>(std::count_if(marks.begin(), marks.end(), [&](const Mark& m) {
                                return std::abs(m.nBottom - fRowBottom) <= kBaselineSpread * fRowHeight;
                            })) >= kFewestLetters;
    return lineBottoms.size() + (bRowRunsOn ? 1 : 0) >= kFewestLines;
}

