#include "SeededRandom.h"

#include <vector>

SeededRandom::SeededRandom(std::uint64_t nSeed, std::initializer_list<std::uint32_t> key) {
    std::vector<std::uint32_t> words{static_cast<std::uint32_t>(nSeed), static_cast<std::uint32_t>(nSeed >> 32)};
    words.insert(words.end(), key.begin(), key.end());
    std::seed_seq seq(words.begin(), words.end());
    m_engine.seed(seq);
}

int SeededRandom::UniformInt(int nLow, int nHigh) {
    if (nHigh <= nLow) return nLow;
    const std::uint64_t nRange = static_cast<std::uint64_t>(static_cast<std::int64_t>(nHigh) - nLow) + 1;
    // Rejecting the top partial block keeps every value equally likely.
    const std::uint64_t nLimit = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) % nRange;
    std::uint64_t nDraw;
    do {
        nDraw = Next();
    } while (nDraw >= nLimit);
    return static_cast<int>(static_cast<std::int64_t>(nLow) + static_cast<std::int64_t>(nDraw % nRange));
}

double SeededRandom::Uniform(double fLow, double fHigh) {
    // Two draws in a fixed order (operands of one expression have none) give
    // 53 bits, exactly a double's mantissa, so the unit value stays below 1.
    const std::uint64_t nHigh = Next() >> 6;
    const std::uint64_t nLow = Next() >> 5;
    const double fUnit = static_cast<double>((nHigh << 27) | nLow) * 0x1.0p-53;
    return fLow + (fHigh - fLow) * fUnit;
}
