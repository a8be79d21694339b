#pragma once

#include <random>
#include <string>

#include "TextItems.h"

/// nCount small random weights as weight-file text ("%f " items), the same
/// for the same generator state.
inline std::string RandomWeights(std::mt19937& rng, int nCount) {
    std::uniform_real_distribution<double> weight(-0.05, 0.05);
    std::string text;
    for (int i = 0; i < nCount; ++i) {
        AppendFixed(text, weight(rng));
        text += ' ';
    }
    return text;
}
