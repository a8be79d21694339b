#include "CharacterSplitting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include <opencv2/imgproc.hpp>

#include "CharacterLayout.h"
#include "LineOpening.h"
#include "PlateStraightening.h"

namespace cutter {

namespace {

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

// A hyphen that blur joined to the characters beside it: a run of columns
// whose ink is one short stroke about the row's middle, too long for a
// stem. The parts of the glyph left and right of such runs, the runs left
// out; empty when it has none.
std::vector<Glyph> PartsBesideBridges(const Glyph& g, const cv::Mat& strength, double fThreshold, const RowLine& line) {
    const cv::Mat ink = strength(g.box) > fThreshold;
    std::vector<bool> bridge(g.box.width);
    for (int x = 0; x < g.box.width; ++x) {
        int nTop = -1, nBottom = -1, nCount = 0;
        for (int y = 0; y < ink.rows; ++y) {
            if (!ink.at<std::uint8_t>(y, x)) continue;
            if (nTop < 0) nTop = y;
            nBottom = y;
            ++nCount;
        }
        const double fTop = g.box.y + nTop, fBottom = g.box.y + nBottom;
        const double h = line.HeightAt(g.box.x + x), fMiddle = (line.TopAt(g.box.x + x) + line.BottomAt(g.box.x + x)) / 2;
        bridge[x] = nCount <= 0.25 * h && fTop >= fMiddle - 0.3 * h && fBottom <= fMiddle + 0.3 * h;
    }
    const int nMinRun = std::max(2, static_cast<int>(0.15 * line.fHeight));
    const int nMinPart = std::max(2, static_cast<int>(0.2 * line.fHeight));
    std::vector<Glyph> parts;
    int nPartStart = 0;
    for (int x = 0; x < g.box.width;) {
        if (!bridge[x]) {
            ++x;
            continue;
        }
        int nEnd = x;
        while (nEnd < g.box.width && bridge[nEnd]) ++nEnd;
        if (nEnd - x >= nMinRun && x - nPartStart >= nMinPart && g.box.width - nEnd >= nMinPart) {
            parts.push_back(CutColumns(g, g.box.x + nPartStart, g.box.x + x));
            nPartStart = nEnd;
        }
        x = nEnd;
    }
    if (parts.empty()) return {};
    parts.push_back(CutColumns(g, g.box.x + nPartStart, g.box.x + g.box.width));
    return parts;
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

}  // namespace

std::optional<RowInk> FindRowInk(const cv::Mat& value, int nZoneLeft) {
    const int nRows = value.rows;
    // Ink: darker than the ground around it, which a running maximum finds
    // under uneven light; coloured emblems are bright there too.
    cv::Mat background;
    const int nKernel = kPlateRows / 4 | 1;
    cv::dilate(value, background, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(nKernel, nKernel)));
    cv::blur(background, background, cv::Size(nKernel, nKernel));
    cv::Mat ratio;
    cv::divide(value, background, ratio, 255.0);
    const cv::Rect zone(nZoneLeft, 0, value.cols - nZoneLeft, nRows);
    if (zone.width < kPlateRows) return std::nullopt;
    cv::Mat zoneMask(ratio.size(), CV_8U, cv::Scalar(0));
    zoneMask(cv::Rect(zone.x, kMarginRows, zone.width, kPlateRows)).setTo(255);
    const double fInk = std::clamp(OtsuThreshold(ratio, zoneMask), 90.0, 225.0);
    RowInk row;
    row.ink = ratio < fInk;
    row.ink(cv::Rect(0, 0, nZoneLeft, nRows)).setTo(0);
    // The plate's border and the holder's edges run longer than any
    // character; blur may join characters to them.
    const cv::Mat across = OpenByLine(row.ink, kPlateRows * 6 / 5);
    const cv::Mat down = OpenByLine(row.ink.t(), kPlateRows * 17 / 20).t();
    row.ink &= ~(across | down);
    row.darkness = 255 - ratio;
    row.fThreshold = 255.0 - fInk;
    return row;
}

namespace {

// A caron over a capital: a small mark wholly above the row's top, close
// over it, wider than tall, but narrower than a letter and drawn with
// strokes: a line a pixel or two thick is the edge of a plate's frame.
bool MayBeCaron(const cv::Rect& box, double fRowTop, double fHeight) {
    return box.y + box.height <= fRowTop + 0.05 * fHeight && box.y >= fRowTop - 0.45 * fHeight &&
           box.height <= 0.3 * fHeight && box.height >= 0.08 * fHeight && box.width >= 0.2 * fHeight &&
           box.width <= 0.6 * fHeight && box.width >= box.height;
}

}  // namespace

std::optional<RowLine> FindRowLine(const std::vector<Component>& comps, const RowShape& shape) {
    std::vector<const Component*> tall;
    for (const Component& c : comps) {
        if (c.box.height < shape.fMinHeight || c.box.height > shape.fMaxHeight) continue;
        if (c.box.y <= shape.nAreaTop || c.box.y + c.box.height >= shape.nAreaBottom) continue;
        if (c.nArea < 0.12 * c.box.area() || c.box.width < 0.07 * c.box.height) continue;
        tall.push_back(&c);
    }
    if (tall.empty()) return std::nullopt;
    auto centre = [](const Component* c) { return c->box.x + c->box.width / 2.0; };
    auto bottom = [](const Component* c) { return static_cast<double>(c->box.y + c->box.height); };
    // The row is the largest set of components of about the line's height
    // standing on it. A plate seen from aside shrinks towards its far end,
    // so the line through two components' tops and bottoms may slope.
    auto fits = [&](const Component* c, const RowLine& line) {
        const double x = centre(c), h = line.HeightAt(x);
        const double fRoom = 0.12 * std::max(h, static_cast<double>(c->box.height));
        return std::abs(c->box.height - h) <= fRoom && std::abs(bottom(c) - line.BottomAt(x)) <= fRoom;
    };
    auto through = [&](const Component* a, const Component* b) {
        RowLine line;
        line.fCentre = centre(a);
        line.fTop = a->box.y;
        line.fBottom = bottom(a);
        if (a != b) {
            const double fRun = centre(b) - centre(a);
            line.fTopSlope = (b->box.y - a->box.y) / fRun;
            line.fBottomSlope = (bottom(b) - bottom(a)) / fRun;
        }
        return line;
    };
    // Among rows alike in support a level one wins, then the tallest; in the
    // band the one of most ink, since a light strip down its edge is taller
    // than its letters.
    auto before = [&shape](const Component* a, const Component* b) {
        return shape.bBand ? a->nArea > b->nArea : a->box.height > b->box.height;
    };
    const Component* pSeed = nullptr;
    RowLine level, sloped;
    for (const Component* a : tall) {
        for (const Component* b : tall) {
            if (a != b && (shape.bBand || centre(b) - centre(a) < 0.5 * a->box.height)) continue;
            const RowLine line = through(a, b);
            const double fRatio = static_cast<double>(b->box.height) / a->box.height;
            if (std::abs(line.fBottomSlope) > 0.2 || fRatio < 0.6 || fRatio > 1.0 / 0.6) continue;
            const int nSupport = static_cast<int>(std::count_if(tall.begin(), tall.end(), [&](const Component* c) { return fits(c, line); }));
            RowLine& kept = a == b ? level : sloped;
            if (nSupport > kept.nSupport || (a == b && nSupport == kept.nSupport && before(a, pSeed))) {
                kept = line;
                kept.nSupport = nSupport;
                if (a == b) pSeed = a;
            }
        }
    }
    // A slope has to earn its place: print joined to some characters makes
    // them taller, which a sloping line fits as well as perspective.
    const RowLine& best = sloped.nSupport >= level.nSupport + 2 ? sloped : level;
    // The line through the middle of its components, tops and bottoms
    // each fitted by least squares where they spread along the row.
    std::vector<const Component*> onLine;
    std::vector<double> heights, tops, bottoms;
    double fSumX = 0;
    for (const Component* c : tall) {
        if (!fits(c, best)) continue;
        onLine.push_back(c);
        heights.push_back(c->box.height);
        tops.push_back(c->box.y);
        bottoms.push_back(bottom(c));
        fSumX += centre(c);
    }
    const double n = static_cast<double>(onLine.size());
    RowLine line;
    line.fCentre = fSumX / n;
    line.fTop = std::accumulate(tops.begin(), tops.end(), 0.0) / n;
    line.fBottom = std::accumulate(bottoms.begin(), bottoms.end(), 0.0) / n;
    double fSpread = 0, fTopCo = 0, fBottomCo = 0;
    for (const Component* c : onLine) {
        const double dx = centre(c) - line.fCentre;
        fSpread += dx * dx;
        fTopCo += dx * (c->box.y - line.fTop);
        fBottomCo += dx * (bottom(c) - line.fBottom);
    }
    if ((best.fTopSlope != 0 || best.fBottomSlope != 0) && fSpread > 0) {
        line.fTopSlope = fTopCo / fSpread;
        line.fBottomSlope = fBottomCo / fSpread;
    } else {
        line.fTop = Median(tops);
        line.fBottom = Median(bottoms);
    }
    line.fHeight = Median(heights);
    line.nSupport = best.nSupport;
    line.tall = std::move(tall);
    return line;
}

bool TrimToRow(const std::vector<Component>& comps, const cv::Mat& labels, const RowLine& line, cv::Mat& ink) {
    if (line.nSupport < 3) return false;
    bool bTrimmed = false;
    for (const Component& c : comps) {
        const double x = c.box.x + c.box.width / 2.0, h = line.HeightAt(x);
        const double fTop = line.TopAt(x), fBottom = line.BottomAt(x);
        const int nTop = c.box.y, nBottom = c.box.y + c.box.height;
        const bool bStandsOnRow = std::abs(nBottom - fBottom) <= 0.15 * h && nTop < fTop - 0.15 * h;
        const bool bHangsFromRow = std::abs(nTop - fTop) <= 0.15 * h && nBottom > fBottom + 0.15 * h;
        if (!bStandsOnRow && !bHangsFromRow) continue;
        // Rows of the component off the row: print touching the characters
        // would join them again through any room left.
        auto offRow = [&](auto&& visit) {
            for (int y = nTop; y < nBottom; ++y) {
                const int* pLabel = labels.ptr<int>(y);
                for (int x = c.box.x; x < c.box.x + c.box.width; ++x)
                    if (pLabel[x] == c.nLabel && (y < std::floor(line.TopAt(x)) || y >= std::ceil(line.BottomAt(x))))
                        visit(x, y);
            }
        };
        cv::Rect off;
        offRow([&off](int x, int y) { off |= cv::Rect(x, y, 1, 1); });
        // Print is small and runs along the row; an upright stroke off it is
        // a border or a holder.
        if (off.width < off.height || off.width < 0.3 * h || off.height > 0.4 * h) continue;
        offRow([&ink](int x, int y) { ink.at<std::uint8_t>(y, x) = 0; });
        bTrimmed = true;
    }
    return bTrimmed;
}

std::vector<Glyph> RowGlyphs(const std::vector<Component>& comps, const cv::Mat& strength, double fThreshold,
                             const RowShape& shape) {
    const double fMaxWidthRatio = shape.fMaxWidthRatio;
    const std::optional<RowLine> line = FindRowLine(comps, shape);
    if (!line) return {};
    const double fHeight = line->fHeight;

    // Characters stand on the line and reach up to it; a letter with a
    // caron may be lower, the caron then comes as a piece. Borders reach beyond.
    std::vector<Glyph> glyphs;
    for (const Component* c : line->tall) {
        const double x = c->box.x + c->box.width / 2.0, h = line->HeightAt(x);
        if (c->box.height < 0.45 * h || c->box.height > 1.15 * h) continue;
        // A squat mark of half the row's height is a seal or a sticker.
        if (c->box.height < 0.65 * h && c->box.width >= 0.8 * c->box.height) continue;
        if (std::abs(c->box.y + c->box.height - line->BottomAt(x)) > 0.15 * h) continue;
        if (c->box.y < line->TopAt(x) - 0.15 * h) continue;
        // A thin bar hanging from well under the row's top to below its
        // bottom is the edge of a frame or a holder, no 1 or I.
        if (c->box.width < 0.15 * h && c->box.y > line->TopAt(x) + 0.2 * h &&
            c->box.y + c->box.height > line->BottomAt(x) + 0.05 * h)
            continue;
        if (c->box.width > fMaxWidthRatio * h * 4.2) continue;
        // A thin light strip beside the band is its edge, no letter.
        if (shape.bBand && c->box.width < 0.08 * h) continue;
        glyphs.push_back({c->box, {c->nLabel}, c->box.x, c->box.x + c->box.width});
    }
    // Pieces: within the row, mostly under the columns of one glyph; or a
    // caron over a capital, which stands apart above the row's top.
    for (const Component& c : comps) {
        const double x = c.box.x + c.box.width / 2.0, h = line->HeightAt(x);
        const double fMiddle = (line->TopAt(x) + line->BottomAt(x)) / 2;
        const bool bWithin = c.box.y >= fMiddle - 0.62 * h && c.box.y + c.box.height <= fMiddle + 0.62 * h;
        if (!bWithin && !(!shape.bBand && MayBeCaron(c.box, line->TopAt(x), h))) continue;
        if (std::any_of(glyphs.begin(), glyphs.end(),
                        [&c](const Glyph& g) { return g.labels.front() == c.nLabel; }))
            continue;
        for (Glyph& g : glyphs) {
            const int nOverlap = std::min(g.box.x + g.box.width, c.box.x + c.box.width) - std::max(g.box.x, c.box.x);
            if (!bWithin && (x < g.box.x + 0.2 * g.box.width || x > g.box.x + 0.8 * g.box.width)) continue;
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
    for (Glyph& whole : glyphs) {
        whole.nLeft = whole.box.x;
        whole.nRight = whole.box.x + whole.box.width;
        std::vector<Glyph> pieces;
        if (!shape.bBand && whole.box.width > 1.2 * fTypical)
            pieces = PartsBesideBridges(whole, strength, fThreshold, *line);
        if (pieces.empty()) pieces.push_back(whole);
        for (const Glyph& g : pieces) {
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
    }
    std::sort(split.begin(), split.end(), [](const Glyph& a, const Glyph& b) { return a.nLeft < b.nLeft; });
    return split;
}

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

// Blur runs a narrow character into its neighbour without making the pair
// much wider than one character, which the reader tells where width cannot.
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

std::vector<Glyph> RegistrationGlyphs(const RowInk& ink, cv::Mat& labels, const CharacterScore& score) {
    std::vector<Component> comps = Components(ink.ink, labels);
    const RowShape shape{0.4 * kPlateRows, 1.1 * kPlateRows, 0.62, 0.55, 0, ink.ink.rows - 1, false};
    // Small print above or below the row (a dealer's name, a county) that
    // blur has joined to characters is no part of them.
    if (const std::optional<RowLine> line = FindRowLine(comps, shape)) {
        cv::Mat trimmed = ink.ink.clone();
        if (TrimToRow(comps, labels, *line, trimmed)) comps = Components(trimmed, labels);
    }
    return SplitByReading(RowGlyphs(comps, ink.darkness, ink.fThreshold, shape), labels, ink.darkness, ink.fThreshold,
                          score);
}

std::vector<double> GlyphChroma(const std::vector<Glyph>& glyphs, const cv::Mat& labels, const cv::Mat& chroma) {
    std::vector<double> glyphChroma;
    for (const Glyph& g : glyphs) glyphChroma.push_back(MeanOver(chroma, labels, g));
    return glyphChroma;
}

std::vector<Glyph> WithoutEmblems(const std::vector<Glyph>& glyphs, const std::vector<double>& glyphChroma,
                                  int nGroundRight) {
    const double fColourful = std::max(45.0, 2.5 * Median(glyphChroma));
    std::vector<Glyph> kept;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        if (g.box.x + g.box.width > nGroundRight || glyphChroma[i] > fColourful) continue;
        kept.push_back(g);
    }
    return kept;
}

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

}  // namespace cutter
