#include "PlateDetector.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "EdgeProposals.h"

namespace {

// An edge region this much like a cascade hit, or like a better edge region,
// is the same plate proposed twice.
constexpr double kDuplicateOverlap = 0.5;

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

CascadeLoad PlateDetector::Load(const std::string& strDirectory) {
    return m_cascades.Load(strDirectory.empty() ? kDefaultCascadeDirectory : strDirectory);
}

std::vector<PlateRegion> PlateDetector::FindPlateRegions(const cv::Mat& photo, const DetectorOptions& options) {
    if (photo.empty() || photo.depth() != CV_8U) return {};
    cv::Mat grey;
    switch (photo.channels()) {
    case 1: grey = photo; break;
    case 3: cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY); break;
    case 4: cv::cvtColor(photo, grey, cv::COLOR_BGRA2GRAY); break;
    default: return {};
    }
    return FindInGrey(grey, options);
}

std::vector<PlateRegion> PlateDetector::FindPlateRegions(const std::uint32_t* pPixels, int nWidth, int nHeight,
                                                         const DetectorOptions& options) {
    if (!pPixels || nWidth <= 0 || nHeight <= 0) return {};
    // The pixel copy is BGRA bytes in memory, bottom row first.
    const cv::Mat copy(nHeight, nWidth, CV_8UC4, const_cast<std::uint32_t*>(pPixels));
    cv::Mat grey;
    cv::cvtColor(copy, grey, cv::COLOR_BGRA2GRAY);
    cv::flip(grey, grey, 0);
    return FindInGrey(grey, options);
}

std::vector<PlateRegion> PlateDetector::FindInGrey(const cv::Mat& grey, const DetectorOptions& options) {
    const int nLongSide = std::max(grey.cols, grey.rows);
    const double fScale = nLongSide > options.nWorkingLongSide ? double(options.nWorkingLongSide) / nLongSide : 1.0;
    cv::Mat working = grey;
    if (fScale < 1.0) cv::resize(grey, working, cv::Size(), fScale, fScale, cv::INTER_AREA);
    const int nMinWidth = std::max(1, int(std::floor(options.nMinPlateWidth * fScale)));
    const int nMaxWidth = int(std::ceil(options.nMaxPlateWidth * fScale));

    std::vector<Proposal> hits;
    if (options.bUseCascades && m_cascades.IsLoaded())
        hits = m_cascades.Find(working, nMinWidth, nMaxWidth, options.fCascadeScaleStep, options.nCascadeMinNeighbours);
    std::vector<Proposal> edgeRegions;
    if (options.bUseEdges) edgeRegions = FindEdgeRegions(working, nMinWidth, nMaxWidth);

    std::vector<PlateRegion> regions;
    std::vector<Proposal> taken;
    const auto add = [&](const Proposal& proposal, RegionSource source) {
        if (int(regions.size()) >= options.nMaxRegions) return;
        for (const Proposal& other : taken)
            if (BoxOverlap(other.area, proposal.area) >= kDuplicateOverlap) return;
        taken.push_back(proposal);
        regions.push_back(ToRegion(Scaled(proposal, 1.0 / fScale), source, options));
    };
    for (const Proposal& hit : hits) add(hit, RegionSource::Cascade);
    for (const Proposal& edge : edgeRegions) add(edge, RegionSource::Edges);
    return regions;
}
