/*
 * Turns a seed into the text of one layer's random initial weights. A splitmix64 stream yields
 * each weight, AppendFixed formats it, and the growing buffer goes to the write callback each time
 * it reaches kPieceBytes, so the whole layer is never held in memory at once.
 */
#include "InitialWeights.h"

#include <cmath>
#include <string>

#include "TextItems.h"

namespace {

// splitmix64: tiny, well mixed, and the same on every platform, unlike the
// distributions of the standard library.
std::uint64_t NextRandom(std::uint64_t& nState) {
    std::uint64_t z = (nState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr size_t kPieceBytes = 1 << 16;

}  // namespace

void WriteInitialWeights(int nNodes, int nInputs, std::uint64_t nSeed,
                         const std::function<void(std::string_view)>& write) {
    // Zero or negative nInputs is treated as one, which avoids dividing by zero. For example, 400
    // inputs give a range of 2.4 / 20 = 0.12.
    const double range = 2.4 / std::sqrt(static_cast<double>(nInputs > 0 ? nInputs : 1));
    std::uint64_t nState = nSeed;
    std::string text;
    text.reserve(kPieceBytes + 64);
    for (int j = 0; j < nNodes; ++j) {
        for (int k = 0; k < nInputs; ++k) {
            // The top 53 bits scaled by 2^-53 give a uniform double in [0, 1). The next line maps
            // it onto [-range, range).
            const double unit = static_cast<double>(NextRandom(nState) >> 11) * 0x1.0p-53;  // [0, 1)
            AppendFixed(text, static_cast<float>((2.0 * unit - 1.0) * range));
            text += ' ';
            if (text.size() >= kPieceBytes) {
                write(text);
                text.clear();
            }
        }
        text += '\n';
    }
    // This write always happens and may pass empty text when nNodes is 0.
    write(text);
}
