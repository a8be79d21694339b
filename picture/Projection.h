#pragma once

#include <string>

/// Size of a character pattern and of its projection.
inline constexpr int kPatternRows = 32;
inline constexpr int kPatternColumns = 20;
inline constexpr int kPatternSize = kPatternRows * kPatternColumns;
inline constexpr int kProjectionSize = kPatternRows + kPatternColumns;

/// Projection of a 640-value pattern (top row first): 32 row ratios of black
/// values (equal to 1) over 20, then 20 column ratios over 32.
void ComputeProjection(const float* pPattern, float* pProjection);

/// The working file that carries every MLP2 input.
inline constexpr const char* kProjectionFileName = "projekcija.txt";

enum class ProjectionResult {
    Written,
    NoPattern,   ///< the pattern file cannot be opened; nothing was written
    NotWritten,  ///< the projection file cannot be written; it keeps what it held
};

/// Reads the pattern file (640 "%d " items; malformed items and items past
/// the end read as 0) and writes its projection to projectionPath as 52
/// "%f " items on one line without a line end.
ProjectionResult WriteProjection(const std::string& patternPath, const std::string& projectionPath);

/// Writes the projection of a 640-value pattern to projectionPath in the same
/// form; false when the file cannot be written (it keeps what it held).
bool WritePatternProjection(const float* pPattern, const std::string& projectionPath);
