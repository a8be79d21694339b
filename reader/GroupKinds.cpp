#include "GroupKinds.h"

#include <algorithm>
#include <cstddef>

#include "CharacterClasses.h"
#include "PlateSyntax.h"

void MatchKindsToGroups(std::string& strReg, const std::vector<int>& groups,
                        const std::vector<std::vector<float>>& outputs, float fFloor) {
    if (groups.size() != strReg.size() || outputs.size() != strReg.size()) return;
    const std::string read = strReg;  // each group is judged by what was read
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (IsLookAlike(read[i]) || !(IsRegistrationDigit(read[i]) || IsRegistrationLetter(read[i]))) continue;
        const GroupMakeUp group = MakeUpOfGroup(read, groups, i);
        // One character of a kind beside it may be a group of two kinds (L3 on
        // Slovenian plates); two make the group's kind.
        if (group.nOthers > 0 || (group.nDigits > 0) == (group.nLetters > 0) || group.nDigits + group.nLetters < 2)
            continue;
        const bool bDigits = group.nDigits > 0;
        if (IsRegistrationDigit(read[i]) == bDigits) continue;
        const std::vector<float>& out = outputs[i];
        float fWinner = 0.0f, fBest = 0.0f;
        std::string strBest;
        for (std::size_t k = 0; k < out.size(); ++k) {
            fWinner = std::max(fWinner, out[k]);
            const std::string ch = MlpClassChar(static_cast<int>(k));
            if (ch.size() != 1 || (bDigits ? !IsRegistrationDigit(ch[0]) : !IsRegistrationLetter(ch[0])) || out[k] <= fBest) continue;
            fBest = out[k];
            strBest = ch;
        }
        if (!strBest.empty() && fBest >= fFloor * fWinner) strReg[i] = strBest[0];
    }
}
