#include "PlateSyntax.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Code page 1250 bytes of the caron letters.
constexpr char kC = '\xC8';  // Č
constexpr char kZ = '\x8E';  // Ž
constexpr char kS = '\x8A';  // Š

constexpr std::array<std::string_view, 41> kCountryCodes = {
    "A",  "AL", "AND", "B",  "BG", "BIH", "CH", "CZ", "D",  "DK", "E",  "EST", "F",   "FIN",
    "FL", "GB", "GR",  "H",  "HR", "I",   "IRL", "IS", "L", "LT", "LV", "M",   "MC",  "MK",
    "N",  "NL", "P",   "PL", "RO", "RSM", "S",  "SK", "SLO", "TR", "V", "YU",  "CD",
};

// Split literals keep a following letter out of the hex escape.
constexpr std::array<std::string_view, 34> kAreaCodes = {
    "BJ", "BM", "\xC8" "K", "DA", "DE", "DJ", "DU", "GS", "IM", "KA", "KC", "KR",
    "KT", "K\x8E", "MA", "NA", "NG", "OG", "OS", "PS", "PU", "P\x8E", "RI", "SB",
    "\x8A" "I", "SK", "ST", "VK", "VT", "VU", "V\x8E", "ZD", "ZG", "\x8E" "U",
};

template <std::size_t N>
bool IsListed(const std::array<std::string_view, N>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Every position rule goes through At: a registration shorter than the
// positions a rule addresses simply has fewer positions to correct.
bool At(const std::string& s, std::size_t pos, char ch) { return pos < s.size() && s[pos] == ch; }

void Set(std::string& s, std::size_t pos, char ch) {
    if (pos < s.size())
        s[pos] = ch;
}

// The recogniser confuses 1 with I and 0 with O; nothing else is swapped.
void LetterPositions(std::string& s, std::size_t first, std::size_t last) {
    for (std::size_t i = first; i <= last && i < s.size(); ++i) s[i] = LookAlikeAs(s[i], false);
}

void DigitPositions(std::string& s, std::size_t first, std::size_t last) {
    for (std::size_t i = first; i <= last && i < s.size(); ++i) s[i] = LookAlikeAs(s[i], true);
}

void CheckCountryCode(std::string& code) {
    const std::size_t n = code.size();
    if (n == 0)
        return;
    // "H" is completed before digits are marked, so "H3" still reads "HR".
    if (n == 2 && code[0] == 'H')
        code[1] = 'R';
    for (char& ch : code)
        if (ch >= '0' && ch <= '9')
            ch = '?';
    if (n == 2 && code[0] == 'N')
        code[1] = 'L';
    if (n == 3 && code[0] == 'B') {
        code[1] = 'I';
        code[2] = 'H';
    }
    if (n == 3 && code[1] == 'I' && code[2] == 'H')
        code[0] = 'B';
    if (n == 3 && code[0] == 'S') {
        code[1] = 'L';
        code[2] = 'O';
    }
    if (n == 3 && code[1] == 'L' && code[2] == 'O')
        code[0] = 'S';
    if (n == 2 && code[0] == 'P')
        code[1] = 'L';
    if (!IsListed(kCountryCodes, code))
        code.assign(n, '?');
}

void CroatianPrefix(std::string& reg) {
    // The only area codes with G second are NG, OG and ZG.
    if (At(reg, 1, 'G')) {
        if (reg[0] == '0')
            reg[0] = 'O';
        else if (reg[0] != 'N' && reg[0] != 'O')
            reg[0] = 'Z';
    }
    if (At(reg, 0, 'Z') && reg.size() > 1 && reg[1] != 'D' && reg[1] != 'G')
        reg[1] = '?';
    if (At(reg, 0, 'S') && reg.size() > 1 && reg[1] != 'T' && reg[1] != 'K' && reg[1] != 'B')
        reg[1] = '?';
}

void CroatianNumber(std::string& reg) {
    const std::size_t n = reg.size();
    DigitPositions(reg, 2, 4);
    if (n == 7)
        LetterPositions(reg, 6, 6);
    else if (n == 8)
        LetterPositions(reg, 7, 7);
    // Croatian plates carry no caron letters after the area code.
    for (std::size_t i = 5; i < n; ++i) {
        if (reg[i] == kZ)
            reg[i] = 'Z';
        else if (reg[i] == kC)
            reg[i] = 'C';
    }
}

bool BeginsWithAreaCode(const std::string& reg) {
    return reg.size() >= 2 && IsListed(kAreaCodes, std::string_view(reg).substr(0, 2));
}

void CheckRegistration(const std::string& code, std::string& reg) {
    const std::size_t n = reg.size();
    if (code == "HR") {
        CroatianPrefix(reg);
        CroatianNumber(reg);
    } else if ((code.empty() || code == "?" || code == "??" || code == "???") && BeginsWithAreaCode(reg)) {
        // Without a usable country code a Croatian area code is trusted as read.
        CroatianNumber(reg);
    } else if (code == "SLO") {
        if (At(reg, 1, 'B'))
            Set(reg, 0, 'M');
        if (n == 7)
            DigitPositions(reg, 3, 4);
    } else if (code == "BIH") {
        DigitPositions(reg, 0, 2);
        LetterPositions(reg, 3, 3);
        DigitPositions(reg, 4, 6);
    } else if (code == "B" && n == 7) {
        // Belgian plates since 2010: a digit, three letters, three digits.
        // The three-and-three rule below would make the leading 1 an I.
        DigitPositions(reg, 0, 0);
        LetterPositions(reg, 1, 3);
        DigitPositions(reg, 4, 6);
    } else if (code == "H" || code == "B") {
        LetterPositions(reg, 0, 2);
        DigitPositions(reg, 3, 5);
    } else if (code == "CZ") {
        if (n == 6) {
            LetterPositions(reg, 0, 1);
            DigitPositions(reg, 2, 5);
        } else if (n == 7) {
            LetterPositions(reg, 0, 2);
            DigitPositions(reg, 3, 6);
        }
    } else if (code == "CH") {
        LetterPositions(reg, 0, 1);
        if (n > 2)
            DigitPositions(reg, 2, n - 1);
    } else if (code == "I") {
        LetterPositions(reg, 0, 1);
        DigitPositions(reg, 2, 4);
        LetterPositions(reg, 5, 6);
    }
}

}  // namespace

