#include "PlateCutter.h"

#include "LineOpening.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// Pictures are searched at most this large; plates in them stay well readable.
constexpr int kWorkSide = 1024;
// Height of the straightened plate ground; characters come out about 55 rows tall.
constexpr int kPlateRows = 80;
// Room left of the ground for a blue band, and around it, in plate rows.
constexpr double kBandRoom = 0.6;
constexpr double kMargin = 0.08;
// EU plates are 520 x 110 mm; the ground alone, right of the band, about 4.3:1.
constexpr double kMinAspect = 1.6;
constexpr double kMaxAspect = 8.0;

struct Quad {
    std::array<cv::Point2f, 4> p;  // top-left, top-right, bottom-right, bottom-left
};

// A character: the components that make it, clipped to a column range.
struct Glyph {
    cv::Rect box;
    std::vector<int> labels;
    int nLeft = 0, nRight = 0;  // column range in the straightened plate, right excluded
    bool bCut = false;          // cut from a wider component
};

struct Candidate {
    Quad quad;
    std::vector<CutCharacter> code;
    std::vector<CutCharacter> registration;
    std::vector<int> registrationGroups;
    std::vector<std::vector<CutCharacter>> codeDivisions;
    double fScore = -1.0;
    bool bBand = false;  // a blue band at the left: a plate, even without characters
    double fBandRoom = 0.0;  // room left of the quad for a band, in plate rows
};

Quad OrderCorners(const std::vector<cv::Point2f>& points) {
    Quad q;
    auto by = [&points](auto key) {
        return *std::min_element(points.begin(), points.end(),
                                 [&key](const cv::Point2f& a, const cv::Point2f& b) { return key(a) < key(b); });
    };
    q.p[0] = by([](const cv::Point2f& a) { return a.x + a.y; });
    q.p[2] = by([](const cv::Point2f& a) { return -(a.x + a.y); });
    q.p[1] = by([](const cv::Point2f& a) { return a.y - a.x; });
    q.p[3] = by([](const cv::Point2f& a) { return a.x - a.y; });
    return q;
}

