#include "PlateDetector.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace {

// A region this much like a better one is the same plate proposed twice.
constexpr double kDuplicateOverlap = 0.5;
// A cascade hit, or an edge region where a cascade also fired, has a second
// opinion behind it; its plate-likeness counts this much more.
constexpr double kSecondOpinion = 1.5;
constexpr double kAgreeingOverlap = 0.3;
// Pictures reduced below this many pixels on their shorter side hold no plate.
constexpr int kSmallestSide = 8;

PlateRegion ToRegion(const Proposal& proposal, RegionSource source, const DetectorOptions& options) {
    cv::RotatedRect area = proposal.area;
    area.size.width *= 1.0f + 2.0f * options.fMarginX;
    area.size.height *= 1.0f + 2.0f * options.fMarginY;
    cv::Point2f points[4];
    // OpenCV gives bottom-left, top-left, top-right, bottom-right for an
    // angle near zero; the region lists them from the top-left clockwise.
    area.points(points);
    PlateRegion region;
    region.corners = {points[1], points[2], points[3], points[0]};
    region.source = source;
    region.score = proposal.score;
    return region;
}

Proposal Scaled(Proposal proposal, double fFactor) {
    proposal.area.center *= float(fFactor);
    proposal.area.size.width *= float(fFactor);
    proposal.area.size.height *= float(fFactor);
    return proposal;
}

}  // namespace

cv::Rect PlateRegion::BoundingBox() const {
    float fLeft = corners[0].x, fRight = fLeft, fTop = corners[0].y, fBottom = fTop;
    for (const cv::Point2f& p : corners) {
        fLeft = std::min(fLeft, p.x);
        fRight = std::max(fRight, p.x);
        fTop = std::min(fTop, p.y);
        fBottom = std::max(fBottom, p.y);
    }
    const int nLeft = int(std::floor(fLeft)), nTop = int(std::floor(fTop));
    return {nLeft, nTop, int(std::ceil(fRight)) - nLeft, int(std::ceil(fBottom)) - nTop};
}

void GreyOfPixelCopy(const std::uint32_t* pPixels, int nWidth, int nHeight, cv::Mat& scratch, cv::Mat& grey) {
    // The pixel copy is BGRA bytes in memory, bottom row first.
    const cv::Mat copy(nHeight, nWidth, CV_8UC4, const_cast<std::uint32_t*>(pPixels));
    cv::cvtColor(copy, scratch, cv::COLOR_BGRA2GRAY);
    cv::flip(scratch, grey, 0);
}

CascadeLoad PlateDetector::Load(const std::string& strDirectory) {
    return m_cascades.Load(strDirectory.empty() ? kDefaultCascadeDirectory : strDirectory);
}

std::vector<PlateRegion> PlateDetector::FindPlateRegions(const cv::Mat& photo, const DetectorOptions& options) {
    if (photo.empty() || photo.depth() != CV_8U) return {};
    switch (photo.channels()) {
    case 1: return FindInGrey(photo, options);
    case 3: cv::cvtColor(photo, m_grey, cv::COLOR_BGR2GRAY); break;
    case 4: cv::cvtColor(photo, m_grey, cv::COLOR_BGRA2GRAY); break;
    default: return {};
    }
    return FindInGrey(m_grey, options);
}

std::vector<PlateRegion> PlateDetector::FindPlateRegions(const std::uint32_t* pPixels, int nWidth, int nHeight,
                                                         const DetectorOptions& options) {
    if (!pPixels || nWidth <= 0 || nHeight <= 0) return {};
    GreyOfPixelCopy(pPixels, nWidth, nHeight, m_working, m_grey);
    return FindInGrey(m_grey, options);
}

std::vector<PlateRegion> PlateDetector::FindInGrey(const cv::Mat& grey, const DetectorOptions& options) {
    const int nLongSide = std::max(grey.cols, grey.rows);
    const double fScale = nLongSide > options.nWorkingLongSide ? double(options.nWorkingLongSide) / nLongSide : 1.0;
    // A strip a few pixels high holds no plate, and would reduce to nothing.
    if (std::min(grey.cols, grey.rows) * fScale < kSmallestSide) return {};
    if (fScale < 1.0) cv::resize(grey, m_working, cv::Size(), fScale, fScale, cv::INTER_AREA);
    const cv::Mat& working = fScale < 1.0 ? m_working : grey;
    const int nMinWidth = std::max(1, int(std::floor(options.nMinPlateWidth * fScale)));
    const int nMaxWidth = int(std::ceil(options.nMaxPlateWidth * fScale));

    std::vector<Proposal> hits;
    const double fCascadeScale =
        nLongSide > options.nCascadeLongSide ? double(options.nCascadeLongSide) / nLongSide : 1.0;
    const double fFromWorking = std::min(1.0, fCascadeScale / fScale);
    if (options.bUseCascades && m_cascades.IsLoaded() &&
        std::min(working.cols, working.rows) * fFromWorking >= kSmallestSide) {
        if (fFromWorking < 1.0)
            cv::resize(working, m_cascadeWorking, cv::Size(), fFromWorking, fFromWorking, cv::INTER_AREA);
        const cv::Mat& cascadeWorking = fFromWorking < 1.0 ? m_cascadeWorking : working;
        const double fToCascade = fScale * fFromWorking;
        hits = m_cascades.Find(cascadeWorking, int(options.nMinPlateWidth * fToCascade),
                               int(std::ceil(options.nMaxPlateWidth * fToCascade)), options.fCascadeScaleStep,
                               options.nCascadeMinNeighbours);
        for (Proposal& hit : hits) hit = Scaled(hit, 1.0 / fFromWorking);
    }
    std::vector<Proposal> edgeRegions;
    if (options.bUseEdges) edgeRegions = m_edgeFinder.Find(working, nMinWidth, nMaxWidth);

    // Both sources are ranked by one measure, how much the region looks like
    // a row of characters, so neither source's false hits crowd out the other's plates.
    struct Ranked {
        Proposal proposal;
        RegionSource source;
    };
    std::vector<Ranked> ranked;
    for (Proposal hit : hits) {
        hit.score = RowOfCharactersScore(working, hit.area.boundingRect()) * kSecondOpinion;
        ranked.push_back({hit, RegionSource::Cascade});
    }
    for (Proposal edge : edgeRegions) {
        const bool bAgreed = std::any_of(hits.begin(), hits.end(), [&](const Proposal& hit) {
            return BoxOverlap(hit.area, edge.area) >= kAgreeingOverlap;
        });
        if (bAgreed) edge.score *= kSecondOpinion;
        ranked.push_back({edge, RegionSource::Edges});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.proposal.score > b.proposal.score; });

    std::vector<PlateRegion> regions;
    std::vector<Proposal> taken;
    for (const Ranked& candidate : ranked) {
        if (int(regions.size()) >= options.nMaxRegions) break;
        const bool bDuplicate = std::any_of(taken.begin(), taken.end(), [&](const Proposal& other) {
            return BoxOverlap(other.area, candidate.proposal.area) >= kDuplicateOverlap;
        });
        if (bDuplicate || candidate.proposal.score <= 0.0) continue;
        taken.push_back(candidate.proposal);
        regions.push_back(ToRegion(Scaled(candidate.proposal, 1.0 / fScale), candidate.source, options));
    }
    return regions;
}
