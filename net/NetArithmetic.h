#pragma once

// The arithmetic of the forward pass, the error terms and the weight update,
// each written once. Every expression is evaluated in double precision and
// rounded to single precision only where the result is stored in a float;
// the weights and logs this produces must match earlier runs bit for bit, so
// do not reorder terms (the build also forbids contracted multiply-adds).

namespace netmath {

/// s + a * b, formed in double and rounded to single precision.
inline float AddProduct(float s, float a, float b) {
    return static_cast<float>(static_cast<double>(s) + static_cast<double>(a) * static_cast<double>(b));
}

/// Weighted sum of a node's inputs, rounded after every term, in input order.
inline float WeightedSum(const float* pWeight, const float* pInput, int n) {
    float fSum = 0.0f;
    for (int i = 0; i < n; ++i) fSum = AddProduct(fSum, pWeight[i], pInput[i]);
    return fSum;
}

/// A node's net input: its weighted sum less its threshold.
inline float NetInput(float fSum, float fThreshold) {
    return static_cast<float>(static_cast<double>(fSum) - static_cast<double>(fThreshold));
}

/// Error term of an output node: o (1 - o) (t - o).
inline float OutputDelta(float fOutput, float fTarget) {
    const double o = fOutput;
    return static_cast<float>(o * (1.0 - o) * (static_cast<double>(fTarget) - o));
}

/// Error term of a hidden node from its back-propagated sum: o (1 - o) s.
inline float HiddenDelta(float fOutput, float fSum) {
    const double o = fOutput;
    return static_cast<float>(o * (1.0 - o) * static_cast<double>(fSum));
}

/// Generalised delta rule with momentum for the weights of one node.
/// pPrev holds the weights before the previous update and receives the
/// current ones; pInput holds the outputs of the layer below.
inline void UpdateWeights(float* pWeight, float* pPrev, const float* pInput, int n,
                          float fRate, float fDelta, float fMomentum) {
    const double rateDelta = static_cast<double>(fRate) * static_cast<double>(fDelta);
    const double momentum = fMomentum;
    for (int i = 0; i < n; ++i) {
        const float w = pWeight[i];
        const float fChange = static_cast<float>(static_cast<double>(w) - static_cast<double>(pPrev[i]));
        pPrev[i] = w;
        pWeight[i] = static_cast<float>((rateDelta * static_cast<double>(pInput[i]) + static_cast<double>(w)) +
                                        momentum * static_cast<double>(fChange));
    }
}

/// Running sum of squared output errors: e + (t - o)^2.
inline float AddSquaredError(float fError, float fOutput, float fTarget) {
    const double d = static_cast<double>(fTarget) - static_cast<double>(fOutput);
    return static_cast<float>(static_cast<double>(fError) + d * d);
}

/// Half of the summed squared error.
inline float HalfError(float fError) {
    return static_cast<float>(static_cast<double>(fError) / 2.0);
}

}  // namespace netmath
