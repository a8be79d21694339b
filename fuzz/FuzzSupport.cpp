#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

}  // namespace fuzz
