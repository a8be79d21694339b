#include "PhotoReader.h"

#include <algorithm>

#include "CharacterClasses.h"
#include "PlaceChoice.h"
#include "PlateOutline.h"
#include "TextLines.h"

namespace {

// Raises of a reading's rank among the readings of a photo.
constexpr double kWholePictureBonus = 0.1;
constexpr double kBandBonus = 0.1;
// A plate found in the whole picture that covers this share of it is the
// scene, not a plate: it gets no raise.
constexpr double kMostOfThePhoto = 0.5;
// How many characters a plate's registration has.
constexpr std::size_t kFewestCharacters = 4;
constexpr std::size_t kMostCharacters = 10;
// A plate narrower than this (in the photo's pixels) holds no characters
// the network can read: a mark of a grille or a lamp read as four. The
// narrowest plate read in real car photos was 47 pixels wide.
constexpr float kNarrowestPlate = 45.0f;
// Share of a detector's box added on each side before it is cut.
constexpr double kRegionWidening = 0.3;

}  // namespace

PhotoReader::PhotoReader(CMlp& mlp, int* pPatternBuf, int nBufLen)
    : m_mlp(mlp), m_pPatternBuf(pPatternBuf), m_nBufLen(nBufLen) {}

std::vector<std::vector<double>> PhotoReader::Shares(const std::vector<CutCharacter>& characters) {
    std::vector<std::vector<double>> shares;
    const int nOutput = m_mlp.LayerCount() - 1;
    const int nClasses = nOutput > 0 ? std::min(kMlpClassCount, m_mlp.LayerSize(nOutput)) : 0;
    for (const CutCharacter& c : characters) {
        ClassifyCutCharacter(m_mlp, c, m_pPatternBuf, m_nBufLen);
        std::vector<double>& share = shares.emplace_back(nClasses, 0.0);
        double fSum = 0.0;
        for (int i = 0; i < nClasses; ++i) fSum += share[i] = std::max(0.0f, m_mlp.Output(i));
        if (fSum > 0)
            for (double& f : share) f /= fSum;
    }
    return shares;
}

bool PhotoReader::ReadRegion(const std::uint32_t* pPixels, int nWidth, int nHeight, const cv::Rect& region,
                             bool bSyntaxCheck, FoundPlate& found) {
    const cv::Rect box = region & cv::Rect(0, 0, nWidth, nHeight);
    if (box.width < 16 || box.height < 6) return false;
    // The pixel copy runs bottom row first, the box counts from the top. The
    // whole picture is read where it lies: copying a large photo costs more
    // than cutting it.
    const std::uint32_t* pRegion = pPixels;
    if (box.width != nWidth || box.height != nHeight) {
        m_crop.resize(static_cast<std::size_t>(box.width) * box.height);
        for (int y = 0; y < box.height; ++y) {
            const std::uint32_t* pRow = pPixels + static_cast<std::size_t>(nHeight - 1 - (box.y + y)) * nWidth + box.x;
            std::copy_n(pRow, box.width, m_crop.data() + static_cast<std::size_t>(box.height - 1 - y) * box.width);
        }
        pRegion = m_crop.data();
    }
    // Regions of a photo are many and often dark around a light plate:
    // turning each over would double the photo's time for few plates.
    if (ReadPlateFromPixels(m_mlp, pRegion, box.width, box.height, bSyntaxCheck, m_pPatternBuf, m_nBufLen,
                            found.cut, found.reading, Grounds::LightOnly) != CutResult::Ok)
        return false;
    const std::size_t n = found.reading.strRegistration.size();
    if (n < kFewestCharacters || n > kMostCharacters) return false;
    // The bars of a grille or a fence read as a row of Is and 1s.
    const std::string& strReg = found.reading.strRegistration;
    if (std::all_of(strReg.begin(), strReg.end(), [](char ch) { return ch == 'I' || ch == '1'; })) return false;
    for (int i = 0; i < 4; ++i) {
        found.cut.corners[2 * i] += static_cast<float>(box.x);
        found.cut.corners[2 * i + 1] += static_cast<float>(box.y);
        found.cut.rowCorners[2 * i] += static_cast<float>(box.x);
        found.cut.rowCorners[2 * i + 1] += static_cast<float>(box.y);
    }
    // Where the cutter found no ground of the plate's own in the region, the
    // plate is told by its characters.
    OutlineByRow(found.cut);
    if (BoundsOf(found.cut.corners).width < kNarrowestPlate) return false;
    // Shares run the network over every character again: not for a region
    // already refused.
    JudgeReading(Shares(found.cut.registration), found);
    return found.fCharacterConfidence >= kPlateCharacterConfidence;
}

