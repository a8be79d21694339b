// The forward pass and the training step on any weights, inputs and targets
// a file or a training run can bring, infinities, NaNs, negative zeros and
// subnormals included: every instruction-set path of the network must give,
// bit for bit, what the arithmetic of a node and of the delta rule defines,
// computed here the plain way.

#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "NetArithmetic.h"
#include "TextItems.h"
#include "mlp.h"

namespace {

// A three-layer network computed step by step, weights node by node.
struct Reference {
    int n[3];
    std::vector<float> w[3];  // w[l][j * n[l - 1] + k] for l = 1, 2
    std::vector<float> out[3];

    void Propagate(const float* pInput) {
        for (int i = 0; i < n[0]; ++i)
            out[0][i] = netmath::NetInput(netmath::AddProduct(0.0f, 1.0f, pInput[i]), 0.0f);
        for (int l = 1; l < 3; ++l)
            for (int j = 0; j < n[l]; ++j) {
                const float fSum = netmath::WeightedSum(&w[l][static_cast<std::size_t>(j) * n[l - 1]],
                                                        out[l - 1].data(), n[l - 1]);
                out[l][j] = static_cast<float>(Sigmoid(1.0, netmath::NetInput(fSum, 0.0f)));
            }
    }

    float TrainStep(const float* pInput, const float* pTarget, float fRate, float fMomentum) {
        std::vector<float> prev[3] = {{}, w[1], w[2]};
        std::vector<float> delta[3] = {{}, std::vector<float>(n[1]), std::vector<float>(n[2])};
        float fError = 0.0f;
        for (int nRound = 0; nRound < 4; ++nRound) {
            Propagate(pInput);
            for (int j = 0; j < n[2]; ++j) delta[2][j] = netmath::OutputDelta(out[2][j], pTarget[j]);
            for (int m = 0; m < n[1]; ++m) {
                float fSum = 0.0f;
                for (int c = 0; c < n[2]; ++c)
                    fSum = netmath::AddProduct(fSum, w[2][static_cast<std::size_t>(c) * n[1] + m], delta[2][c]);
                delta[1][m] = netmath::HiddenDelta(out[1][m], fSum);
            }
            for (int l = 1; l < 3; ++l)
                for (int m = 0; m < n[l]; ++m) {
                    const std::size_t nAt = static_cast<std::size_t>(m) * n[l - 1];
                    netmath::UpdateWeights(&w[l][nAt], &prev[l][nAt], out[l - 1].data(), n[l - 1], fRate,
                                           delta[l][m], fMomentum);
                }
            fError = 0.0f;
            for (int j = 0; j < n[2]; ++j) fError = netmath::AddSquaredError(fError, out[2][j], pTarget[j]);
            fError = netmath::HalfError(fError);
        }
        return fError;
    }
};

bool Same(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// A value of the kinds that break fast paths: exact zeros of both signs,
// ones, the edges of the float range, or any bit pattern at all.
float Unusual(FuzzedDataProvider& data, float fOrdinaryScale) {
    static const float kSpecial[] = {0.0f, -0.0f, 1.0f, -1.0f, std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                                     -std::numeric_limits<float>::max(), std::numeric_limits<float>::min()};
    switch (data.ConsumeIntegralInRange(0, 7)) {
    case 0: return kSpecial[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kSpecial) - 1)];
    case 1: {
        const std::uint32_t bits = data.ConsumeIntegral<std::uint32_t>();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    case 2: return 0.0f;
    case 3: return 1.0f;
    default: return (data.ConsumeProbability<float>() * 2.0f - 1.0f) * fOrdinaryScale;
    }
}

// Shortest text that reads back as exactly this value (NaNs read as a NaN).
std::string ExactText(const std::vector<float>& values) {
    std::string text;
    for (float v : values) {
        char buf[64];
        const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
        text.append(buf, ptr);
        text += ' ';
    }
    return text;
}

std::vector<float> ReadBack(const std::string& text) {
    std::istringstream in(text);
    std::vector<float> values;
    float f = 0.0f;
    while (ReadFloatItem(in, f) == ItemStatus::Ok) values.push_back(f);
    return values;
}

void CheckAgainst(const CMlp& mlp, const Reference& ref) {
    for (int l = 0; l < 3; ++l)
        for (int j = 0; j < ref.n[l]; ++j) {
            const CCvor& node = mlp.Node(l, j);
            FUZZ_CHECK(Same(node.m_fOutput, ref.out[l][j]));
            if (l == 0) continue;
            for (int k = 0; k < ref.n[l - 1]; ++k)
                FUZZ_CHECK(Same(node.m_pWeight[k], ref.w[l][static_cast<std::size_t>(j) * ref.n[l - 1] + k]));
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    FuzzedDataProvider data(pData, nSize);
    Reference start;
    // Up to three tiles of lanes, so every path runs whole and partial vectors.
    start.n[0] = data.ConsumeIntegralInRange(1, 70);
    start.n[1] = data.ConsumeIntegralInRange(1, 40);
    start.n[2] = data.ConsumeIntegralInRange(1, 40);
    // Weight files refuse values that are not finite, so such weights are
    // loaded as 0 and then set in the nodes, as a run that overflows leaves them.
    std::string weightText[3], loadableText[3];
    bool bAllFinite = true;
    for (int l = 1; l < 3; ++l) {
        std::vector<float> values(static_cast<std::size_t>(start.n[l]) * start.n[l - 1]);
        for (float& v : values) v = Unusual(data, 2.0f);
        weightText[l] = ExactText(values);
        start.w[l] = ReadBack(weightText[l]);
        FUZZ_CHECK(start.w[l].size() == values.size());
        for (float& v : values)
            if (!std::isfinite(v)) {
                v = 0.0f;
                bAllFinite = false;
            }
        loadableText[l] = ExactText(values);
    }
    for (int l = 0; l < 3; ++l) start.out[l].assign(static_cast<std::size_t>(start.n[l]), 0.0f);

    std::vector<int> pattern(static_cast<std::size_t>(start.n[0]));
    for (int& v : pattern) v = data.ConsumeBool() ? data.ConsumeIntegralInRange(0, 1) : data.ConsumeIntegral<int>();
    std::vector<float> input(pattern.size()), target(static_cast<std::size_t>(start.n[2]));
    for (float& v : input) v = Unusual(data, 1.0f);
    for (float& v : target) v = data.ConsumeBool() ? (data.ConsumeBool() ? 0.99f : 0.01f) : Unusual(data, 1.0f);
    const float fRate = data.ConsumeBool() ? 0.03f : 0.01f + data.ConsumeProbability<float>() * 0.99f;
    const float fMomentum = data.ConsumeBool() ? 0.02f : data.ConsumeProbability<float>();

    // The forward pass of a pattern of integers, then two training steps.
    Reference afterPass = start;
    std::vector<float> patternValues(pattern.begin(), pattern.end());
    afterPass.Propagate(patternValues.data());
    Reference afterTraining = afterPass;
    const float fFirstError = afterTraining.TrainStep(input.data(), target.data(), fRate, fMomentum);
    const float fSecondError = afterTraining.TrainStep(input.data(), target.data(), fRate, fMomentum);

    const std::string description =
        "#3 " + std::to_string(start.n[0]) + " " + std::to_string(start.n[1]) + " " + std::to_string(start.n[2]);
    for (KernelPath path : {KernelPath::Portable, KernelPath::Avx2, KernelPath::Avx512}) {
        std::istringstream in(description);
        DescriptionStatus status;
        CMlp mlp(in, status);
        if (!mlp.UseKernelPath(path)) continue;
        std::istringstream first(weightText[1]), second(weightText[2]);
        FUZZ_CHECK(mlp.LoadWeights(first, second) == bAllFinite);
        if (!bAllFinite) {
            std::istringstream loadableFirst(loadableText[1]), loadableSecond(loadableText[2]);
            FUZZ_CHECK(mlp.LoadWeights(loadableFirst, loadableSecond));
            for (int l = 1; l < 3; ++l)
                for (int j = 0; j < start.n[l]; ++j)
                    for (int k = 0; k < start.n[l - 1]; ++k) {
                        const float w = start.w[l][static_cast<std::size_t>(j) * start.n[l - 1] + k];
                        if (!std::isfinite(w)) mlp.Node(l, j).m_pWeight[k] = w;
                    }
        }

        int nCursor = 0;
        mlp.ClassifyPattern(pattern.data(), static_cast<int>(pattern.size()), nCursor);
        FUZZ_CHECK(nCursor == start.n[0]);
        CheckAgainst(mlp, afterPass);

        mlp.AllocTrainingArrays();
        FUZZ_CHECK(Same(mlp.TrainStep(input.data(), target.data(), fRate, fMomentum), fFirstError));
        FUZZ_CHECK(Same(mlp.TrainStep(input.data(), target.data(), fRate, fMomentum), fSecondError));
        CheckAgainst(mlp, afterTraining);
    }
    return 0;
}
