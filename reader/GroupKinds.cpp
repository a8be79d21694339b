#include "GroupKinds.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "CharacterClasses.h"
#include "PlateSyntax.h"

namespace {

// The likeliest class of one kind (digits or letters) in a character's
// outputs, when its output is at least fFloor of the winner's; 0 when none is.
char LikeliestOfKind(const std::vector<float>& out, bool bDigits, float fFloor) {
    float fWinner = 0.0f, fBest = 0.0f;
    char best = 0;
    for (std::size_t k = 0; k < out.size(); ++k) {
        fWinner = std::max(fWinner, out[k]);
        const std::string ch = MlpClassChar(static_cast<int>(k));
        if (ch.size() != 1 || (bDigits ? !IsRegistrationDigit(ch[0]) : !IsRegistrationLetter(ch[0])) || out[k] <= fBest) continue;
        fBest = out[k];
        best = ch[0];
    }
    return best && fBest >= fFloor * fWinner ? best : 0;
}

// Today's registrations of the countries whose one form a length tells:
// L a letter, D a digit, ? either. Vanity plates differ; they are spared by
// the rule that a reading has to fit all but one place already.
struct CountryForm {
    std::string_view code, form;
};
constexpr CountryForm kCountryForms[] = {
    {"BG", "LDDDDLL"},  {"BG", "LLDDDDLL"}, {"DK", "LLDDDDD"}, {"E", "DDDDLLL"},  {"EST", "DDDLLL"},
    {"FIN", "LLLDDD"},  {"GB", "LLDDLLL"},  {"GR", "LLLDDDD"}, {"LT", "LLLDDD"},  {"LV", "LLDDDD"},
    {"M", "LLLDDD"},    {"N", "LLDDDDD"},   {"RO", "LDDLLL"},  {"RO", "L?DDLLL"}, {"S", "LLLDD?"},
    {"TR", "DDL??DD"},
};

// The digit a plate face's narrow 0 or 8 is read as a letter for: D, B.
char DigitTwin(char ch) { return ch == 'D' ? '0' : ch == 'B' ? '8' : 0; }

}  // namespace

void MatchDigitTwinsToGroups(std::string& strReg, const std::vector<int>& groups) {
    if (groups.size() != strReg.size()) return;
    const std::string read = strReg;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const char twin = DigitTwin(read[i]);
        // A letter ending a group may be a group of its own run into it.
        const bool bInside = i > 0 && i + 1 < read.size() && groups[i - 1] == groups[i] && groups[i + 1] == groups[i];
        if (!twin || !bInside) continue;
        const GroupMakeUp group =
            MakeUpOfGroup(read, groups, i, [](char ch) { return IsLookAlike(ch) || DigitTwin(ch) != 0; });
        if (group.nDigits >= 2 && group.nLetters == 0 && group.nOthers == 0) strReg[i] = twin;
    }
}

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
        if (const char better = LikeliestOfKind(outputs[i], bDigits, fFloor)) strReg[i] = better;
    }
}

void MatchKindsToCountry(const std::string& strCode, std::string& strReg, const std::vector<int>& groups,
                         const std::vector<std::vector<float>>& outputs, float fFloor) {
    if (outputs.size() != strReg.size() || groups.size() != strReg.size()) return;
    const auto form = std::find_if(std::begin(kCountryForms), std::end(kCountryForms), [&](const CountryForm& f) {
        return f.code == strCode && f.form.size() == strReg.size();
    });
    if (form == std::end(kCountryForms)) return;
    const std::string read = strReg;
    // A character of the other kind than its place's, look-alikes aside.
    auto misfits = [&](std::size_t i) {
        return form->form[i] != '?' && !IsLookAlike(read[i]) && IsRegistrationDigit(read[i]) != (form->form[i] == 'D');
    };
    // One is a misreading, more a plate of another form.
    std::size_t nMisfits = 0;
    for (std::size_t i = 0; i < read.size(); ++i) nMisfits += misfits(i);
    if (nMisfits > 1) return;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (form->form[i] == '?') continue;
        const bool bDigit = form->form[i] == 'D';
        // A group of two or more of the other kind says more than the form.
        const GroupMakeUp group = MakeUpOfGroup(read, groups, i);
        if (group.nOthers == 0 && (bDigit ? group.nLetters >= 2 && group.nDigits == 0 : group.nDigits >= 2 && group.nLetters == 0))
            continue;
        if (IsLookAlike(read[i])) {
            strReg[i] = LookAlikeAs(read[i], bDigit);
        } else if (misfits(i)) {
            if (const char better = LikeliestOfKind(outputs[i], bDigit, fFloor)) strReg[i] = better;
        }
    }
}
