#include "Projection.h"

#include <filesystem>
#include <fstream>

#include "TextFile.h"
#include "TextItems.h"

void ComputeProjection(const float* pPattern, float* pProjection) {
    for (int i = 0; i < kPatternRows; ++i) {
        int nCount = 0;
        for (int j = 0; j < kPatternColumns; ++j)
            if (pPattern[i * kPatternColumns + j] == 1.0f) ++nCount;
        pProjection[i] = static_cast<float>(nCount) / static_cast<float>(kPatternColumns);
    }
    for (int j = 0; j < kPatternColumns; ++j) {
        int nCount = 0;
        for (int i = 0; i < kPatternRows; ++i)
            if (pPattern[i * kPatternColumns + j] == 1.0f) ++nCount;
        pProjection[kPatternRows + j] = static_cast<float>(nCount) / static_cast<float>(kPatternRows);
    }
}

bool WriteProjection(const std::string& patternPath, const std::string& projectionPath) {
    // A directory opens as a stream here but not as a file to read.
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::path(patternPath), ec)) return false;
    std::ifstream in(patternPath);
    if (!in) return false;

    float pattern[kPatternSize];
    ReadPatternItems(in, pattern, kPatternSize);
    float projection[kProjectionSize];
    ComputeProjection(pattern, projection);

    std::string text;
    for (float value : projection) {
        AppendFixed(text, value);
        text += ' ';
    }
    return WriteTextFile(projectionPath, text);
}
