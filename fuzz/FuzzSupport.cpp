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
    if (bHolds) return;
    std::fprintf(stderr, "%s:%d: invariant does not hold: %s\n", szFile, nLine, szWhat);
    std::abort();
}

std::vector<std::string> SplitParts(std::string_view text, std::size_t nParts) {
    std::vector<std::string> parts;
    while (parts.size() + 1 < nParts) {
        const std::size_t nEnd = text.find('\0');
        if (nEnd == std::string_view::npos) break;
        parts.emplace_back(text.substr(0, nEnd));
        text.remove_prefix(nEnd + 1);
    }
    parts.emplace_back(text);
    parts.resize(nParts);
    return parts;
}

namespace {

std::filesystem::path g_scratch;

void RemoveScratch() {
    std::error_code ec;
    if (!g_scratch.empty()) std::filesystem::remove_all(g_scratch, ec);
}

}  // namespace

std::string ScratchPath(const std::string& strName) {
    if (g_scratch.empty()) {
        const char* szTmp = std::getenv("TMPDIR");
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
    Check(static_cast<bool>(out), "writing a scratch file", __FILE__, __LINE__);
}

std::string ReadWhole(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> Tokens(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    const auto isBlank = [](char ch) {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
    };
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::size_t nStart = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i > nStart) tokens.emplace_back(text.substr(nStart, i - nStart));
    }
    return tokens;
}

namespace {

locale_t CLocale() {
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
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return false;
        ++nParts;
        if (nEnd == std::string::npos) break;
        nStart = nEnd + 1;
    }
    return nParts == 3;
}

}  // namespace

bool ReferenceInt(const std::string& token, int& nValue, bool& bStops) {
    bStops = false;
    const char* p = token.c_str();
    char* pEnd = nullptr;
    errno = 0;
    const long long n = strtoll_l(p, &pEnd, 10, CLocale());
    if (pEnd == p || errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
    if (pEnd != p + token.size()) {
        if (IsColour(token)) return false;
        bStops = true;
    }
    nValue = static_cast<int>(n);
    return true;
}

bool ReferenceFloat(const std::string& token, float& fValue, bool& bStops) {
    const char* p = token.c_str();
    char* pEnd = nullptr;
    fValue = strtof_l(p, &pEnd, CLocale());
    if (pEnd == p) return false;
    // The readers know no hexadecimal notation: "0x..." is the number 0
    // followed by other bytes.
    const std::size_t nDigits = token[0] == '+' || token[0] == '-' ? 1 : 0;
    if (token.size() > nDigits + 1 && token[nDigits] == '0' && (token[nDigits + 1] == 'x' || token[nDigits + 1] == 'X')) {
        fValue = token[0] == '-' ? -0.0f : 0.0f;
        bStops = true;
        return true;
    }
    bStops = pEnd != p + token.size();
    return true;
}

std::size_t ItemsBeforeStop(const std::vector<std::string>& tokens, bool bFloats) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        bool bStops = false;
        int nValue = 0;
        float fValue = 0.0f;
        if (bFloats ? ReferenceFloat(tokens[i], fValue, bStops) : ReferenceInt(tokens[i], nValue, bStops)) {
            if (bStops) return i + 1;
        }
    }
    return tokens.size();
}

}  // namespace fuzz
