#pragma once

#include <cstring>
#include <istream>
#include <memory>

#include "NetArithmetic.h"

/// Logistic function 1 / (1 + exp(-slope * x)), in double precision.
double Sigmoid(double slope, double x);

/// One neuron: its inputs, weights, activation kind and last output.
class CCvor {
public:
    /// Initial state: no inputs, kind "nof", threshold and output 0.
    CCvor();

    /// Gives the node nInputs fresh (zeroed) inputs and weights, the kind and
    /// the threshold. Returns false and changes nothing when nInputs is not
    /// positive or the arrays cannot be allocated.
    bool Init(int nInputs, const char* szKind, float fThreshold);

    /// Computes m_fOutput from the inputs; false when the node has no inputs.
    bool Activate();

    /// True for the kind "sigm", whose output is logistic; any other kind
    /// passes its net input through.
    bool IsLogistic() const { return std::memcmp(m_szKind, "sigm", 5) == 0; }

    /// The output this node gives for a weighted sum of its inputs.
    float OutputFor(float fSum) const {
        const float a = netmath::NetInput(fSum, m_fThreshold);
        return IsLogistic() ? static_cast<float>(Sigmoid(1.0, a)) : a;
    }

    /// Reads one "%d " item per input. An item that is not a plain integer
    /// reads as 0; an input past the end of the stream becomes 0. Returns false
    /// when the stream ended before every input was read.
    bool ReadInputs(std::istream& in);

    /// As ReadInputs, with decimal floating-point items.
    bool ReadFloatInputs(std::istream& in);

    /// Takes one input per fan-in from pValues[nCursor...], advancing nCursor.
    bool SetInputs(const int* pValues, int& nCursor);

    /// Reads one "%f " item per weight. Returns false, leaving the weights
    /// unspecified, when the stream ends early or an item is not a number.
    bool ReadWeights(std::istream& in);

    /// Every weight becomes 1.0 (the pass-through of the input layer).
    void SetUnitWeights();

    int m_nInputs = 0;
    char m_szKind[8] = "nof";
    std::unique_ptr<float[]> m_pWeight;
    float m_fThreshold = 0.0f;
    std::unique_ptr<float[]> m_pInput;
    float m_fOutput = 0.0f;
};
