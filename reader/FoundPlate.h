#pragma once

// A plate read in a photo, how sure the network is of it, and the readings
// it would give next.

#include <string>
#include <vector>

#include "PlateCutter.h"
#include "PlateReader.h"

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
    /// read, times kUnconfirmedReading where no country code was read: how
    /// sure the reading is.
    double fConfidence = 0.0;
    /// The per-character geometric mean of the network's winning shares,
    /// before the syntax check reads a character otherwise: how plainly the
    /// row reads as characters, comparable across lengths.
    double fCharacterConfidence = 0.0;
    /// Each registration character's shares, class by class.
    std::vector<std::vector<double>> shares;
};

/// A reading without a country code has no country whose forms confirm it,
/// and it is right less often than the network's shares say: of the real
/// crops and photos tuned on, read with the syntax check, 11 of 20 such
/// readings whose shares gave 0.95 or more were right, and all 37 read with
/// a code. Its confidence is this share of its characters' odds.
inline constexpr double kUnconfirmedReading = 0.9;

/// Keeps shares (one row per registration character) with plate and sets
/// its two confidences from them.
void JudgeReading(std::vector<std::vector<double>> shares, FoundPlate& plate);

/// The nCount most likely registrations of a found plate by the network's
/// shares of each character, most likely first, their odds counted as the
/// plate's confidence is.
std::vector<PlateAlternative> PlateAlternatives(const FoundPlate& plate, int nCount);
