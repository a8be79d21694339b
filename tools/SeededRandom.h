#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>

/// Random numbers that come out the same with every standard library: the
/// engine and its seeding are fixed by the language, the distributions are
/// written here because the library's own are not.
class SeededRandom {
public:
    /// A stream named by the seed and a few integers saying what it is for;
    /// different keys give unrelated streams.
    SeededRandom(std::uint64_t nSeed, std::initializer_list<std::uint32_t> key);

    /// The next 32 raw bits.
    std::uint32_t Next() { return static_cast<std::uint32_t>(m_engine()); }

    /// An integer from nLow to nHigh, both included; nLow when nHigh < nLow.
    int UniformInt(int nLow, int nHigh);

    /// A number from fLow (included) to fHigh (excluded).
    double Uniform(double fLow, double fHigh);

    /// True with the given probability.
    bool Chance(double fProbability) { return Uniform(0.0, 1.0) < fProbability; }

private:
    std::mt19937 m_engine;
};
