/*
 * Turns a 32x20 character pattern into 52 black ratios written as one text line. WriteProjection
 * first reads the pattern from a file, and WritePatternProjection takes it from memory. Both go
 * through ComputeProjection and a scratch file replacement.
 */
#include "Projection.h"

#include <fstream>

#include "ReplacingFile.h"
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
        // Column ratios follow all row ratios, so column j lands at index 32 + j.
        pProjection[kPatternRows + j] = static_cast<float>(nCount) / static_cast<float>(kPatternRows);
    }
}

ProjectionResult WriteProjection(const std::string& patternPath, const std::string& projectionPath) {
    std::ifstream in = OpenForReading(patternPath);
    if (!in.is_open()) return ProjectionResult::NoPattern;

    float pattern[kPatternSize];
    ReadPatternItems(in, pattern, kPatternSize);
    return WritePatternProjection(pattern, projectionPath) ? ProjectionResult::Written
                                                           : ProjectionResult::NotWritten;
}

bool WritePatternProjection(const float* pPattern, const std::string& projectionPath) {
    float projection[kProjectionSize];
    ComputeProjection(pPattern, projection);

    std::string text;
    for (float value : projection) {
        AppendFixed(text, value);
        text += ' ';
    }
    return ReplaceFileContent(projectionPath, text, Durability::Scratch);
}
