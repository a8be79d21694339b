#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "CascadeProposals.h"
#include "EdgeProposals.h"

/// Which proposal source found a region.
enum class RegionSource {
    Cascade,  ///< a Haar cascade hit (one or both cascades)
    Edges,    ///< a patch of dense vertical edges of plate proportions
};

/// A candidate plate in a photo.
struct PlateRegion {
    /// Corners in photo coordinates (x, y from the top-left pixel): top-left,
    /// top-right, bottom-right, bottom-left. Already widened by the margins.
    std::array<cv::Point2f, 4> corners{};
    RegionSource source = RegionSource::Edges;
    /// How much the region looks like a row of characters (about 0..3),
    /// raised where a cascade fired; regions come sorted by it.
    double score = 0.0;

    /// The smallest upright box holding the corners, clipped to nothing.
    cv::Rect BoundingBox() const;
};

/// What to look for and how hard. Every field has a cost and a gain noted.
struct DetectorOptions {
    /// The photo is reduced until its longer side is at most this for the
    /// edge source. Larger finds smaller plates in big photos; time grows
    /// with its square. Edges find plates down to 36 working pixels wide.
    int nWorkingLongSide = 1280;
    /// The cascades look at a copy reduced to this longer side; they find
    /// plates down to 60 of its pixels wide (160 photo pixels in a photo of
    /// 1280), smaller ones being left to the edges. Doubling it finds plates
    /// half as wide at four times the cascades' cost, which is already the
    /// larger part of the detector's time.
    int nCascadeLongSide = 480;
    /// Plates narrower or wider than these (photo pixels) are not proposed.
    int nMinPlateWidth = 50;
    int nMaxPlateWidth = 900;
    /// Step between the cascades' scales: smaller finds more, slower.
    double fCascadeScaleStep = 1.2;
    /// Cascade hits that need fewer overlapping windows are dropped: lower
    /// finds more plates and more grilles.
    int nCascadeMinNeighbours = 2;
    /// Run the cascades / the vertical-edge source.
    bool bUseCascades = true;
    bool bUseEdges = true;
    /// Margins added on each side, as a share of the found width and height:
    /// cascade boxes hug the characters and often cut a plate's ends and band.
    float fMarginX = 0.15f;
    float fMarginY = 0.25f;
    /// At most this many regions are returned, best first.
    int nMaxRegions = 12;
};

/// The grey picture, top row first, of a pixel copy (rows bottom first, each
/// pixel 0x00RRGGBB, nWidth x nHeight words). scratch and grey keep their
/// buffers from call to call.
void GreyOfPixelCopy(const std::uint32_t* pPixels, int nWidth, int nHeight, cv::Mat& scratch, cv::Mat& grey);

/// Proposes plate regions in photos. Loading the cascades is slow, so one
/// detector serves many photos; it is not for use by two threads at once.
class PlateDetector {
public:
    /// Default directory of Debian's opencv-data cascades.
    static constexpr const char* kDefaultCascadeDirectory = "/usr/share/opencv4/haarcascades";

    /// Loads both plate cascades from strDirectory (the default when empty).
    /// Until a load succeeds, only the edge source proposes regions.
    CascadeLoad Load(const std::string& strDirectory = {});
    bool HasCascades() const { return m_cascades.IsLoaded(); }

    /// Candidate plates in a photo, best first, at most options.nMaxRegions.
    /// Regions with no dark-light changes inside are dropped. Accepts 8-bit BGR, BGRA
    /// or grey; anything else, or an empty photo, gives no regions.
    std::vector<PlateRegion> FindPlateRegions(const cv::Mat& photo, const DetectorOptions& options = {});
    /// The same for a pixel copy (rows bottom first, each pixel 0x00RRGGBB,
    /// nWidth x nHeight words), as the plate cutter takes it. Corners are
    /// still counted from the top-left pixel.
    std::vector<PlateRegion> FindPlateRegions(const std::uint32_t* pPixels, int nWidth, int nHeight,
                                              const DetectorOptions& options = {});

private:
    std::vector<PlateRegion> FindInGrey(const cv::Mat& grey, const DetectorOptions& options);

    PlateCascades m_cascades;
    EdgeRegionFinder m_edgeFinder;
    cv::Mat m_grey, m_working, m_cascadeWorking;
};
