#include "TextFile.h"

#include <cstdio>

bool WriteTextFile(const std::string& path, const std::string& text) {
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    if (!pFile) return false;
    const bool bWritten = std::fwrite(text.data(), 1, text.size(), pFile) == text.size();
    // A full disk may show only when the buffer is flushed at close.
    const bool bClosed = std::fclose(pFile) == 0;
    return bWritten && bClosed;
}
