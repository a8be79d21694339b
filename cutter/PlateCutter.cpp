#include "PlateCutter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "CandidateChoice.h"
#include "PlateCandidate.h"
#include "PlateFinding.h"
#include "PlateStraightening.h"

namespace {

using namespace cutter;

// Pictures are searched at most this large; plates in them stay well readable.
constexpr int kWorkSide = 1024;
// A row that rises or falls more than this many rows per column is levelled.
constexpr double kLevelSlope = 0.02;
constexpr int kLevelledWeight = 3;
// A tight crop whose middle's median luma is below this may hold light
// characters on a dark ground; read turned over, its characters must be
// known this surely on average to be taken.
constexpr double kDarkMiddle = 120.0;
constexpr double kTurnedSure = 0.75;

// A picture at least twice as wide as tall is taken for a tight crop of one plate.
bool IsTightCrop(const cv::Mat& picture) { return picture.cols >= 2 * picture.rows; }

// The picture as the stages see it: BGR, top row first, at most kWorkSide on
// its longer side; fScale is its size over the original's.
cv::Mat WorkPicture(const std::uint32_t* pPixels, int nWidth, int nHeight, double& fScale) {
    // The pixel copy is BGRA bytes in memory, bottom row first.
    const cv::Mat source(nHeight, nWidth, CV_8UC4, const_cast<std::uint32_t*>(pPixels));
    fScale = std::min(1.0, static_cast<double>(kWorkSide) / std::max(nWidth, nHeight));
    cv::Mat reduced;
    if (fScale < 1.0) {
        cv::resize(source, reduced, cv::Size(std::max(1, static_cast<int>(nWidth * fScale)),
                                             std::max(1, static_cast<int>(nHeight * fScale))),
                   0, 0, cv::INTER_AREA);
    } else {
        reduced = source;
    }
    cv::Mat work;
    cv::cvtColor(reduced, work, cv::COLOR_BGRA2BGR);
    cv::flip(work, work, 0);
    return work;
}

// Reads the plate in a work picture into cut, with its corners in the work
// picture's pixels.
CutResult CutWork(const cv::Mat& work, const CharacterScore& score, PlateCut& cut) {
    // Candidates are compared by the picture alone; the reader then splits
    // what blur ran together on the one that wins.
    // A tight crop (twice as wide as tall at least) of a plate photographed
    // at an angle holds a slanted row,
    // which the row's grouping takes for characters of different lines: it
    // is read levelled, and counts as much as the regions found in it, which
    // share its slant.
    const std::optional<RowSlopes> slope = IsTightCrop(work) ? RowSlope(work) : std::nullopt;
    const bool bSlanted = slope && std::max(std::abs(slope->fTop), std::abs(slope->fBottom)) > kLevelSlope;
    std::vector<Candidate> candidates{
        ReadQuad(work, bSlanted ? LevelledWholePicture(work, *slope) : WholePicture(work), 0.0, {})};
    std::vector<int> weights{bSlanted ? kLevelledWeight : 1};
    for (const FoundQuad& found : FindPlateQuads(work)) {
        candidates.push_back(ReadQuad(work, found.quad, kBandRoom, {}));
        weights.push_back(found.nMasks);
    }
    const int nBest = ChooseCandidate(candidates, weights);
    if (nBest < 0) {
        // A bright rectangle alone is no plate; one with the blue band is.
        const bool bBand = std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.bBand; });
        return bBand ? CutResult::NoCharacters : CutResult::NoPlate;
    }
    Candidate best = std::move(candidates[nBest]);
    if (score) best = ReadQuad(work, best.quad, best.fBandRoom, score);
    cut.code = std::move(best.code);
    cut.registration = std::move(best.registration);
    cut.registrationGroups = std::move(best.registrationGroups);
    cut.codeDivisions = std::move(best.codeDivisions);
    for (int i = 0; i < 4; ++i) {
        cut.corners[2 * i] = best.quad.p[i].x;
        cut.corners[2 * i + 1] = best.quad.p[i].y;
        cut.rowCorners[2 * i] = best.row.p[i].x;
        cut.rowCorners[2 * i + 1] = best.row.p[i].y;
    }
    return CutResult::Ok;
}

// Whether a tight crop (its luma) may be of a plate with light characters
// on a dark ground: the middle of the crop, where the ground lies around the
// characters, is mostly dark.
bool DarkMiddle(const cv::Mat& grey) {
    const cv::Mat middle = grey(cv::Rect(grey.cols / 10, grey.rows / 5, grey.cols * 8 / 10, grey.rows * 3 / 5));
    if (middle.empty()) return false;
    long nDark = 0;
    for (int y = 0; y < middle.rows; ++y) {
        const std::uint8_t* pRow = middle.ptr<std::uint8_t>(y);
        for (int x = 0; x < middle.cols; ++x) nDark += pRow[x] < kDarkMiddle;
    }
    return 2 * nDark > static_cast<long>(middle.total());
}

// A luma turned over, in three equal channels: light characters on any
// dark ground become dark ones on a light grey ground.
cv::Mat InvertedLuma(const cv::Mat& grey) {
    cv::Mat inverted = 255 - grey, bgr;
    cv::cvtColor(inverted, bgr, cv::COLOR_GRAY2BGR);
    return bgr;
}

// The mean of the score over a cut's registration.
double MeanScore(const PlateCut& cut, const CharacterScore& score) {
    double fSum = 0.0;
    for (const CutCharacter& c : cut.registration) fSum += score(c);
    return cut.registration.empty() ? 0.0 : fSum / static_cast<double>(cut.registration.size());
}

CutResult Cut(const std::uint32_t* pPixels, int nWidth, int nHeight, const CharacterScore& score, Grounds grounds,
              PlateCut& cut) {
    double fScale = 1.0;
    const cv::Mat work = WorkPicture(pPixels, nWidth, nHeight, fScale);
    if (work.cols < 16 || work.rows < 6) return CutResult::NoPlate;
    CutResult result = CutWork(work, score, cut);
    // A dark crop may hold light characters: read turned over too, and kept
    // where the reader knows its characters better.
    if (score && grounds == Grounds::DarkToo && IsTightCrop(work)) {
        cv::Mat grey;
        cv::cvtColor(work, grey, cv::COLOR_BGR2GRAY);
        PlateCut turned;
        const double fTurned = DarkMiddle(grey) && CutWork(InvertedLuma(grey), score, turned) == CutResult::Ok
                                   ? MeanScore(turned, score)
                                   : 0.0;
        if (fTurned >= kTurnedSure && (result != CutResult::Ok || fTurned > MeanScore(cut, score))) {
            cut = std::move(turned);
            result = CutResult::Ok;
        }
    }
    if (result != CutResult::Ok) return result;
    for (float& f : cut.corners) f = static_cast<float>(f / fScale);
    for (float& f : cut.rowCorners) f = static_cast<float>(f / fScale);
    return result;
}

}  // namespace

CutResult CutPlate(const std::uint32_t* pPixels, int nWidth, int nHeight, PlateCut& cut, const CharacterScore& score,
                   Grounds grounds) {
    if (!pPixels || nWidth <= 0 || nHeight <= 0) return CutResult::NoPicture;
    // OpenCV reports its failures by exceptions; this library reports by result.
    try {
        return Cut(pPixels, nWidth, nHeight, score, grounds, cut);
    } catch (const cv::Exception&) {
        return CutResult::NoPlate;
    } catch (const std::bad_alloc&) {
        return CutResult::NoPlate;
    }
}
