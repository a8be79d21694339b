/*
 * Supports the fuzz harnesses with an aborting invariant check, NUL splitting, a per-process
 * scratch directory and a model of how the readers split text into items. ScratchPath creates the
 * directory on its first call and registers its removal at exit. WriteScratch and ReadWhole take
 * paths from it. ExpectedItems walks the text word by word with sscanf in the C locale, and it
 * tracks whether the last number ran straight into further bytes, because that decides whether a
 * failed match skips a word or ends reading.
 */
#include "FuzzSupport.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <sstream>
#include <unistd.h>

namespace fuzz {

void Check(bool bHolds, const char* szWhat, const char* szFile, int nLine) {
    // Aborting instead of returning makes libFuzzer keep the input as a crash.
    if (bHolds) return;
    std::fprintf(stderr, "%s:%d: invariant does not hold: %s\n", szFile, nLine, szWhat);
    std::abort();
}

std::vector<std::string> SplitParts(std::string_view text, std::size_t nParts) {
    std::vector<std::string> parts;
    // Stopping one short of nParts lets the last piece take the rest, NULs included: "a\0b\0c"
    // with 2 parts gives "a" and "b\0c".
    while (parts.size() + 1 < nParts) {
        const std::size_t nEnd = text.find('\0');
        if (nEnd == std::string_view::npos) break;
        parts.emplace_back(text.substr(0, nEnd));
        text.remove_prefix(nEnd + 1);
    }
    parts.emplace_back(text);
    // Pads with empty pieces when the text has too few NULs: "a" with 3 parts gives "a", "", "".
    parts.resize(nParts);
    return parts;
}

namespace {

std::filesystem::path g_scratch;

void RemoveScratch() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing during exit.
    if (!g_scratch.empty()) std::filesystem::remove_all(g_scratch, ec);
}

}  // namespace

std::string ScratchPath(const std::string& strName) {
    if (g_scratch.empty()) {
        const char* szTmp = std::getenv("TMPDIR");
        // Falls back to /tmp when TMPDIR is unset or empty.
        std::string strTemplate = std::string(szTmp && *szTmp ? szTmp : "/tmp") + "/velmor-fuzz.XXXXXX";
        Check(mkdtemp(strTemplate.data()) != nullptr, "mkdtemp", __FILE__, __LINE__);
        g_scratch = strTemplate;
        std::atexit(RemoveScratch);
    }
    return (g_scratch / strName).string();
}

void WriteScratch(const std::string& strPath, std::string_view bytes) {
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checking after close also catches write errors that only show up when the file is flushed.
    Check(static_cast<bool>(out), "writing a scratch file", __FILE__, __LINE__);
}

std::string ReadWhole(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

namespace {

locale_t CLocale() {
    // Created once and shared by every call.
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

// The pattern writer's colour of a pixel: three runs of digits joined by points.
bool IsColour(const std::string& token) {
    std::size_t nParts = 0;
    std::size_t nStart = 0;
    while (true) {
        const std::size_t nEnd = token.find('.', nStart);
        const std::string part = token.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
        // Rejects empty parts and non-digits, so "255.0.128" passes while "1..2" and "1.2" fail.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return false;
        ++nParts;
        if (nEnd == std::string::npos) break;
        nStart = nEnd + 1;
    }
    return nParts == 3;
}

}  // namespace

std::vector<ExpectedItem> ExpectedItems(std::string_view text, bool bFloats) {
    // Switches only this thread's locale so that "%f" reads a point as the decimal mark; it is
    // restored before returning.
    const locale_t previous = uselocale(CLocale());
    const auto isBlank = [](char ch) {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
    };
    // sscanf sees a NUL as the end of its text, which suits: a NUL is neither
    // part of a number nor a blank, so a number before one ends there.
    const std::string bytes(text);
    std::vector<ExpectedItem> items;
    std::size_t nPos = 0;
    bool bAdjoining = false;  // the last number ended directly against further bytes
    for (;;) {
        if (!bAdjoining)
            while (nPos < bytes.size() && isBlank(bytes[nPos])) ++nPos;
        if (nPos >= bytes.size()) break;
        std::size_t nWordEnd = nPos;
        while (nWordEnd < bytes.size() && !isBlank(bytes[nWordEnd])) ++nWordEnd;
        const char* p = bytes.c_str() + nPos;
        int nUsed = 0;
        ExpectedItem item;
        bool bMatched = false;
        if (bFloats) {
            bMatched = std::sscanf(p, "%f%n", &item.fValue, &nUsed) == 1;
        } else {
            int nIgnored = 0;
            bMatched = std::sscanf(p, "%d%n", &nIgnored, &nUsed) == 1;
            if (bMatched) {
                // "%d" beyond int is undefined; the readers take such a number as 0.
                char* pEnd = nullptr;
                errno = 0;
                const long long n = std::strtoll(p, &pEnd, 10);
                // strtoll re-reads the same digits, so "9999999999" becomes an item of 0 with
                // bNumber false.
                item.bNumber = errno != ERANGE && n >= INT_MIN && n <= INT_MAX;
                item.nValue = item.bNumber ? static_cast<int>(n) : 0;
                // A whole colour word such as "12.0.255" is one item of 0, even though "%d" alone
                // would read 12.
                if (!bAdjoining && IsColour(bytes.substr(nPos, nWordEnd - nPos))) {
                    items.push_back(ExpectedItem{});
                    nPos = nWordEnd;
                    continue;
                }
            }
        }
        if (!bMatched) {
            if (bAdjoining) break;  // formatted input stops here for good
            items.push_back(ExpectedItem{});  // a word that is no number reads as 0
            nPos = nWordEnd;
            continue;
        }
        if (bFloats) item.bNumber = true;
        items.push_back(item);
        // Blanks were already skipped, so nUsed is the number's own length. For "12abc", "abc"
        // then counts as adjoining and ends reading.
        nPos += static_cast<std::size_t>(nUsed);
        bAdjoining = nPos < bytes.size() && !isBlank(bytes[nPos]);
    }
    uselocale(previous);
    return items;
}

}  // namespace fuzz
