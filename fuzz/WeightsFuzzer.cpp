// Weight files: the pair that initialisation loads, as hand-edited, truncated
// or foreign files. Input: a description, a NUL, the first weight file, a
// NUL, the second weight file.

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "mlp.h"

namespace {

// Beyond this the harness would spend its time allocating; the description
// harness covers large shapes.
constexpr long long kMaxWeights = 1 << 12;

struct NodeState {
    int nInputs;
    std::string strKind;
    std::vector<float> weights;
    float fOutput;
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameNode(const NodeState& a, const NodeState& b) {
    if (a.nInputs != b.nInputs || a.strKind != b.strKind || !SameBits(a.fOutput, b.fOutput) ||
        a.weights.size() != b.weights.size())
        return false;
    for (std::size_t i = 0; i < a.weights.size(); ++i)
        if (!SameBits(a.weights[i], b.weights[i])) return false;
    return true;
}

std::vector<NodeState> Snapshot(const CMlp& mlp) {
    std::vector<NodeState> nodes;
    for (int l = 0; l < mlp.LayerCount(); ++l)
        for (int j = 0; j < mlp.LayerSize(l); ++j) {
            const CCvor& node = mlp.Node(l, j);
            NodeState state{node.m_nInputs, node.m_szKind, {}, node.m_fOutput};
            if (node.m_pWeight) state.weights.assign(node.m_pWeight.get(), node.m_pWeight.get() + node.m_nInputs);
            nodes.push_back(std::move(state));
        }
    return nodes;
}

bool Unchanged(const std::vector<NodeState>& before, const CMlp& mlp) {
    const std::vector<NodeState> after = Snapshot(mlp);
    if (before.size() != after.size()) return false;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!SameNode(before[i], after[i])) return false;
    return true;
}

void CheckWired(const CMlp& mlp) {
    FUZZ_CHECK(mlp.IsWired());
    for (int l = 0; l < 3; ++l)
        for (int j = 0; j < mlp.LayerSize(l); ++j) {
            const CCvor& node = mlp.Node(l, j);
            FUZZ_CHECK(node.m_nInputs == (l == 0 ? 1 : mlp.LayerSize(l - 1)));
            FUZZ_CHECK(node.m_pWeight && node.m_pInput);
            FUZZ_CHECK(std::strcmp(node.m_szKind, l == 0 ? "nof" : "sigm") == 0);
            FUZZ_CHECK(node.m_fThreshold == 0.0f);
            if (l == 0) FUZZ_CHECK(node.m_pWeight[0] == 1.0f);
        }
}

// A weight text of n values that differ from node to node.
std::string PlainWeights(long long n) {
    std::string text;
    for (long long i = 0; i < n; ++i) text += std::to_string(static_cast<int>(i % 7) - 3) + ".25 ";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::vector<std::string> parts = fuzz::SplitParts(fuzz::AsText(pData, nSize), 3);
    std::istringstream description(parts[0]);
    DescriptionStatus status = DescriptionStatus::ReadError;
    CMlp mlp(description, status);
    long long nWeights = 0;
    for (int l = 1; l < mlp.LayerCount(); ++l)
        nWeights += static_cast<long long>(mlp.LayerSize(l - 1)) * mlp.LayerSize(l);
    if (nWeights > kMaxWeights) return 0;

    // Into the fresh network, then over a known weight set.
    const bool bShapeLoads = mlp.LayerCount() == 3 && mlp.LayerSize(0) > 0 && mlp.LayerSize(1) > 0 &&
                             mlp.LayerSize(2) > 0;
    for (int nRound = 0; nRound < 2; ++nRound) {
        const std::vector<NodeState> before = Snapshot(mlp);
        std::istringstream first(parts[1]), second(parts[2]);
        if (mlp.LoadWeights(first, second)) {
            FUZZ_CHECK(bShapeLoads);
            CheckWired(mlp);
        } else {
            FUZZ_CHECK(Unchanged(before, mlp));
        }
        if (nRound == 0 && bShapeLoads) {
            std::istringstream plain1(PlainWeights(static_cast<long long>(mlp.LayerSize(0)) * mlp.LayerSize(1)));
            std::istringstream plain2(PlainWeights(static_cast<long long>(mlp.LayerSize(1)) * mlp.LayerSize(2)));
            FUZZ_CHECK(mlp.LoadWeights(plain1, plain2));
            mlp.Propagate();
        }
    }
    if (!bShapeLoads) return 0;

    // Training starts from whatever a loaded weight file held, infinities and
    // NaNs included.
    std::vector<float> input(static_cast<std::size_t>(mlp.LayerSize(0)), 1.0f);
    std::vector<float> target(static_cast<std::size_t>(mlp.LayerSize(2)), 0.01f);
    target[0] = 0.99f;
    mlp.AllocTrainingArrays();
    mlp.TrainStep(input.data(), target.data(), 0.03f, 0.02f);
    CheckWired(mlp);

    // Whatever was loaded, the program must be able to read back what it saves.
    const std::string strFirst = fuzz::ScratchPath("w12f.mlp"), strSecond = fuzz::ScratchPath("w23f.mlp");
    FUZZ_CHECK(mlp.SaveWeights(strFirst, 1) && mlp.SaveWeights(strSecond, 2));
    std::istringstream description2(parts[0]);
    CMlp copy(description2, status);
    std::istringstream saved1(fuzz::ReadWhole(strFirst)), saved2(fuzz::ReadWhole(strSecond));
    FUZZ_CHECK(copy.LoadWeights(saved1, saved2));
    for (int l = 1; l < 3; ++l)
        for (int j = 0; j < mlp.LayerSize(l); ++j)
            for (int k = 0; k < mlp.LayerSize(l - 1); ++k) {
                const float w = mlp.Node(l, j).m_pWeight[k], back = copy.Node(l, j).m_pWeight[k];
                // Six decimals: what the format keeps, and nothing less.
                if (std::isnan(w))
                    FUZZ_CHECK(std::isnan(back));
                else if (std::isinf(w))
                    FUZZ_CHECK(back == w);
                else
                    FUZZ_CHECK(std::fabs(static_cast<double>(back) - w) <= 5e-7 + std::fabs(static_cast<double>(w)) * 1e-7);
            }
    return 0;
}
