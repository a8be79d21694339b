#include "PlateReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "CharacterClasses.h"
#include "GroupKinds.h"
#include "PlateSyntax.h"

std::string ClassifyCutCharacter(CMlp& mlp, const CutCharacter& character, int* pPatternBuf, int nBufLen) {
    const int nCopied = std::min(nBufLen, static_cast<int>(character.size()));
    std::copy_n(character.begin(), nCopied, pPatternBuf);
    int nCursor = 0;
    return mlp.ClassifyPattern(pPatternBuf, nBufLen, nCursor);
}

CharacterScore CutCharacterScore(CMlp& mlp, int* pPatternBuf, int nBufLen) {
    return [&mlp, pPatternBuf, nBufLen](const CutCharacter& character) {
        return ClassifyCutCharacter(mlp, character, pPatternBuf, nBufLen) == "?"
                   ? 0.0
                   : static_cast<double>(mlp.WinnerOutput());
    };
}

namespace {

// The output layer of the network's last classification.
std::vector<float> OutputsOf(const CMlp& mlp) {
    std::vector<float> out(mlp.LayerCount() < 2 ? 0 : mlp.LayerSize(mlp.LayerCount() - 1));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = mlp.Output(static_cast<int>(i));
    return out;
}

struct FavouredCode {
    std::string strCode;     // the listed code as long as the letters, empty when none is
    double fMeanLog;         // the mean log of its letters' outputs
    std::string strLetters;  // the letters read one by one
};

// The listed code as long as the letters whose outputs have the largest product.
FavouredCode Favoured(CMlp& mlp, const std::vector<CutCharacter>& letters, int* pPatternBuf, int nBufLen) {
    std::string strLetters;
    std::vector<std::vector<float>> outputs;
    for (const CutCharacter& c : letters) {
        strLetters += ClassifyCutCharacter(mlp, c, pPatternBuf, nBufLen);
        outputs.push_back(OutputsOf(mlp));
    }
    std::string strBest;
    double fBest = -std::numeric_limits<double>::infinity();
    for (std::string_view listed : CountryCodes()) {
        if (listed.size() != outputs.size()) continue;
        double fLog = 0;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const int nClass = MlpClassIndex(listed[i]);
            const bool bOutput = nClass >= 0 && nClass < static_cast<int>(outputs[i].size());
            fLog += std::log(std::max(1e-6, bOutput ? static_cast<double>(outputs[i][nClass]) : 0.0));
        }
        if (fLog > fBest) {
            fBest = fLog;
            strBest = listed;
        }
    }
    return {strBest, strBest.empty() ? fBest : fBest / static_cast<double>(strBest.size()), strLetters};
}

// ReadCountryCode, with the letters of the division it settles on read one by one.
FavouredCode SettleCountryCode(CMlp& mlp, PlateCut& cut, int* pPatternBuf, int nBufLen) {
    // A network that the buffer cannot feed answers nothing.
    if (cut.code.empty() || mlp.LayerCount() < 2 || mlp.LayerSize(0) > nBufLen) {
        std::string strLetters;
        for (const CutCharacter& c : cut.code) strLetters += ClassifyCutCharacter(mlp, c, pPatternBuf, nBufLen);
        return {{}, 0.0, strLetters};
    }
    FavouredCode best = Favoured(mlp, cut.code, pPatternBuf, nBufLen);
    const std::vector<CutCharacter>* pBest = &cut.code;
    for (const std::vector<CutCharacter>& division : cut.codeDivisions) {
        if (division.size() == cut.code.size()) continue;
        FavouredCode code = Favoured(mlp, division, pPatternBuf, nBufLen);
        if (!code.strCode.empty() && (best.strCode.empty() || code.fMeanLog > best.fMeanLog)) {
            best = std::move(code);
            pBest = &division;
        }
    }
    if (pBest != &cut.code) cut.code = *pBest;
    return best;
}

}  // namespace

std::string ReadCountryCode(CMlp& mlp, PlateCut& cut, int* pPatternBuf, int nBufLen) {
    return SettleCountryCode(mlp, cut, pPatternBuf, nBufLen).strCode;
}

PlateReading ReadCutPlate(CMlp& mlp, PlateCut& cut, bool bSyntaxCheck, int* pPatternBuf, int nBufLen) {
    // The band's letters of a camera picture are a few pixels tall: how many
    // there are is settled by the listed code the network favours, and with
    // the syntax check they are read as that code, not letter by letter.
    FavouredCode code = SettleCountryCode(mlp, cut, pPatternBuf, nBufLen);
    PlateReading reading;
    reading.strCode = std::move(code.strLetters);
    std::vector<std::vector<float>> outputs;
    for (const CutCharacter& c : cut.registration) {
        reading.strRegistration += ClassifyCutCharacter(mlp, c, pPatternBuf, nBufLen);
        if (bSyntaxCheck) outputs.push_back(OutputsOf(mlp));
    }
    if (bSyntaxCheck) {
        if (!code.strCode.empty()) reading.strCode = code.strCode;
        // A picture shows where the registration's groups part, which the
        // character pictures of a plate directory do not.
        MatchDigitTwinsToGroups(reading.strRegistration, cut.registrationGroups);
        MatchKindsToGroups(reading.strRegistration, cut.registrationGroups, outputs);
        MatchLookAlikesToGroups(reading.strRegistration, cut.registrationGroups);
        MatchKindsToCountry(reading.strCode, reading.strRegistration, cut.registrationGroups, outputs);
        CheckPlateSyntax(reading.strCode, reading.strRegistration);
    }
    return reading;
}

CutResult ReadPlateFromPixels(CMlp& mlp, const std::uint32_t* pPixels, int nWidth, int nHeight, bool bSyntaxCheck,
                              int* pPatternBuf, int nBufLen, PlateCut& cut, PlateReading& reading, Grounds grounds) {
    PlateCut cutNow;
    const CutResult result =
        CutPlate(pPixels, nWidth, nHeight, cutNow, CutCharacterScore(mlp, pPatternBuf, nBufLen), grounds);
    if (result != CutResult::Ok) return result;
    reading = ReadCutPlate(mlp, cutNow, bSyntaxCheck, pPatternBuf, nBufLen);
    cut = std::move(cutNow);
    return result;
}
