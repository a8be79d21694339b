#include "CascadeProposals.h"

#include <algorithm>
#include <filesystem>

namespace {

// Two hits are one plate when their boxes overlap this much, or when one
// holds the other's centre: the two cascades frame a plate differently.
constexpr double kSamePlateOverlap = 0.3;

struct Hit {
    cv::Rect2f box;
    double fWeight = 0.0;
    bool bFirst = false, bSecond = false;
};

bool SamePlate(const cv::Rect2f& a, const cv::Rect2f& b) {
    const double fShared = (a & b).area();
    if (fShared <= 0.0) return false;
    const cv::Point2f ca(a.x + a.width / 2, a.y + a.height / 2), cb(b.x + b.width / 2, b.y + b.height / 2);
    // Only similar sizes merge, so a plate's box never swallows the car's grille.
    const double fSizeRatio = std::max(a.width, b.width) / std::max(1.0f, std::min(a.width, b.width));
    return fShared / (a.area() + b.area() - fShared) >= kSamePlateOverlap ||
           (fSizeRatio < 2.0 && (a.contains(cb) || b.contains(ca)));
}

}  // namespace

CascadeLoad PlateCascades::Load(const std::string& strDirectory) {
    namespace fs = std::filesystem;
    m_bLoaded = false;
    std::error_code error;
    if (!fs::is_directory(strDirectory, error)) return CascadeLoad::NoDirectory;
    const fs::path first = fs::path(strDirectory) / kPlateNumberFile;
    const fs::path second = fs::path(strDirectory) / kLicencePlateFile;
    if (!fs::is_regular_file(first, error) || !fs::is_regular_file(second, error)) return CascadeLoad::FileMissing;
    // OpenCV throws on a file that is XML but not a cascade; for us it is unreadable.
    try {
        if (!m_plateNumber.load(first.string()) || !m_licencePlate.load(second.string()))
            return CascadeLoad::FileUnreadable;
    } catch (const cv::Exception&) {
        return CascadeLoad::FileUnreadable;
    }
    m_bLoaded = true;
    return CascadeLoad::Ok;
}

std::vector<Proposal> PlateCascades::Find(const cv::Mat& grey, int nMinWidth, int nMaxWidth, double fScaleStep,
                                          int nMinNeighbours) {
    if (!m_bLoaded || grey.empty()) return {};
    std::vector<Hit> hits;
    const auto run = [&](cv::CascadeClassifier& cascade, bool bFirst) {
        const cv::Size window = cascade.getOriginalWindowSize();
        if (grey.cols < window.width || grey.rows < window.height || nMaxWidth < window.width) return;
        std::vector<cv::Rect> boxes;
        std::vector<int> counts;
        cascade.detectMultiScale(grey, boxes, counts, fScaleStep, nMinNeighbours, 0,
                                 cv::Size(std::max(nMinWidth, window.width), 1), cv::Size(nMaxWidth, nMaxWidth));
        for (size_t i = 0; i < boxes.size(); ++i)
            hits.push_back({cv::Rect2f(boxes[i]), double(counts[i]), bFirst, !bFirst});
    };
    run(m_plateNumber, true);
    run(m_licencePlate, false);

    // Strongest first, so each merged plate keeps its strongest box's shape.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.fWeight > b.fWeight; });
    std::vector<Hit> plates;
    for (const Hit& hit : hits) {
        auto same = std::find_if(plates.begin(), plates.end(), [&](const Hit& p) { return SamePlate(p.box, hit.box); });
        if (same == plates.end()) {
            plates.push_back(hit);
            continue;
        }
        // A wider frame of the same plate keeps its ends: cascade boxes tend to cut them.
        same->box |= hit.box;
        same->fWeight += hit.fWeight;
        same->bFirst = same->bFirst || hit.bFirst;
        same->bSecond = same->bSecond || hit.bSecond;
    }

    std::vector<Proposal> proposals;
    for (const Hit& plate : plates) {
        // Both cascades agreeing is worth more than many windows of one.
        const double fScore = plate.fWeight * ((plate.bFirst && plate.bSecond) ? 2.0 : 1.0);
        const cv::Point2f centre(plate.box.x + plate.box.width / 2, plate.box.y + plate.box.height / 2);
        proposals.push_back({cv::RotatedRect(centre, plate.box.size(), 0.0f), fScore});
    }
    std::sort(proposals.begin(), proposals.end(), [](const Proposal& a, const Proposal& b) { return a.score > b.score; });
    return proposals;
}
