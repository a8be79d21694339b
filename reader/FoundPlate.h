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
    /// read: how sure the reading is.
    double fConfidence = 0.0;
    /// The per-character geometric mean of the network's winning shares,
    /// before the syntax check reads a character otherwise: how plainly the
    /// row reads as characters, comparable across lengths.
    double fCharacterConfidence = 0.0;
    /// Each registration character's shares, class by class.
    std::vector<std::vector<double>> shares;
};

/// Keeps shares (one row per registration character) with plate and sets
/// its two confidences from them.
void JudgeReading(std::vector<std::vector<double>> shares, FoundPlate& plate);

/// The nCount most likely registrations of a found plate by the network's
/// shares of each character, most likely first.
std::vector<PlateAlternative> PlateAlternatives(const FoundPlate& plate, int nCount);
