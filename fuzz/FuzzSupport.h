#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Shared by the harnesses: invariant checks that libFuzzer records as
// crashes, a scratch directory for the readers that take paths, and the
// splitting of one input into several files.

/// Stops the run with a message when an invariant does not hold; libFuzzer
/// then keeps the input as a crash.
#define FUZZ_CHECK(cond) ::fuzz::Check((cond), #cond, __FILE__, __LINE__)

namespace fuzz {

void Check(bool bHolds, const char* szWhat, const char* szFile, int nLine);

/// The input as text (bytes kept, NULs included).
inline std::string_view AsText(const std::uint8_t* pData, std::size_t nSize) {
    return {reinterpret_cast<const char*>(pData), nSize};
}

/// Splits at NUL bytes into exactly nParts pieces: missing pieces are empty,
/// the last piece keeps any further NULs.
std::vector<std::string> SplitParts(std::string_view text, std::size_t nParts);

/// Path of a name in this process's scratch directory, made on first use
/// and removed at exit.
std::string ScratchPath(const std::string& strName);

/// Writes bytes to a file, replacing it; aborts when that fails, since the
/// harness could not test anything then.
void WriteScratch(const std::string& strPath, std::string_view bytes);

/// The whole content of a file; empty when it cannot be read.
std::string ReadWhole(const std::string& strPath);

/// Blank-separated tokens, with the white space of the C locale.
std::vector<std::string> Tokens(std::string_view text);

/// What the item readers must make of one token, by the C library's own
/// conversions in the C locale: false when it is no number of the kind (it
/// then reads as 0); bStops when a number is followed directly by other
/// bytes, which ends the reading of the stream.
bool ReferenceInt(const std::string& token, int& nValue, bool& bStops);
bool ReferenceFloat(const std::string& token, float& fValue, bool& bStops);

/// How many of the tokens a reader takes before the stream ends or stops.
std::size_t ItemsBeforeStop(const std::vector<std::string>& tokens, bool bFloats);

}  // namespace fuzz