double Distance(cv::Point2f a, cv::Point2f b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Plate-like regions of a mask of bright ground: their corners.
void CollectQuads(const cv::Mat& mask, double fMinArea, std::vector<Quad>& quads) {
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    // The ground may lie in a dark holder on a bright car: every component's
    // outer boundary counts, not only the outermost.
    cv::findContours(mask, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (hierarchy[i][3] >= 0) continue;
        const std::vector<cv::Point>& contour = contours[i];
        const double fArea = cv::contourArea(contour);
        if (fArea < fMinArea) continue;
        const cv::RotatedRect box = cv::minAreaRect(contour);
        const double fLong = std::max(box.size.width, box.size.height);
        const double fShort = std::min(box.size.width, box.size.height);
        if (fShort < 6 || fLong / fShort < kMinAspect || fLong / fShort > kMaxAspect) continue;
        if (fArea < 0.55 * fLong * fShort) continue;
        std::vector<cv::Point> hull;
        cv::convexHull(contour, hull);
        std::vector<cv::Point> poly;
        cv::approxPolyDP(hull, poly, 0.03 * cv::arcLength(hull, true), true);
        std::vector<cv::Point2f> corners;
        if (poly.size() == 4) {
            for (const cv::Point& pt : poly) corners.emplace_back(static_cast<float>(pt.x), static_cast<float>(pt.y));
        } else {
            cv::Point2f pts[4];
            box.points(pts);
            corners.assign(pts, pts + 4);
        }
        Quad q = OrderCorners(corners);
        // A quad turned by more than a plate may be is read the wrong way round.
        const cv::Point2f top = q.p[1] - q.p[0];
        if (std::abs(top.y) > 0.5 * std::abs(top.x)) continue;
        quads.push_back(q);
    }
}

// Otsu's threshold over the pixels of a single-channel picture where mask is set.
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
    if (nTotal == 0) return 128;
    double fSum = 0;
    for (int i = 0; i < 256; ++i) fSum += i * static_cast<double>(hist[i]);
    double fSumLow = 0, fBest = -1, fThreshold = 128;
    int nLow = 0;
    for (int t = 0; t < 256; ++t) {
        nLow += hist[t];
        if (nLow == 0) continue;
        const int nHigh = nTotal - nLow;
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

// The strength of a glyph's strong ink: its 90th percentile over the pixels
// where mask is set (all when it is empty), which must not be none.
double StrongInk(const cv::Mat& strength, const cv::Mat& mask) {
    std::vector<std::uint8_t> values;
    for (int y = 0; y < strength.rows; ++y)
        for (int x = 0; x < strength.cols; ++x)
            if (mask.empty() || mask.at<std::uint8_t>(y, x)) values.push_back(strength.at<std::uint8_t>(y, x));
    std::nth_element(values.begin(), values.begin() + values.size() * 9 / 10, values.end());
    return values[values.size() * 9 / 10];
}

// The ink of one glyph scaled into a character picture. The scaling runs
// over the ink strength (level, higher is more ink) rather than the mask, so
// that letters a few pixels tall come out with smooth edges and their own
// stroke width; fThreshold is the strength the mask was cut at. A share
// fStronger of the way from it to the glyph's own strong ink is where the
// picture is cut instead, thinning strokes that blur has spread.
CutCharacter LayOut(const cv::Mat& labels, const Glyph& glyph, const cv::Mat& level, double fThreshold,
                    double fStronger = 0.0) {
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

struct Component {
    cv::Rect box;
    int nArea;
    int nLabel;
};

std::vector<Component> Components(const cv::Mat& ink, cv::Mat& labels) {
    cv::Mat stats, centroids;
    const int n = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    std::vector<Component> comps;
    for (int i = 1; i < n; ++i) {
        comps.push_back({cv::Rect(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                                  stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT)),
                         stats.at<int>(i, cv::CC_STAT_AREA), i});
    }
    return comps;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Mean of a picture over the pixels of a glyph.
double MeanOver(const cv::Mat& picture, const cv::Mat& labels, const Glyph& glyph) {
    double fSum = 0;
    int nCount = 0;
    for (int y = glyph.box.y; y < glyph.box.y + glyph.box.height; ++y) {
        const int* pLabel = labels.ptr<int>(y);
        const auto* pValue = picture.ptr<std::uint8_t>(y);
        for (int x = std::max(glyph.box.x, glyph.nLeft); x < std::min(glyph.box.x + glyph.box.width, glyph.nRight); ++x) {
            if (std::find(glyph.labels.begin(), glyph.labels.end(), pLabel[x]) == glyph.labels.end()) continue;
            fSum += pValue[x];
            ++nCount;
        }
    }
    return nCount ? fSum / nCount : 0.0;
}

// Ink of each column of a box in a picture of ink strength (higher is more
// ink): blur joins characters in the mask, but the gap between them stays
// fainter. A column of full-strength pixels holds its height.
std::vector<double> ColumnInk(const cv::Mat& strength, const cv::Rect& box) {
    std::vector<double> column(box.width, 0.0);
    for (int y = box.y; y < box.y + box.height; ++y) {
        const auto* pStrength = strength.ptr<std::uint8_t>(y) + box.x;
        for (int x = 0; x < box.width; ++x) column[x] += pStrength[x] / 255.0;
    }
    return column;
}

// The picture columns nLeft up to nRight (excluded) of a glyph, cut from it.
Glyph CutColumns(const Glyph& glyph, int nLeft, int nRight) {
    Glyph part = glyph;
    part.bCut = true;
    part.nLeft = nLeft;
    part.nRight = nRight;
    part.box = cv::Rect(nLeft, glyph.box.y, nRight - nLeft, glyph.box.height);
    return part;
}

// A glyph (spanning its box's columns) cut at the columns cuts (from its box's
// left, rising), into one part more than there are cuts.
std::vector<Glyph> PartsBetween(const Glyph& g, const std::vector<int>& cuts) {
    std::vector<Glyph> parts;
    int nStart = 0;
    for (int nCut : cuts) {
        parts.push_back(CutColumns(g, g.box.x + nStart, g.box.x + nCut));
        nStart = nCut;
    }
    parts.push_back(CutColumns(g, g.box.x + nStart, g.box.x + g.box.width));
    return parts;
}

// A glyph (spanning its box's columns) cut into nParts of about equal
// width, each cut at the faintest column near its aim. Empty when a cut
// would not fall on a thin column: a wide letter has none.
std::vector<Glyph> CutIntoParts(const Glyph& g, const std::vector<double>& column, int nParts, bool bBand) {
    std::vector<int> cuts;
    int nStart = 0;
    for (int k = 1; k < nParts; ++k) {
        const int nAim = g.box.width * k / nParts;
        // Band letters are alike in width; an H keeps its thin middle out of reach.
        const int nReach = std::max(1, g.box.width / ((bBand ? 8 : 3) * nParts));
        int nCut = std::max(nStart + 1, nAim);
        for (int x = std::max(nStart + 1, nAim - nReach); x <= std::min(g.box.width - 1, nAim + nReach); ++x)
            if (column[x] < column[nCut]) nCut = x;
        cuts.push_back(nCut);
        nStart = nCut;
    }
    if (std::any_of(cuts.begin(), cuts.end(),
                    [&](int x) { return x >= g.box.width || (!bBand && column[x] > 0.6 * g.box.height); }))
        return {};
    return PartsBetween(g, cuts);
}

// Characters that blur has run together come apart where the ink is
// strongest: the parts of a glyph found at a stronger threshold, when it
// holds nMin to nMax characters there. Empty when it holds none of these.
std::vector<Glyph> PartsAtStrongerInk(const Glyph& g, const cv::Mat& strength, double fThreshold, int nMin, int nMax) {
    const cv::Mat box = strength(g.box);
    const double fStrong = StrongInk(box, cv::Mat());
    for (const double fShare : {0.3, 0.5, 0.7}) {
        cv::Mat labels, stats, centroids;
        const cv::Mat ink = box > fThreshold + fShare * (fStrong - fThreshold);
        const int n = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
        std::vector<std::pair<int, int>> spans;  // columns of each part tall enough to be a character
        for (int i = 1; i < n; ++i) {
            if (stats.at<int>(i, cv::CC_STAT_HEIGHT) < 0.5 * g.box.height) continue;
            const int nLeft = stats.at<int>(i, cv::CC_STAT_LEFT);
            spans.emplace_back(nLeft, nLeft + stats.at<int>(i, cv::CC_STAT_WIDTH));
        }
        std::sort(spans.begin(), spans.end());
        if (static_cast<int>(spans.size()) < std::max(2, nMin)) continue;
        if (static_cast<int>(spans.size()) > nMax) break;
        std::vector<int> cuts;
        for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
            const int nCut = (spans[i].second + spans[i + 1].first) / 2;
            if (nCut <= (cuts.empty() ? 0 : cuts.back()) || nCut >= g.box.width) return {};
            cuts.push_back(nCut);
        }
        return PartsBetween(g, cuts);
    }
    return {};
}

// What the characters of a text row look like.
struct RowShape {
    double fMinHeight, fMaxHeight;  // in plate rows
    double fMaxWidthRatio;          // the width of the widest usual character, in row heights
    double fTypicalRatio;           // a typical character's width when the row shows too few of its own
    int nAreaTop, nAreaBottom;      // rows that characters lie strictly between
    bool bBand;  // letters of the band: alike in width, always split, beside light edges
};

// Groups the components of one text row into glyphs, left to right: the
// tall ones of a common height, each with the small pieces above or below it
// (a caron, a broken stroke), wide ones split where their ink is thinnest.
std::vector<Glyph> RowGlyphs(const std::vector<Component>& comps, const cv::Mat& strength, double fThreshold,
                             const RowShape& shape) {
    const double fMaxWidthRatio = shape.fMaxWidthRatio;
    std::vector<const Component*> tall;
    for (const Component& c : comps) {
        if (c.box.height < shape.fMinHeight || c.box.height > shape.fMaxHeight) continue;
        if (c.box.y <= shape.nAreaTop || c.box.y + c.box.height >= shape.nAreaBottom) continue;
        if (c.nArea < 0.12 * c.box.area() || c.box.width < 0.07 * c.box.height) continue;
        tall.push_back(&c);
    }
    if (tall.empty()) return {};
    // The row is the largest set of components of one height on one line.
    auto alike = [](const Component* a, const Component* b) {
        const double h = std::max(a->box.height, b->box.height);
        return std::abs(a->box.height - b->box.height) <= 0.12 * h &&
               std::abs(a->box.y + a->box.height - b->box.y - b->box.height) <= 0.12 * h;
    };
    // Among rows alike in support the tallest wins; in the band the one of
    // most ink, since a light strip down its edge is taller than its letters.
    auto before = [&shape](const Component* a, const Component* b) {
        return shape.bBand ? a->nArea > b->nArea : a->box.height > b->box.height;
    };
    const Component* pSeed = nullptr;
    int nBestSupport = 0;
    for (const Component* a : tall) {
        const int nSupport = static_cast<int>(std::count_if(tall.begin(), tall.end(), [&](const Component* b) { return alike(a, b); }));
        if (nSupport > nBestSupport || (nSupport == nBestSupport && before(a, pSeed))) {
            nBestSupport = nSupport;
            pSeed = a;
        }
    }
    std::vector<double> heights, tops, bottoms;
    for (const Component* c : tall) {
        if (!alike(pSeed, c)) continue;
        heights.push_back(c->box.height);
        tops.push_back(c->box.y);
        bottoms.push_back(c->box.y + c->box.height);
    }
    const double fHeight = Median(heights);
    const double fRowTop = Median(tops), fRowBottom = Median(bottoms);
    const double fMiddle = (fRowTop + fRowBottom) / 2;

    // Characters stand on one line and reach up to one line; a letter with a
    // caron may be lower, the caron then comes as a piece. Borders reach beyond.
    std::vector<Glyph> glyphs;
    for (const Component* c : tall) {
        if (c->box.height < 0.45 * fHeight || c->box.height > 1.15 * fHeight) continue;
        if (std::abs(c->box.y + c->box.height - fRowBottom) > 0.15 * fHeight) continue;
        if (c->box.y < fRowTop - 0.15 * fHeight) continue;
        if (c->box.width > fMaxWidthRatio * fHeight * 4.2) continue;
        // A thin light strip beside the band is its edge, no letter.
        if (shape.bBand && c->box.width < 0.08 * fHeight) continue;
        glyphs.push_back({c->box, {c->nLabel}, c->box.x, c->box.x + c->box.width});
    }
    // Pieces: within the row, mostly under the columns of one glyph.
    const double fTop = fMiddle - 0.62 * fHeight, fBottom = fMiddle + 0.62 * fHeight;
    for (const Component& c : comps) {
        if (c.box.y < fTop || c.box.y + c.box.height > fBottom) continue;
        if (std::any_of(glyphs.begin(), glyphs.end(),
                        [&c](const Glyph& g) { return g.labels.front() == c.nLabel; }))
            continue;
        for (Glyph& g : glyphs) {
            const int nOverlap = std::min(g.box.x + g.box.width, c.box.x + c.box.width) - std::max(g.box.x, c.box.x);
            if (nOverlap >= 0.6 * c.box.width) {
                g.labels.push_back(c.nLabel);
                g.box |= c.box;
                break;
            }
        }
    }
    // Characters run together by blur: cut where the column holds least ink.
    // The typical width is that of the row's own characters when it has enough.
    std::vector<double> widths;
    for (const Glyph& g : glyphs)
        if (g.box.width <= 1.2 * fMaxWidthRatio * fHeight && g.box.width >= 0.3 * fHeight) widths.push_back(g.box.width);
    const double fTypical = widths.size() >= 3 ? Median(widths) : shape.fTypicalRatio * fHeight;
    std::vector<Glyph> split;
    for (Glyph& g : glyphs) {
        g.nLeft = g.box.x;
        g.nRight = g.box.x + g.box.width;
        // A glyph a little wider than a character may be two; a much
        // wider one holds about as many as its width says. Band letters
        // are too small to come apart at a stronger threshold.
        const bool bWide = g.box.width > 1.6 * fTypical;
        const int nParts = bWide ? std::max(2, static_cast<int>(std::lround(g.box.width / fTypical))) : 2;
        std::vector<Glyph> parts;
        if (!shape.bBand && g.box.width > 1.2 * fTypical)
            parts = PartsAtStrongerInk(g, strength, fThreshold, bWide ? nParts - 1 : 2, bWide ? nParts + 1 : 2);
        if (parts.empty() && bWide) parts = CutIntoParts(g, ColumnInk(strength, g.box), nParts, shape.bBand);
        if (parts.empty()) split.push_back(g);
        split.insert(split.end(), parts.begin(), parts.end());
    }
    std::sort(split.begin(), split.end(), [](const Glyph& a, const Glyph& b) { return a.nLeft < b.nLeft; });
    return split;
}

// Blur runs a narrow character into its neighbour without making the pair
// much wider than one character. Such a glyph is split at its faintest
// column when the reader knows both halves better than the whole.
std::vector<Glyph> SplitByReading(const std::vector<Glyph>& glyphs, const cv::Mat& labels, const cv::Mat& level,
                                  double fThreshold, const CharacterScore& score) {
    if (!score || glyphs.size() < 2) return glyphs;
    std::vector<double> widths;
    for (const Glyph& g : glyphs) widths.push_back(g.box.width);
    const double fTypical = Median(widths);
    std::vector<Glyph> result;
    for (const Glyph& g : glyphs) {
        // Row glyphs span their box's columns, whole or cut.
        const int nWidth = g.box.width;
        // A part of a wider glyph already cut by ink is split again only
        // when it is as wide as two characters.
        if (nWidth < (g.bCut ? 1.6 : 1.3) * fTypical || nWidth < 6) {
            result.push_back(g);
            continue;
        }
        const std::vector<double> column = ColumnInk(level, g.box);
        // The gap is one of the faintest columns; the faintest alone may
        // lie in the loop of an 8 or a 0.
        const int nMinPart = std::max(2, static_cast<int>(0.25 * fTypical));
        std::vector<int> valleys;
        for (int x = nMinPart; x <= nWidth - nMinPart; ++x)
            if (column[x] <= column[x - 1] && (x + 1 >= nWidth || column[x] <= column[x + 1])) valleys.push_back(x);
        std::sort(valleys.begin(), valleys.end(), [&column](int a, int b) { return column[a] < column[b]; });
        if (valleys.size() > 3) valleys.resize(3);
        const double fWhole = valleys.empty() ? 1.0 : score(LayOut(labels, g, level, fThreshold));
        double fBest = fWhole + 0.1;
        std::vector<Glyph> parts{g};
        for (int nCut : valleys) {
            const Glyph left = CutColumns(g, g.nLeft, g.nLeft + nCut), right = CutColumns(g, g.nLeft + nCut, g.nRight);
            const double fParts = std::min(score(LayOut(labels, left, level, fThreshold)),
                                           score(LayOut(labels, right, level, fThreshold)));
            if (fParts > fBest) {
                fBest = fParts;
                parts = {left, right};
            }
        }
        result.insert(result.end(), parts.begin(), parts.end());
    }
    return result;
}

// The group of each character of a row, left to right: a gap clearly wider
// than the row's usual one (a space, a hyphen, an emblem) starts a new group.
std::vector<int> GroupsByGaps(const std::vector<cv::Rect>& boxes) {
    std::vector<int> groups(boxes.size(), 0);
    if (boxes.size() < 2) return groups;
    std::vector<double> gaps, heights;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        heights.push_back(boxes[i].height);
        if (i > 0) gaps.push_back(boxes[i].x - (boxes[i - 1].x + boxes[i - 1].width));
    }
    // Blur narrows every gap alike, so a group gap is told by what it adds.
    const double fWide = Median(gaps) + 0.06 * Median(heights);
    for (std::size_t i = 1; i < boxes.size(); ++i) groups[i] = groups[i - 1] + (gaps[i - 1] > fWide ? 1 : 0);
    return groups;
}

// Reads a straightened candidate: the band's letters and the characters right of it.
void ReadCandidate(const cv::Mat& plate, int nGroundLeft, int nGroundRight, const CharacterScore& score,
                   Candidate& candidate) {
    const int nRows = plate.rows;
    const int nMargin = static_cast<int>(kMargin * kPlateRows);
    std::vector<cv::Mat> channels;
    cv::split(plate, channels);  // blue, green, red
    cv::Mat value, low;
    cv::max(channels[0], channels[1], value);
    cv::max(value, channels[2], value);
    cv::min(channels[0], channels[1], low);
    cv::min(low, channels[2], low);

    // The blue band: columns mostly of pixels clearly bluer than red and green.
    cv::Mat redGreen, blueness;
    cv::max(channels[1], channels[2], redGreen);
    cv::subtract(channels[0], redGreen, blueness);
    const cv::Rect inner(0, nMargin, plate.cols, kPlateRows);
    std::vector<double> blueShare(plate.cols, 0.0);
    for (int x = 0; x < plate.cols; ++x) {
        int nBlue = 0;
        for (int y = inner.y; y < inner.y + inner.height; ++y) nBlue += blueness.at<std::uint8_t>(y, x) > 25;
        blueShare[x] = static_cast<double>(nBlue) / inner.height;
    }
    // The stars and the letters leave less blue in the band's middle
    // columns; where blur spreads them, a short gap there is still band.
    std::vector<bool> blue(plate.cols);
    for (int x = 0; x < plate.cols; ++x) blue[x] = blueShare[x] >= 0.45;
    const int nBridge = kPlateRows * 3 / 20;
    for (int x = 0, nLastBlue = -1; x < plate.cols; ++x) {
        if (!blue[x]) continue;
        if (nLastBlue >= 0 && x - nLastBlue - 1 <= nBridge) std::fill(blue.begin() + nLastBlue + 1, blue.begin() + x, true);
        nLastBlue = x;
    }
    int nBandLeft = -1, nBandRight = -1;
    const int nSearchEnd = std::min(plate.cols, nGroundLeft + static_cast<int>(0.8 * kPlateRows));
    for (int x = 0; x < nSearchEnd;) {
        if (!blue[x]) {
            ++x;
            continue;
        }
        int nEnd = x;
        while (nEnd < plate.cols && blue[nEnd]) ++nEnd;
        const int nWidth = nEnd - x;
        if (nWidth >= 0.15 * kPlateRows && nWidth <= 0.9 * kPlateRows && nEnd >= nGroundLeft - 0.3 * kPlateRows) {
            nBandLeft = x;
            nBandRight = nEnd;
        }
        x = nEnd;
    }
    const int nZoneLeft = nBandRight >= 0 ? nBandRight : nGroundLeft;
    candidate.bBand = nBandRight >= 0;

    // Ink: darker than the ground around it, which a running maximum finds
    // under uneven light; coloured emblems are bright there too.
    cv::Mat background;
    const int nKernel = kPlateRows / 4 | 1;
    cv::dilate(value, background, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(nKernel, nKernel)));
    cv::blur(background, background, cv::Size(nKernel, nKernel));
    cv::Mat ratio;
    cv::divide(value, background, ratio, 255.0);
    const cv::Rect zone(nZoneLeft, 0, plate.cols - nZoneLeft, nRows);
    if (zone.width < kPlateRows) return;
    cv::Mat zoneMask(ratio.size(), CV_8U, cv::Scalar(0));
    zoneMask(cv::Rect(zone.x, nMargin, zone.width, kPlateRows)).setTo(255);
    const double fInk = std::clamp(OtsuThreshold(ratio, zoneMask), 90.0, 225.0);
    cv::Mat ink = ratio < fInk;
    ink(cv::Rect(0, 0, nZoneLeft, nRows)).setTo(0);
    // The plate's border and the holder's edges run longer than any
    // character; blur may join characters to them.
    const cv::Mat across = OpenByLine(ink, kPlateRows * 6 / 5);
    const cv::Mat down = OpenByLine(ink.t(), kPlateRows * 17 / 20).t();
    ink &= ~(across | down);

    cv::Mat labels;
    std::vector<Component> comps = Components(ink, labels);
    cv::Mat darkness = 255 - ratio;
    std::vector<Glyph> glyphs =
        SplitByReading(RowGlyphs(comps, darkness, 255.0 - fInk, {0.4 * kPlateRows, 1.1 * kPlateRows, 0.62, 0.55, 0, nRows - 1, false}),
                       labels, darkness, 255.0 - fInk, score);
    // Emblems are coloured where characters are black or grey.
    cv::Mat chroma;
    cv::subtract(value, low, chroma);
    std::vector<double> glyphChroma;
    for (const Glyph& g : glyphs) glyphChroma.push_back(MeanOver(chroma, labels, g));
    const double fColourful = std::max(45.0, 2.5 * Median(glyphChroma));
    double fGlyphRows = 0;
    int nCut = 0;
    std::vector<cv::Rect> kept;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        if (g.box.x + g.box.width > nGroundRight || glyphChroma[i] > fColourful) continue;
        candidate.registration.push_back(LayOut(labels, g, darkness, 255.0 - fInk));
        kept.push_back(g.box);
        fGlyphRows += g.box.height;
        nCut += g.bCut;
    }
    candidate.registrationGroups = GroupsByGaps(kept);
    // Characters fill about two thirds of a plate's height.
    const double fFit = glyphs.empty() ? 0.0 : std::max(0.0, 1.0 - std::abs(fGlyphRows / glyphs.size() / kPlateRows - 0.68) / 0.68);

    if (nBandRight >= 0) {
        // The band's letters are its lightest pixels under the stars, in
        // luma: JPEG keeps it at full resolution where colour is halved.
        const int nStarRows = static_cast<int>(0.5 * kPlateRows);
        // Where the blue meets the white ground the luma is bright too; the
        // letters keep a few millimetres from either side.
        constexpr int nEdge = 2;
        const cv::Rect band(nBandLeft + nEdge, nMargin + nStarRows, nBandRight - nBandLeft - 2 * nEdge,
                            nRows - nMargin - nStarRows);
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
        cv::Mat codeLabels;
        std::vector<Component> codeComps = Components(letters, codeLabels);
        std::vector<Glyph> codeGlyphs =
            SplitByReading(RowGlyphs(codeComps, luma, fLight, {0.1 * kPlateRows, 0.4 * kPlateRows, 0.6, 0.6, band.y - 1, nRows, true}),
                           codeLabels, luma, fLight, score);
        // Blur spreads the light letters over the blue between their strokes.
        constexpr double fThinner = 0.3;
        for (const Glyph& g : codeGlyphs) candidate.code.push_back(LayOut(codeLabels, g, luma, fLight, fThinner));
        // With a reader at hand, the same letters divided evenly into two
        // and three too: small letters run together in ways their width
        // cannot tell apart, which a reader that knows the country codes can.
        if (score && !codeGlyphs.empty()) {
            Glyph whole = codeGlyphs.front();
            whole.bCut = false;
            for (const Glyph& g : codeGlyphs) {
                whole.box |= g.box;
                for (int nLabel : g.labels)
                    if (std::find(whole.labels.begin(), whole.labels.end(), nLabel) == whole.labels.end())
                        whole.labels.push_back(nLabel);
            }
            whole.nLeft = whole.box.x;
            whole.nRight = whole.box.x + whole.box.width;
            const std::vector<double> column = ColumnInk(luma, whole.box);
            for (int nParts = 2; nParts <= 3; ++nParts) {
                std::vector<CutCharacter> division;
                for (const Glyph& g : CutIntoParts(whole, column, nParts, true))
                    division.push_back(LayOut(codeLabels, g, luma, fLight, fThinner));
                if (!division.empty()) candidate.codeDivisions.push_back(std::move(division));
            }
        }
    }

    const int n = static_cast<int>(candidate.registration.size());
    // Plates carry 4 to 10 characters; a band with letters confirms a plate.
    candidate.fScore = (n >= 4 && n <= 10 ? 10.0 : n * 0.5) - 0.3 * nCut + (candidate.code.empty() ? 0.0 : 2.0) +
                       (nBandRight >= 0 ? 1.0 : 0.0) + fFit;
}

