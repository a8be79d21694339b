#pragma once

// Reading the plates of a photo: a tight crop of a plate is read as it
// stands; in a photo of whole cars the detector proposes regions, each is
// cut and read, and those that read as plates are kept, best first.

#include <cstdint>
#include <string>
#include <vector>

#include "FoundPlate.h"
#include "PlateCutter.h"
#include "PlateDetector.h"
#include "mlp.h"

/// What a picture holds: its plates, best first, and CutResult::Ok when
/// there is any; otherwise why there is none (NoCharacters: a plate's band
/// without characters, in a crop).
struct PhotoReading {
    CutResult result = CutResult::NoPlate;
    std::vector<FoundPlate> plates;
};

/// Reads photos with one network and one detector, loaded once for many photos.
class PhotoReader {
public:
    /// Reads with mlp through pPatternBuf (nBufLen entries), as the plate
    /// commands feed a picture. Regions come from the detector's edges.
    PhotoReader(CMlp& mlp, int* pPatternBuf, int nBufLen);

    /// The plates in a picture (rows bottom first, 0x00RRGGBB), best first:
    /// every region read as 4 to 10 characters the network knows well
    /// enough, overlapping ones once. A picture at least twice as wide as
    /// tall is taken for a crop of one plate and read as a whole, as
    /// ReadPlateFromPixels reads it.
    PhotoReading ReadPlates(const std::uint32_t* pPixels, int nWidth, int nHeight, bool bSyntaxCheck);

private:
    // Reads one region (a box of the picture) into found; false when it holds no plate.
    bool ReadRegion(const std::uint32_t* pPixels, int nWidth, int nHeight, const cv::Rect& region, bool bSyntaxCheck,
                    FoundPlate& found);
    // Each character's shares of the network's outputs, class by class.
    std::vector<std::vector<double>> Shares(const std::vector<CutCharacter>& characters);

    CMlp& m_mlp;
    int* m_pPatternBuf;
    int m_nBufLen;
    PlateDetector m_detector;
    std::vector<std::uint32_t> m_crop;
    cv::Mat m_greyScratch, m_grey;  // the photo in grey, for the detector and the text-line look
};

/// The share at or above which a reading counts as a plate.
inline constexpr double kPlateCharacterConfidence = 0.5;
