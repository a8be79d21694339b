#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "Proposal.h"

/// How much box in grey looks like a row of characters: dark-light changes
/// across its middle rows and the density of its vertical edges. 0 for a
/// flat or grainy patch; about 1.5 for a sharp plate.
double RowOfCharactersScore(const cv::Mat& grey, const cv::Rect& box);

/// Finds patches of dense vertical edges with a plate's proportions: the
/// strokes of a row of dark characters, joined by a wide closing. Needs no
/// cascade, so it finds plates of designs the cascades were not trained on.
/// Keeps its images between photos: fresh large buffers cost more than the
/// filtering itself.
class EdgeRegionFinder {
public:
    /// Regions in grey (8-bit, one channel) for plates nMinWidth..nMaxWidth
    /// pixels wide, best first.
    std::vector<Proposal> Find(const cv::Mat& grey, int nMinWidth, int nMaxWidth);

private:
    /// level is grey reduced by fScale; each block found is scored in grey
    /// itself, since reducing blurs a small plate's strokes into its ground.
    void FindAtLevel(const cv::Mat& grey, const cv::Mat& level, double fScale, int nMinWidth, int nMaxWidth,
                     std::vector<Proposal>& found);
    /// Blocks of m_strong, the edges above a threshold.
    void FindBlocks(const cv::Mat& grey, const cv::Mat& level, double fScale, int nMinWidth, int nMaxWidth,
                    std::vector<Proposal>& found);

    std::vector<cv::Mat> m_levels;
    cv::Mat m_dark, m_signedEdges, m_edges, m_strong;
    std::vector<std::vector<cv::Point>> m_contours;
};
