/*
 * Scores a plate's reading from the network's per-character class shares. JudgeReading stores the
 * shares on the plate and derives both confidences. PlateAlternatives searches those stored
 * shares, returning nothing until some are stored. Both scale by 0.9 when no country code was
 * read.
 */
#include "FoundPlate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "CharacterClasses.h"

namespace {

double Confirmation(const FoundPlate& plate) { return plate.reading.strCode.empty() ? kUnconfirmedReading : 1.0; }

}  // namespace

void JudgeReading(std::vector<std::vector<double>> shares, FoundPlate& plate) {
    plate.shares = std::move(shares);
    const std::vector<std::vector<double>>& kept = plate.shares;
    const std::string& strReg = plate.reading.strRegistration;
    double fLog = 0.0, fWinnersLog = 0.0;
    for (std::size_t i = 0; i < strReg.size(); ++i) {
        const bool bKept = i < kept.size() && !kept[i].empty();
        const int nClass = MlpClassIndex(strReg[i]);
        // A character with no row, or whose class falls outside its row, counts as share 0. That
        // share is floored to 1e-12 so the log stays finite, which drives the product near zero.
        const double fShare = bKept && nClass >= 0 && nClass < static_cast<int>(kept[i].size()) ? kept[i][nClass] : 0.0;
        const double fWinner = bKept ? *std::max_element(kept[i].begin(), kept[i].end()) : 0.0;
        fLog += std::log(std::max(fShare, 1e-12));
        fWinnersLog += std::log(std::max(fWinner, 1e-12));
    }
    plate.fConfidence = strReg.empty() ? 0.0 : std::exp(fLog) * Confirmation(plate);
    // Winners 0.9 and 0.4 give exp((ln 0.9 + ln 0.4) / 2) = 0.6.
    plate.fCharacterConfidence = strReg.empty() ? 0.0 : std::exp(fWinnersLog / static_cast<double>(strReg.size()));
}

std::vector<PlateAlternative> PlateAlternatives(const FoundPlate& plate, int nCount) {
    std::vector<PlateAlternative> alternatives;
    if (nCount <= 0) return alternatives;
    const std::vector<std::vector<double>>& shares = plate.shares;
    // Beam search: the nCount best prefixes, character by character.
    std::vector<PlateAlternative> beam{{"", Confirmation(plate)}};
    for (const std::vector<double>& share : shares) {
        std::vector<PlateAlternative> next;
        for (const PlateAlternative& prefix : beam)
            for (std::size_t k = 0; k < share.size(); ++k)
                if (share[k] > 0) next.push_back({prefix.strRegistration + MlpClassChar(static_cast<int>(k)), prefix.fProbability * share[k]});
        const std::size_t nKeep = std::min(next.size(), static_cast<std::size_t>(nCount));
        std::partial_sort(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(nKeep), next.end(),
                          [](const PlateAlternative& a, const PlateAlternative& b) { return a.fProbability > b.fProbability; });
        next.resize(nKeep);
        beam = std::move(next);
    }
    if (shares.empty()) return alternatives;
    return beam;
}