// Straightens the region of a quad (in work coordinates) with room for a
// band at its left, and reads it.
Candidate ReadQuad(const cv::Mat& work, const Quad& quad, double fBandRoom, const CharacterScore& score) {
    Candidate candidate;
    candidate.quad = quad;
    candidate.fBandRoom = fBandRoom;
    const double fWidth = (Distance(quad.p[0], quad.p[1]) + Distance(quad.p[3], quad.p[2])) / 2;
    const double fHeight = (Distance(quad.p[0], quad.p[3]) + Distance(quad.p[1], quad.p[2])) / 2;
    if (fWidth < 8 || fHeight < 4) return candidate;
    const int nGroundWidth = std::clamp(static_cast<int>(kPlateRows * fWidth / fHeight), kPlateRows, 12 * kPlateRows);
    const int nMargin = static_cast<int>(kMargin * kPlateRows);
    const int nRoom = static_cast<int>(fBandRoom * kPlateRows);
    const cv::Point2f target[4] = {
        {static_cast<float>(nRoom + nMargin), static_cast<float>(nMargin)},
        {static_cast<float>(nRoom + nMargin + nGroundWidth), static_cast<float>(nMargin)},
        {static_cast<float>(nRoom + nMargin + nGroundWidth), static_cast<float>(nMargin + kPlateRows)},
        {static_cast<float>(nRoom + nMargin), static_cast<float>(nMargin + kPlateRows)}};
    const cv::Mat warp = cv::getPerspectiveTransform(quad.p.data(), target);
    cv::Mat plate;
    cv::warpPerspective(work, plate, warp, cv::Size(nRoom + 2 * nMargin + nGroundWidth, kPlateRows + 2 * nMargin),
                        cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    // Characters end inside the ground; the holder and border lie beyond.
    ReadCandidate(plate, nRoom + nMargin, nRoom + nGroundWidth + nMargin + nMargin / 2, score, candidate);
    return candidate;
}

CutResult Cut(const std::uint32_t* pPixels, int nWidth, int nHeight, const CharacterScore& score, PlateCut& cut) {
    // The pixel copy is BGRA bytes in memory, bottom row first.
    const cv::Mat source(nHeight, nWidth, CV_8UC4, const_cast<std::uint32_t*>(pPixels));
    const double fScale = std::min(1.0, static_cast<double>(kWorkSide) / std::max(nWidth, nHeight));
    cv::Mat reduced;
    if (fScale < 1.0) {
        cv::resize(source, reduced, cv::Size(std::max(1, static_cast<int>(nWidth * fScale)),
                                             std::max(1, static_cast<int>(nHeight * fScale))),
                   0, 0, cv::INTER_AREA);
    } else {
        reduced = source;
    }
    cv::Mat work;
    cv::cvtColor(reduced, work, cv::COLOR_BGRA2BGR);
    cv::flip(work, work, 0);
    if (work.cols < 16 || work.rows < 6) return CutResult::NoPlate;

    std::vector<cv::Mat> channels;
    cv::split(work, channels);
    cv::Mat value;
    cv::max(channels[0], channels[1], value);
    cv::max(value, channels[2], value);

    // The plate's ground is brighter than what holds it: look for it
    // globally and against the neighbourhood, since light may be uneven.
    std::vector<Quad> quads;
    const double fMinArea = 0.004 * work.total();
    const cv::Mat small = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    auto addMask = [&](cv::Mat mask) {
        cv::morphologyEx(mask, mask, cv::MORPH_OPEN, small);
        CollectQuads(mask, fMinArea, quads);
    };
    // The brightest channel finds yellow grounds as well as white ones, but
    // saturated paint too; the darkest channel finds white grounds alone.
    cv::Mat low;
    cv::min(channels[0], channels[1], low);
    cv::min(low, channels[2], low);
    const int nBlock = std::max(3, std::min(work.cols, work.rows) / 3 | 1);
    for (const cv::Mat* pBright : {&value, &low}) {
        const double fOtsu = OtsuThreshold(*pBright, cv::Mat());
        addMask(*pBright > fOtsu);
        addMask(*pBright > (fOtsu + 255.0) / 2);
        cv::Mat local;
        cv::adaptiveThreshold(*pBright, local, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, nBlock, -8);
        addMask(local);
    }

    // The picture may be the plate itself.
    const float fRight = static_cast<float>(work.cols - 1), fBottom = static_cast<float>(work.rows - 1);
    std::vector<Candidate> candidates;
    // Candidates are compared by the picture alone; the reader then splits
    // what blur ran together on the one that wins.
    candidates.push_back(ReadQuad(work, Quad{{{{0, 0}, {fRight, 0}, {fRight, fBottom}, {0, fBottom}}}}, 0.0, {}));
    // Several masks find nearly the same plate: it is read once and counts
    // once for each mask that found it.
    std::vector<int> weights(1, 1);
    std::vector<Quad> distinct;
    for (const Quad& q : quads) {
        const double fNear = std::max(1.0, 0.02 * Distance(q.p[0], q.p[3]));
        auto same = [&](const Quad& d) {
            for (int i = 0; i < 4; ++i)
                if (Distance(q.p[i], d.p[i]) > fNear) return false;
            return true;
        };
        const auto found = std::find_if(distinct.begin(), distinct.end(), same);
        if (found != distinct.end()) {
            ++weights[1 + (found - distinct.begin())];
            continue;
        }
        distinct.push_back(q);
        weights.push_back(1);
    }
    for (const Quad& q : distinct) candidates.push_back(ReadQuad(work, q, kBandRoom, {}));
    // Several masks find nearly the same plate; among the good readings the
    // character counts most of them agree on win, then the best score.
    double fTop = -1.0;
    for (const Candidate& c : candidates) fTop = std::max(fTop, c.fScore);
    auto agreeing = [&](const Candidate& a) {
        long nVotes = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const Candidate& b = candidates[i];
            if (b.fScore >= fTop - 1.0 && b.code.size() == a.code.size() && b.registration.size() == a.registration.size())
                nVotes += weights[i];
        }
        return nVotes;
    };
    Candidate best;
    long nBestVotes = -1;
    std::size_t nBest = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        if (c.fScore < fTop - 1.0) continue;
        const long nVotes = agreeing(c);
        if (nVotes > nBestVotes || (nVotes == nBestVotes && c.fScore > candidates[nBest].fScore)) {
            nBestVotes = nVotes;
            nBest = i;
        }
    }
    if (nBestVotes >= 0) best = std::move(candidates[nBest]);
    // A few marks are no plate unless the band says it is one.
    if (best.fScore < 0 || (best.registration.size() < 4 && !best.bBand)) best = Candidate();
    if (best.fScore < 0 || (best.registration.empty() && best.code.empty())) {
        // A bright rectangle alone is no plate; one with the blue band is.
        const bool bBand = std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.bBand; });
        return bBand ? CutResult::NoCharacters : CutResult::NoPlate;
    }
    if (score) best = ReadQuad(work, best.quad, best.fBandRoom, score);
    cut.code = std::move(best.code);
    cut.registration = std::move(best.registration);
    cut.registrationGroups = std::move(best.registrationGroups);
    cut.codeDivisions = std::move(best.codeDivisions);
    for (int i = 0; i < 4; ++i) {
        cut.corners[2 * i] = static_cast<float>(best.quad.p[i].x / fScale);
        cut.corners[2 * i + 1] = static_cast<float>(best.quad.p[i].y / fScale);
    }
    return CutResult::Ok;
}

}  // namespace

CutResult CutPlate(const std::uint32_t* pPixels, int nWidth, int nHeight, PlateCut& cut, const CharacterScore& score) {
    if (!pPixels || nWidth <= 0 || nHeight <= 0) return CutResult::NoPicture;
    // OpenCV reports its failures by exceptions; this library reports by result.
    try {
        return Cut(pPixels, nWidth, nHeight, score, cut);
    } catch (const cv::Exception&) {
        return CutResult::NoPlate;
    } catch (const std::bad_alloc&) {
        return CutResult::NoPlate;
    }
}
