#include "DirectoryListing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Wildcard match with '*' (any run) and '?' (any one byte), ASCII letters
// compared without case, as the listings of the original platform match.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
    if (pattern == "*.*") return true;
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Orders a run of digits against another by value, without converting
// (the runs may be longer than any integer type).
int CompareDigitRuns(const std::string& a, std::size_t aBegin, std::size_t aEnd,
                     const std::string& b, std::size_t bBegin, std::size_t bEnd) {
    while (aBegin + 1 < aEnd && a[aBegin] == '0') ++aBegin;
    while (bBegin + 1 < bEnd && b[bBegin] == '0') ++bBegin;
    if (aEnd - aBegin != bEnd - bBegin) return aEnd - aBegin < bEnd - bBegin ? -1 : 1;
    for (; aBegin < aEnd; ++aBegin, ++bBegin)
        if (a[aBegin] != b[bBegin]) return a[aBegin] < b[bBegin] ? -1 : 1;
    return 0;
}

// Natural order without the tie-break: names split into digit runs (by value)
// and single other bytes (case folded); a digit run sorts where '0' would.
int NaturalCompare(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t iEnd = i, jEnd = j;
            while (iEnd < a.size() && IsDigit(a[iEnd])) ++iEnd;
            while (jEnd < b.size() && IsDigit(b[jEnd])) ++jEnd;
            if (int nOrder = CompareDigitRuns(a, i, iEnd, b, j, jEnd)) return nOrder;
            i = iEnd;
            j = jEnd;
            continue;
        }
        const auto ca = static_cast<unsigned char>(IsDigit(a[i]) ? '0' : FoldCase(a[i]));
        const auto cb = static_cast<unsigned char>(IsDigit(b[j]) ? '0' : FoldCase(b[j]));
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

std::vector<DirEntry> ListDirectory(const std::string& strDirectory, const std::string& strPattern) {
    std::vector<DirEntry> entries;
    if (strDirectory.empty()) return entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(std::filesystem::path(strDirectory), ec);
    if (ec) return entries;
    const std::string strPrefix = strDirectory.back() == '/' ? strDirectory : strDirectory + '/';
    // An error part-way keeps the entries read so far.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string strName = it->path().filename().string();
        if (!MatchesPattern(strName, strPattern)) continue;
        std::error_code ecKind;
        const bool bDirectory = it->is_directory(ecKind);
        entries.push_back(DirEntry{strName, strPrefix + strName, bDirectory});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& x, const DirEntry& y) { return NaturalLess(x.strName, y.strName); });
    return entries;
}

std::string DirectoryOfPath(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos) return std::string();
    // The root keeps its separator, or "/x.bmp" would lose its directory.
    if (nSlash == 0) return "/";
    return strPath.substr(0, nSlash);
}

std::string LastPathComponent(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

std::string TitleOfName(const std::string& strName) {
    const std::size_t nDot = strName.rfind('.');
    const std::size_t nSlash = strName.rfind('/');
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash)) return strName;
    return strName.substr(0, nDot);
}

bool NaturalLess(const std::string& a, const std::string& b) {
    if (int nOrder = NaturalCompare(a, b)) return nOrder < 0;
    // Names equal in natural order (x1 and X01) still need a fixed order.
    return a < b;
}