PhotoReading PhotoReader::ReadPlates(const std::uint32_t* pPixels, int nWidth, int nHeight, bool bSyntaxCheck) {
    PhotoReading photo;
    if (!pPixels || nWidth <= 0 || nHeight <= 0) {
        photo.result = CutResult::NoPicture;
        return photo;
    }
    if (nWidth >= 2 * nHeight) {
        // A crop of one plate: read whole, whatever it reads as.
        FoundPlate found;
        photo.result = ReadPlateFromPixels(m_mlp, pPixels, nWidth, nHeight, bSyntaxCheck, m_pPatternBuf, m_nBufLen,
                                           found.cut, found.reading);
        if (photo.result == CutResult::Ok) {
            JudgeReading(Shares(found.cut.registration), found);
            photo.plates.push_back(std::move(found));
        }
        return photo;
    }
    std::vector<cv::Rect> regions{cv::Rect(0, 0, nWidth, nHeight)}, tight;
    // A detector's box may hold one group of the characters only; the
    // cutter finds the plate's own ground in a wider one.
    // Debian's plate cascades, trained on Russian plates, found no plate here
    // that the edges did not, at a third of the photo's time: edges alone.
    DetectorOptions options;
    options.bUseCascades = false;
    GreyOfPixelCopy(pPixels, nWidth, nHeight, m_greyScratch, m_grey);
    for (const PlateRegion& region : m_detector.FindPlateRegions(m_grey, options)) {
        const cv::Rect box = region.BoundingBox();
        const int nWider = static_cast<int>(kRegionWidening * box.width), nTaller = static_cast<int>(kRegionWidening * box.height);
        regions.push_back(cv::Rect(box.x - nWider, box.y - nTaller, box.width + 2 * nWider, box.height + 2 * nTaller));
        tight.push_back(box);
    }
    std::vector<RankedReading> read;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        FoundPlate found;
        const bool bPlate = ReadRegion(pPixels, nWidth, nHeight, regions[i], bSyntaxCheck, found);
        // The detector's own box frames the characters closer: where the
        // widened box shows no plate ground of its own, they may be too small
        // a part of it to be taken for a row; and a row taller than the
        // detector's box is what stands around the plate (a grille, a
        // holder) read as characters.
        const bool bCloser = i > 0 && (bPlate ? BoundsOf(found.cut.rowCorners).height > tight[i - 1].height
                                              : found.reading.strRegistration.size() < kFewestCharacters);
        FoundPlate closer;
        if (bCloser && ReadRegion(pPixels, nWidth, nHeight, tight[i - 1], bSyntaxCheck, closer))
            found = std::move(closer);
        else if (!bPlate)
            continue;
        // The whole picture is searched for the plate's own ground, which
        // frames it better than a detector's box; a band confirms a plate.
        // Not where the plate found is the scene itself, most of the photo.
        const bool bFramed = i == 0 && QuadArea(found.cut.corners) < kMostOfThePhoto * nWidth * nHeight;
        const double fRank = found.fCharacterConfidence + (bFramed ? kWholePictureBonus : 0.0) +
                             (found.reading.strCode.empty() ? 0.0 : kBandBonus);
        read.push_back({fRank, std::move(found)});
    }
    // A page of text reads as surely as a plate, a line at a time. A row
    // outlined by itself had no plate's ground of its own around it.
    photo.plates = ChoosePlates(std::move(read), [&](const FoundPlate& found) {
        const bool bOnOpenGround = found.cut.corners == PlateAroundRow(found.cut.rowCorners);
        return !RowAmongTextLines(m_grey, found.cut.rowCorners, bOnOpenGround);
    });
    photo.result = photo.plates.empty() ? CutResult::NoPlate : CutResult::Ok;
    return photo;
}