void CheckPlateSyntax(std::string& strCode, std::string& strReg) {
    // Work on copies so that passing one string for both stays well defined.
    std::string code = strCode;
    std::string reg = strReg;
    CheckCountryCode(code);
    CheckRegistration(code, reg);
    strCode = code;
    strReg = reg;
}

bool IsLookAlike(char ch) { return ch == '0' || ch == 'O' || ch == '1' || ch == 'I'; }

char LookAlikeAs(char ch, bool bDigit) {
    if (ch == (bDigit ? 'I' : '1')) return bDigit ? '1' : 'I';
    if (ch == (bDigit ? 'O' : '0')) return bDigit ? '0' : 'O';
    return ch;
}

bool IsRegistrationDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool IsRegistrationLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || ch == kC || ch == kS || ch == kZ; }

GroupMakeUp MakeUpOfGroup(const std::string& read, const std::vector<int>& groups, std::size_t i,
                          bool (*pCountsForNoKind)(char)) {
    GroupMakeUp makeUp;
    for (std::size_t j = 0; j < read.size(); ++j) {
        if (j == i || groups[j] != groups[i] || pCountsForNoKind(read[j])) continue;
        if (IsRegistrationDigit(read[j])) ++makeUp.nDigits;
        else if (IsRegistrationLetter(read[j])) ++makeUp.nLetters;
        else ++makeUp.nOthers;
    }
    return makeUp;
}

void MatchLookAlikesToGroups(std::string& strReg, const std::vector<int>& groups) {
    if (groups.size() != strReg.size()) return;
    const std::string read = strReg;  // each group is judged by what was read
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (!IsLookAlike(read[i])) continue;
        const GroupMakeUp group = MakeUpOfGroup(read, groups, i);
        if (group.nOthers > 0 || (group.nDigits > 0 && group.nLetters > 0)) continue;
        // A group of look-alikes only (110, 10) is read as digits when it
        // holds two or more: groups of O and I alone hardly occur on plates.
        const bool bLookAlikesOnly = group.nDigits == 0 && group.nLetters == 0;
        if (bLookAlikesOnly && std::count(groups.begin(), groups.end(), groups[i]) < 2) continue;
        if (group.nLetters > 0) LetterPositions(strReg, i, i);
        else DigitPositions(strReg, i, i);
    }
}

std::span<const std::string_view> CountryCodes() { return kCountryCodes; }
