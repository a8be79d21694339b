#include "CandidateChoice.h"

#include <algorithm>
#include <cmath>

#include "PlateStraightening.h"

namespace cutter {

// Characters fill about two thirds of a plate's height.
double RowFit(double fGlyphRows, std::size_t nGlyphs) {
    return nGlyphs == 0 ? 0.0 : std::max(0.0, 1.0 - std::abs(fGlyphRows / nGlyphs / kPlateRows - 0.68) / 0.68);
}

// Plates carry 4 to 10 characters; a band with letters confirms a plate.
double ReadingScore(int nCharacters, int nCut, bool bBandLetters, bool bBand, double fFit) {
    const int n = nCharacters;
    return (n >= 4 && n <= 10 ? 10.0 : n * 0.5) - 0.3 * nCut + (bBandLetters ? 2.0 : 0.0) + (bBand ? 1.0 : 0.0) + fFit;
}

// Several masks find nearly the same plate; among the good readings the
// character counts most of them agree on win, then the best score.
int ChooseCandidate(const std::vector<Candidate>& candidates, const std::vector<int>& weights) {
    double fTop = -1.0;
    for (const Candidate& c : candidates) fTop = std::max(fTop, c.fScore);
    auto agreeing = [&](const Candidate& a) {
        long nVotes = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const Candidate& b = candidates[i];
            if (b.fScore >= fTop - 1.0 && b.code.size() == a.code.size() && b.registration.size() == a.registration.size())
                nVotes += weights[i];
        }
        return nVotes;
    };
    long nBestVotes = -1;
    std::size_t nBest = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        if (c.fScore < fTop - 1.0) continue;
        const long nVotes = agreeing(c);
        if (nVotes > nBestVotes || (nVotes == nBestVotes && c.fScore > candidates[nBest].fScore)) {
            nBestVotes = nVotes;
            nBest = i;
        }
    }
    if (nBestVotes < 0) return -1;
    const Candidate& best = candidates[nBest];
    // A few marks are no plate unless the band says it is one.
    if (best.fScore < 0 || (best.registration.size() < 4 && !best.bBand)) return -1;
    if (best.registration.empty() && best.code.empty()) return -1;
    return static_cast<int>(nBest);
}

}  // namespace cutter
