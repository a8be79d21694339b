#include "TextItems.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// Reads the next run of non-blank characters; false at the end of the stream.
bool ReadToken(std::istream& in, std::string& token) {
    token.clear();
    if (!(in >> token)) return false;
    return true;
}

// from_chars accepts no leading '+'; the readers of "%d" and "%f" do.
const char* SkipPlus(const std::string& token) {
    const char* p = token.data();
    if (*p == '+' && token.size() > 1 && p[1] != '-' && p[1] != '+') ++p;
    return p;
}

// For a well-formed decimal that even double cannot hold: true when it is too
// large (it then reads as infinity), false when too small (it reads as zero).
bool IsBeyondLargest(const char* p, const char* last) {
    if (p != last && (*p == '-' || *p == '+')) ++p;
    long long nOrder = 0;  // decimal position of the first significant digit
    bool bSignificant = false;
    bool bFraction = false;
    for (; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            bFraction = true;
        } else if (!bSignificant && *p == '0') {
            if (bFraction) --nOrder;
        } else {
            bSignificant = true;
            if (!bFraction) ++nOrder;
        }
    }
    long long nExponent = 0;
    if (p != last) {
        ++p;
        const bool bNegative = p != last && *p == '-';
        if (p != last && (*p == '-' || *p == '+')) ++p;
        for (; p != last; ++p) nExponent = std::min(nExponent * 10 + (*p - '0'), 1000000LL);
        if (bNegative) nExponent = -nExponent;
    }
    return nOrder + nExponent > 0;
}

// The pattern writer's "%d.%d.%d" token for a pixel neither black nor white:
// a colour, not a number, so it reads as 0 and the items after it stay in place.
bool IsColourToken(const std::string& token) {
    int nGroups = 0;
    size_t nDigits = 0;
    for (char ch : token) {
        if (ch >= '0' && ch <= '9') {
            ++nDigits;
        } else if (ch == '.' && nDigits > 0 && nGroups < 2) {
            ++nGroups;
            nDigits = 0;
        } else {
            return false;
        }
    }
    return nGroups == 2 && nDigits > 0;
}

// Formatted input stops at the first byte after a number that cannot go on
// the item (an editor's Ctrl-Z, a ";comment"): no later item is read.
void StopAfterNumber(std::istream& in) { in.setstate(std::ios::failbit); }

template <typename ReadItem>
bool ReadItems(std::istream& in, float* pValues, int nCount, ReadItem readItem) {
    for (int i = 0; i < nCount; ++i) {
        if (!readItem(in, pValues[i])) {
            std::fill(pValues + i, pValues + nCount, 0.0f);
            return false;
        }
    }
    return true;
}

}  // namespace

ItemStatus ReadIntItem(std::istream& in, int& nValue) {
    std::string token;
    if (!ReadToken(in, token)) return ItemStatus::End;
    const char* first = SkipPlus(token);
    const char* last = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(first, last, nValue);
    if (ec != std::errc() || (ptr != last && IsColourToken(token))) {
        nValue = 0;
        return ItemStatus::Malformed;
    }
    if (ptr != last) StopAfterNumber(in);
    return ItemStatus::Ok;
}

ItemStatus ReadFloatItem(std::istream& in, float& fValue) {
    std::string token;
    if (!ReadToken(in, token)) return ItemStatus::End;
    const char* first = SkipPlus(token);
    const char* last = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(first, last, fValue, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // scanf's "%f" saturates to infinity or flushes to zero; do the same.
        double d = 0.0;
        if (std::from_chars(first, ptr, d, std::chars_format::general).ec == std::errc()) {
            fValue = static_cast<float>(d);
        } else {
            const float fMagnitude = IsBeyondLargest(first, ptr) ? std::numeric_limits<float>::infinity() : 0.0f;
            fValue = *first == '-' ? -fMagnitude : fMagnitude;
        }
    } else if (ec != std::errc()) {
        fValue = 0.0f;
        return ItemStatus::Malformed;
    }
    if (ptr != last) StopAfterNumber(in);
    return ItemStatus::Ok;
}

bool ReadPatternItems(std::istream& in, float* pValues, int nCount) {
    return ReadItems(in, pValues, nCount, [](std::istream& s, float& fValue) {
        int nValue = 0;
        if (ReadIntItem(s, nValue) == ItemStatus::End) return false;
        fValue = static_cast<float>(nValue);
        return true;
    });
}

bool ReadFloatItems(std::istream& in, float* pValues, int nCount) {
    return ReadItems(in, pValues, nCount,
                     [](std::istream& s, float& fValue) { return ReadFloatItem(s, fValue) != ItemStatus::End; });
}

void AppendFixed(std::string& out, double value) {
    char buf[400];  // the longest double in fixed notation has 309 integer digits
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (ec != std::errc()) return;
    out.append(buf, ptr);
}

std::string FormatFixed(double value) {
    std::string s;
    AppendFixed(s, value);
    return s;
}
