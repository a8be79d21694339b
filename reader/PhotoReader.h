#pragma once

// Reading the plates of a photo: a tight crop of a plate is read as it
// stands; in a photo of whole cars the detector proposes regions, each is
// cut and read, and those that read as plates are kept, best first.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "PlateCutter.h"
#include "PlateDetector.h"
#include "PlateReader.h"
#include "mlp.h"

/// One reading of a plate and how likely the network finds it, 0 to 1.
struct PlateAlternative {
    std::string strRegistration;  ///< code page 1250 bytes
    double fProbability = 0.0;
};

/// A plate found in a photo.
struct FoundPlate {
    PlateCut cut;  ///< corners in photo coordinates
    PlateReading reading;
    /// The product of the network's shares (each character's output over
    /// the sum of its outputs) for the characters of the registration as
    /// read: how sure the reading is.
    double fConfidence = 0.0;
    /// The per-character geometric mean of the same shares, which compares
    /// readings of different lengths.
    double fCharacterConfidence = 0.0;
    /// Each registration character's shares, class by class.
    std::vector<std::vector<double>> shares;
};

/// The nCount most likely registrations of a found plate by the network's
/// shares of each character, most likely first.
std::vector<PlateAlternative> PlateAlternatives(const FoundPlate& plate, int nCount);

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
inline constexpr double kPlateCharacterConfidence = 0.35;
