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

/// One item as a reader must read it.
struct ExpectedItem {
    bool bNumber = false;  ///< false: no number of the kind, read as 0 (Malformed)
    int nValue = 0;
    float fValue = 0.0f;
};

/// The items a reader must make of text, by the C library's own sscanf with
/// "%d" or "%f" in the C locale, up to the end of the text or the place where
/// reading stops: a failed match directly after a number stops it, one at
/// the start of a word reads as 0 and reading goes on at the next word, as
/// does a colour token r.g.b under "%d" and an integer beyond int.
std::vector<ExpectedItem> ExpectedItems(std::string_view text, bool bFloats);

}  // namespace fuzz
