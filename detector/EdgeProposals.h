#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "Proposal.h"

/// Patches of dense vertical edges with a plate's proportions in grey, for
/// plates nMinWidth..nMaxWidth pixels wide: the strokes of a row of
/// characters, joined by a wide closing. Needs no cascade, so it finds plates
/// of designs the cascades were not trained on. Best first.
std::vector<Proposal> FindEdgeRegions(const cv::Mat& grey, int nMinWidth, int nMaxWidth);
