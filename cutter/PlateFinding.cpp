#include "PlateFinding.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "CutterHelpers.h"

namespace cutter {

namespace {

// EU plates are 520 x 110 mm; the ground alone, right of the band, about 4.3:1.
constexpr double kMinAspect = 1.6;
constexpr double kMaxAspect = 8.0;

// The corners of four points in the order of a Quad.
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

// Several masks find nearly the same plate: it is kept once and counts once
// for each mask that found it.
std::vector<FoundQuad> Distinct(const std::vector<Quad>& quads) {
    std::vector<FoundQuad> distinct;
    for (const Quad& q : quads) {
        const double fNear = std::max(1.0, 0.02 * Distance(q.p[0], q.p[3]));
        auto same = [&](const FoundQuad& d) {
            for (int i = 0; i < 4; ++i)
                if (Distance(q.p[i], d.quad.p[i]) > fNear) return false;
            return true;
        };
        const auto found = std::find_if(distinct.begin(), distinct.end(), same);
        if (found != distinct.end()) {
            ++found->nMasks;
            continue;
        }
        distinct.push_back({q, 1});
    }
    return distinct;
}

}  // namespace

double Distance(cv::Point2f a, cv::Point2f b) { return std::hypot(a.x - b.x, a.y - b.y); }

Quad WholePicture(const cv::Mat& picture) {
    const float fRight = static_cast<float>(picture.cols - 1), fBottom = static_cast<float>(picture.rows - 1);
    return Quad{{{{0, 0}, {fRight, 0}, {fRight, fBottom}, {0, fBottom}}}};
}

std::vector<FoundQuad> FindPlateQuads(const cv::Mat& picture) {
    std::vector<cv::Mat> channels;
    cv::split(picture, channels);
    cv::Mat value;
    cv::max(channels[0], channels[1], value);
    cv::max(value, channels[2], value);

    // The plate's ground is brighter than what holds it: look for it
    // globally and against the neighbourhood, since light may be uneven.
    std::vector<Quad> quads;
    const double fMinArea = 0.004 * picture.total();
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
    const int nBlock = std::max(3, std::min(picture.cols, picture.rows) / 3 | 1);
    for (const cv::Mat* pBright : {&value, &low}) {
        const double fOtsu = OtsuThreshold(*pBright, cv::Mat());
        addMask(*pBright > fOtsu);
        addMask(*pBright > (fOtsu + 255.0) / 2);
        cv::Mat local;
        cv::adaptiveThreshold(*pBright, local, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, nBlock, -8);
        addMask(local);
    }
    return Distinct(quads);
}

}  // namespace cutter
