#include <random>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "LineOpening.h"

namespace {

// Random ink, in runs of every length, touching the sides too: the run-wise
// opening must give OpenCV's own, pixel for pixel, for odd and even lines.
TEST(OpenByLine, GivesWhatOpenCvsOpeningByTheSameLineGives) {
    std::mt19937 random(7);
    for (const int nLength : {1, 2, 3, 8, 17, 96}) {
        for (const double fInk : {0.3, 0.8, 0.97}) {
            cv::Mat binary(40, 150, CV_8U);
            std::bernoulli_distribution ink(fInk);
            for (int y = 0; y < binary.rows; ++y)
                for (int x = 0; x < binary.cols; ++x) binary.at<std::uint8_t>(y, x) = ink(random) ? 255 : 0;
            binary.row(0).setTo(255);  // a run across the whole picture
            cv::Mat expected;
            cv::morphologyEx(binary, expected, cv::MORPH_OPEN,
                             cv::getStructuringElement(cv::MORPH_RECT, cv::Size(nLength, 1)));
            const cv::Mat opened = OpenByLine(binary, nLength);
            EXPECT_EQ(0, cv::countNonZero(opened != expected)) << "line " << nLength << ", ink " << fInk;
        }
    }
}

}  // namespace
