#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "TextItems.h"

// Hand-made networks whose answer is known in advance, for command tests that
// run real pictures through the main network and MLP2.
//
// A test glyph is a 20 x 32 white picture with one black pixel row; each row
// stands for one character of kGlyphRows. Both networks have 32 hidden nodes,
// hidden node h watching row h: a black row drives it to sigm(20) ~ 1, a white
// one leaves it at sigm(0) = 0.5. Output node k listens with weight 10 to the
// row of its own character only, so the node of the black row ends at sigm(10)
// and every other listening node at sigm(5): the drawn character wins. Output
// nodes of characters without a row stay at sigm(0).

/// Characters that have a glyph, by row (code page 1250; rows 0 to 31).
inline constexpr char kGlyphRows[] = "0123456789ABC\xC8" "DGHIKLMNOPRS\x8ATVXZ\x8E";

/// The main network's output nodes in order, written out independently of the
/// program's own table.
inline constexpr char kMlpClasses[] = "0123456789ABC\xC8" "DEFGHIJKLMNOPRS\x8ATUVWXYZ\x8E";
/// MLP2's output nodes in order.
inline constexpr char kMlp2Classes[] = "0168BDGIOR";

inline constexpr const char* kMlpDescription = "#3\n640\n32\n38\n";
inline constexpr const char* kMlp2Description = "#3\n52\n32\n10\n";

/// Row of a glyph character; -1 when it has none.
inline int GlyphRow(char ch) {
    const std::string rows = kGlyphRows;
    const size_t n = rows.find(ch);
    return n == std::string::npos ? -1 : static_cast<int>(n);
}

/// The 640-character mask of a glyph (top row first).
inline std::string GlyphMask(char ch) {
    std::string mask(640, '0');
    const int nRow = GlyphRow(ch);
    if (nRow >= 0) mask.replace(static_cast<size_t>(nRow) * 20, 20, 20, '1');
    return mask;
}

/// Writes the picture of a glyph as a 24-bit BMP.
inline void WriteGlyph(const std::string& strPath, char ch) { WriteBmp24(strPath, 20, 32, PixelsFromMask(GlyphMask(ch))); }

namespace rownet_detail {

inline std::string WeightLines(int nNodes, int nInputs, auto weight) {
    std::string s;
    for (int j = 0; j < nNodes; ++j) {
        for (int k = 0; k < nInputs; ++k) s += FormatFixed(weight(j, k)) + " ";
        s += "\n";
    }
    return s;
}

// Output layer of 32 hidden rows into the classes of szClasses.
inline std::string OutputWeights(const std::string& classes) {
    return WeightLines(static_cast<int>(classes.size()), 32,
                       [&](int j, int h) { return GlyphRow(classes[static_cast<size_t>(j)]) == h ? 10.0 : 0.0; });
}

}  // namespace rownet_detail

/// Writes the weight set of the 640-32-38 main network with the given file prefix
/// ("" for the initial set, "trained_" for the trained one).
inline void WriteMlpWeights(const TempDir& dir, const std::string& strPrefix) {
    // Hidden node h sums the 20 pixels of row h.
    WriteFile(dir / (strPrefix + "w12f.mlp"),
              rownet_detail::WeightLines(32, 640, [](int h, int k) { return k / 20 == h ? 1.0 : 0.0; }));
    WriteFile(dir / (strPrefix + "w23f.mlp"), rownet_detail::OutputWeights(kMlpClasses));
}

/// Writes the weight set of the 52-32-10 MLP2; it reads the row ratios of the
/// projection (1 for a black row) and ignores the column ratios.
inline void WriteMlp2Weights(const TempDir& dir, const std::string& strPrefix) {
    WriteFile(dir / (strPrefix + "w12f.mlp2"),
              rownet_detail::WeightLines(32, 52, [](int h, int k) { return k == h ? 20.0 : 0.0; }));
    WriteFile(dir / (strPrefix + "w23f.mlp2"), rownet_detail::OutputWeights(kMlp2Classes));
}
