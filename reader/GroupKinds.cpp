#include "GroupKinds.h"

#include <algorithm>
#include <cstddef>

#include "CharacterClasses.h"

namespace {

enum class Kind { Digit, Letter, Other };

Kind KindOf(char ch) {
    if (ch >= '0' && ch <= '9') return Kind::Digit;
    // Code page 1250: the caron letters are the bytes above ASCII here.
    if ((ch >= 'A' && ch <= 'Z') || static_cast<unsigned char>(ch) >= 0x80) return Kind::Letter;
    return Kind::Other;
}

bool IsLookAlike(char ch) { return ch == '0' || ch == 'O' || ch == '1' || ch == 'I'; }

}  // namespace

void MatchKindsToGroups(std::string& strReg, const std::vector<int>& groups,
                        const std::vector<std::vector<float>>& outputs, float fFloor) {
    if (groups.size() != strReg.size() || outputs.size() != strReg.size()) return;
    const std::string read = strReg;  // each group is judged by what was read
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (IsLookAlike(read[i]) || KindOf(read[i]) == Kind::Other) continue;
        int nDigits = 0, nLetters = 0, nOthers = 0;
        for (std::size_t j = 0; j < read.size(); ++j) {
            if (j == i || groups[j] != groups[i] || IsLookAlike(read[j])) continue;
            switch (KindOf(read[j])) {
            case Kind::Digit: ++nDigits; break;
            case Kind::Letter: ++nLetters; break;
            case Kind::Other: ++nOthers; break;
            }
        }
        // One character of a kind beside it may be a group of two kinds (L3 on
        // Slovenian plates); two make the group's kind.
        if (nOthers > 0 || (nDigits > 0) == (nLetters > 0) || nDigits + nLetters < 2) continue;
        const Kind group = nDigits > 0 ? Kind::Digit : Kind::Letter;
        if (KindOf(read[i]) == group) continue;
        const std::vector<float>& out = outputs[i];
        float fWinner = 0.0f, fBest = 0.0f;
        std::string strBest;
        for (std::size_t k = 0; k < out.size(); ++k) {
            fWinner = std::max(fWinner, out[k]);
            const std::string ch = MlpClassChar(static_cast<int>(k));
            if (ch.size() != 1 || KindOf(ch[0]) != group || out[k] <= fBest) continue;
            fBest = out[k];
            strBest = ch;
        }
        if (!strBest.empty() && fBest >= fFloor * fWinner) strReg[i] = strBest[0];
    }
}
