#pragma once

// Small measures that the cutter's stages share.

#include <vector>

#include <opencv2/core.hpp>

namespace cutter {

/// Otsu's threshold over the pixels of a single-channel 8-bit picture where
/// mask is set (all when it is empty): halfway between two grey levels, 128
/// when no pixel counts.
double OtsuThreshold(const cv::Mat& grey, const cv::Mat& mask);

/// The middle value, the upper middle one of an even count; 0 for none.
double Median(std::vector<double> values);

/// One 8-connected component of an ink mask.
struct Component {
    cv::Rect box;
    int nArea;   ///< pixels of ink
    int nLabel;  ///< its label in the label picture
};

/// The components of an ink mask (CV_8U, ink not 0), their labels (CV_32S,
/// 0 for no ink) written into labels.
std::vector<Component> Components(const cv::Mat& ink, cv::Mat& labels);

/// Ink of each column of a box in a picture of ink strength (CV_8U, higher
/// is more ink), a full-strength pixel counting 1.
std::vector<double> ColumnInk(const cv::Mat& strength, const cv::Rect& box);

/// The strength of strong ink: the 90th percentile of a picture of ink
/// strength over the pixels where mask is set (all when it is empty), which
/// must not be none.
double StrongInk(const cv::Mat& strength, const cv::Mat& mask);

}  // namespace cutter
