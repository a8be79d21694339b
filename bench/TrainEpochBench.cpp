// One training epoch (38 classes x 20 samples, four rounds each) of the
// straightforward arithmetic against the network's own, on the same samples
// and weights, for 640-64-38 and 640-128-38. Each of the network's rows
// carries "speedup", the reference's time per epoch over its own; the
// reference runs first in the same process.

#include <time.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchWeights.h"
#include "ReferenceSeconds.h"
#include "CharacterClasses.h"
#include "LaneKernels.h"
#include "mlp.h"

namespace {

// kSamples is the number of TrainStep calls in one epoch and scales the samples/s counters.
constexpr int kInputs = 640;
constexpr int kSamplesPerClass = 20;
constexpr int kSamples = kMlpClassCount * kSamplesPerClass;
// Both nets get the same rate and momentum on every step, which the bit-for-bit check relies on.
constexpr float kRate = 0.03f;
constexpr float kMomentum = 0.02f;

// The rule written out plainly: node-major weights, every sum in input order,
// each expression in double and rounded to float where it is stored.
class ReferenceNet {
public:
    // Copies each node's weights out of the CMlp into flat node-major arrays. Hidden node j's
    // kInputs weights start at j*kInputs, and output node c's m_nHid weights start at c*m_nHid.
    // That is the same layout Weights() builds, so SameBits can compare them.
    ReferenceNet(const CMlp& mlp) : m_nHid(mlp.LayerSize(1)), m_nOut(mlp.LayerSize(2)) {
        for (int j = 0; j < m_nHid; ++j)
            m_w1.insert(m_w1.end(), mlp.Node(1, j).m_pWeight.get(), mlp.Node(1, j).m_pWeight.get() + kInputs);
        for (int c = 0; c < m_nOut; ++c)
            m_w2.insert(m_w2.end(), mlp.Node(2, c).m_pWeight.get(), mlp.Node(2, c).m_pWeight.get() + m_nHid);
        m_h.resize(static_cast<size_t>(m_nHid));
        m_o.resize(static_cast<size_t>(m_nOut));
        m_d1.resize(m_h.size());
        m_d2.resize(m_o.size());
        m_x.resize(kInputs);
    }

    // Trains on one sample for four rounds, each doing a forward pass, deltas and a weight update.
    // It returns the halved squared error of the last round, taken from outputs computed before
    // that round's update.
    float TrainStep(const float* pInput, const float* pTarget, float fRate, float fMomentum) {
        // The input layer passes each value through a weight of 1.
        for (int k = 0; k < kInputs; ++k)
            m_x[static_cast<size_t>(k)] = static_cast<float>(0.0 + 1.0 * static_cast<double>(pInput[k]));
        // The previous weights are reset to the current ones for each sample. In the first round
        // every change is therefore 0 and momentum adds nothing; in later rounds the change is the
        // previous round's step.
        m_p1 = m_w1;
        m_p2 = m_w2;
        float fError = 0.0f;
        for (int nRound = 0; nRound < 4; ++nRound) {
            Layer(m_w1.data(), m_x.data(), kInputs, m_h.data(), m_nHid);
            Layer(m_w2.data(), m_h.data(), m_nHid, m_o.data(), m_nOut);
            for (int c = 0; c < m_nOut; ++c) {
                const double o = m_o[static_cast<size_t>(c)];
                // Output delta is o(1-o)(t-o). For example, o = 0.8 and t = 1 give 0.8*0.2*0.2 =
                // 0.032.
                m_d2[static_cast<size_t>(c)] = static_cast<float>(o * (1.0 - o) * (static_cast<double>(pTarget[c]) - o));
            }
            // Hidden deltas back-propagate through m_w2 before it is updated this round. Moving
            // the updates above this loop would change the result. Sums run over outputs in order,
            // each addition rounded to float.
            for (int m = 0; m < m_nHid; ++m) {
                float s = 0.0f;
                for (int c = 0; c < m_nOut; ++c)
                    s = static_cast<float>(static_cast<double>(s) +
                                           static_cast<double>(m_w2[static_cast<size_t>(c * m_nHid + m)]) *
                                               static_cast<double>(m_d2[static_cast<size_t>(c)]));
                const double h = m_h[static_cast<size_t>(m)];
                m_d1[static_cast<size_t>(m)] = static_cast<float>(h * (1.0 - h) * static_cast<double>(s));
            }
            Update(m_w1.data(), m_p1.data(), m_d1.data(), m_x.data(), m_nHid, kInputs, fRate, fMomentum);
            Update(m_w2.data(), m_p2.data(), m_d2.data(), m_h.data(), m_nOut, m_nHid, fRate, fMomentum);
            // The error is reset each round, so only the final round's error is returned.
            fError = 0.0f;
            for (int c = 0; c < m_nOut; ++c) {
                const double d = static_cast<double>(pTarget[c]) - static_cast<double>(m_o[static_cast<size_t>(c)]);
                fError = static_cast<float>(static_cast<double>(fError) + d * d);
            }
            fError = static_cast<float>(static_cast<double>(fError) / 2.0);
        }
        return fError;
    }

    // Hidden() and Output() expose the trained weights for the bit comparison.
    const std::vector<float>& Hidden() const { return m_w1; }
    const std::vector<float>& Output() const { return m_w2; }

private:
    // Computes the sigmoid of each node's weighted sum. The sum runs in input order, each addition
    // done in double and rounded back to float. Accumulating wholly in double would break the
    // bitwise agreement with the network.
    static void Layer(const float* pW, const float* pIn, int nIn, float* pOut, int nOut) {
        for (int j = 0; j < nOut; ++j) {
            float s = 0.0f;
            for (int k = 0; k < nIn; ++k)
                s = static_cast<float>(static_cast<double>(s) + static_cast<double>(pW[j * nIn + k]) *
                                                                     static_cast<double>(pIn[k]));
            pOut[j] = static_cast<float>(1.0 / (1.0 + std::exp(-1.0 * static_cast<double>(s))));
        }
    }

    // Computes w = (rate*delta*in + w) + momentum*(w - p), then sets p to the old w. For example,
    // rate 0.03, delta 0.032, in 1, w 0.5 and p 0.49 give 0.50096 + 0.0002 = 0.50116.
    static void Update(float* pW, float* pP, const float* pDelta, const float* pIn, int nOut, int nIn, float fRate,
                       float fMomentum) {
        for (int j = 0; j < nOut; ++j)
            for (int k = 0; k < nIn; ++k) {
                float& w = pW[j * nIn + k];
                float& p = pP[j * nIn + k];
                const float old = w;
                const float change = static_cast<float>(static_cast<double>(old) - static_cast<double>(p));
                p = old;
                w = static_cast<float>((static_cast<double>(fRate) * static_cast<double>(pDelta[j]) *
                                            static_cast<double>(pIn[k]) +
                                        static_cast<double>(old)) +
                                       static_cast<double>(fMomentum) * static_cast<double>(change));
            }
    }

    int m_nHid, m_nOut;
    std::vector<float> m_w1, m_w2, m_p1, m_p2, m_x, m_h, m_o, m_d1, m_d2;
};

// Character-like samples: a sparse prototype per class with a few pixels
// flipped in every sample, as in the training directories.
const std::vector<float>& Samples() {
    // Built once on first use with a fixed seed, so every benchmark and check trains on identical
    // data. Each prototype pixel is inked with probability 0.15, and each sample flips 12 random
    // pixels; a pixel drawn twice flips back. Sample s of class c starts at (c*20+s)*640.
    static const std::vector<float> samples = [] {
        std::mt19937 rng(20240611);
        std::bernoulli_distribution ink(0.15);
        std::uniform_int_distribution<int> pixel(0, kInputs - 1);
        std::vector<float> all;
        for (int c = 0; c < kMlpClassCount; ++c) {
            std::vector<float> prototype(kInputs);
            for (float& v : prototype) v = ink(rng) ? 1.0f : 0.0f;
            for (int s = 0; s < kSamplesPerClass; ++s) {
                std::vector<float> sample = prototype;
                for (int k = 0; k < 12; ++k) {
                    float& v = sample[static_cast<size_t>(pixel(rng))];
                    v = 1.0f - v;
                }
                all.insert(all.end(), sample.begin(), sample.end());
            }
        }
        return all;
    }();
    return samples;
}

// The same initial weights for every benchmark of one size.
std::unique_ptr<CMlp> FreshNet(int nHidden) {
    // The description asks for three layers: 640 inputs, nHidden hidden nodes and one output per
    // class.
    std::istringstream description("#3 " + std::to_string(kInputs) + " " + std::to_string(nHidden) + " " +
                                   std::to_string(kMlpClassCount));
    DescriptionStatus status;
    auto pMlp = std::make_unique<CMlp>(description, status);
    // A new generator seeded by the size on every call means each FreshNet(n) starts from
    // identical weights. The 64 and 128 sizes differ.
    std::mt19937 rng(7 + static_cast<unsigned>(nHidden));
    std::istringstream first(RandomWeights(rng, kInputs * nHidden));
    std::istringstream second(RandomWeights(rng, nHidden * kMlpClassCount));
    // Returns null when the description is rejected or the weights fail to load. Otherwise the
    // training arrays are allocated before the net is handed out.
    if (status != DescriptionStatus::Ok || !pMlp->LoadWeights(first, second)) return nullptr;
    pMlp->AllocTrainingArrays();
    return pMlp;
}

// Runs the same loop over ReferenceNet and CMlp, in class order with a one-hot target. The target
// is high for class c and low elsewhere, and is reset after the class. The float error sum is
// accumulated in the same order for both, so equal work gives exactly equal sums.
template <typename Net>
float Epoch(Net& net) {
    const std::vector<float>& samples = Samples();
    std::vector<float> target(kMlpClassCount, kMlpTargetLow);
    float fErrorSum = 0.0f;
    for (int c = 0; c < kMlpClassCount; ++c) {
        target[static_cast<size_t>(c)] = kMlpTargetHigh;
        for (int s = 0; s < kSamplesPerClass; ++s) {
            const float* pInput = samples.data() + static_cast<size_t>((c * kSamplesPerClass + s) * kInputs);
            fErrorSum += net.TrainStep(pInput, target.data(), kRate, kMomentum);
        }
        target[static_cast<size_t>(c)] = kMlpTargetLow;
    }
    return fErrorSum;
}

// Concatenates each node's m_nInputs weights in node order, matching ReferenceNet's layout.
std::vector<float> Weights(const CMlp& mlp, int nLayer) {
    std::vector<float> all;
    for (int j = 0; j < mlp.LayerSize(nLayer); ++j)
        all.insert(all.end(), mlp.Node(nLayer, j).m_pWeight.get(),
                   mlp.Node(nLayer, j).m_pWeight.get() + mlp.Node(nLayer, j).m_nInputs);
    return all;
}

// Compares bytes, so 0.0 against -0.0, or two different NaN patterns, count as different. That is
// stricter than ==.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Returns the calling thread's CPU time, which leaves out other threads and time spent waiting.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Records the reference's per-epoch CPU seconds under its hidden size. Each call the framework
// makes overwrites the entry, so the last measurement stands.
void BM_ReferenceEpoch(benchmark::State& state) {
    const int nHidden = static_cast<int>(state.range(0));
    auto pMlp = FreshNet(nHidden);
    if (!pMlp) {
        state.SkipWithError("network could not be built");
        return;
    }
    ReferenceNet net(*pMlp);
    const double start = ThreadSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(Epoch(net));
    ReferenceSeconds()[nHidden] = (ThreadSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["samples/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSamples, benchmark::Counter::kIsRate);
}

void BM_NetworkEpoch(benchmark::State& state) {
    const int nHidden = static_cast<int>(state.range(0));
    // The second argument is the KernelPath, cast to int in SizesAndPaths.
    const KernelPath path = static_cast<KernelPath>(state.range(1));
    auto pMlp = FreshNet(nHidden);
    if (!pMlp) {
        state.SkipWithError("network could not be built");
        return;
    }
    if (!pMlp->UseKernelPath(path)) {
        state.SkipWithError("this processor cannot run the path");
        return;
    }
    // The label marks the row whose path matches BestKernelPath().
    state.SetLabel(std::string(KernelPathName(path)) + (path == BestKernelPath() ? " (chosen)" : ""));

    // The comparison is only fair if both compute the same: one epoch each
    // from the same start must agree to the bit (checked once per row, as the
    // framework calls this function again while it settles the iterations).
    // The checks read other networks, so that the timed one, like the
    // application's, never hands out its nodes.
    static std::map<std::pair<int, int>, bool> agrees;
    // The map is static, so the check runs once per size and path across the framework's repeated
    // calls.
    const auto key = std::make_pair(nHidden, static_cast<int>(path));
    if (!agrees.count(key)) {
        // pReader only lends its starting weights to the reference, and pCheck runs the path under
        // test. Both start from the same weights as pMlp.
        auto pReader = FreshNet(nHidden), pCheck = FreshNet(nHidden);
        ReferenceNet reference(*pReader);
        // The test short-circuits: a path pCheck cannot use fails the check before any epoch runs.
        // Otherwise the error sums and then both weight layers must match.
        agrees[key] = pCheck->UseKernelPath(path) && Epoch(reference) == Epoch(*pCheck) &&
                      SameBits(reference.Hidden(), Weights(*pCheck, 1)) &&
                      SameBits(reference.Output(), Weights(*pCheck, 2));
    }
    if (!agrees[key]) {
        state.SkipWithError("the network's epoch differs from the reference");
        return;
    }

    const double start = ThreadSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(Epoch(*pMlp));
    const double seconds = (ThreadSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["samples/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSamples, benchmark::Counter::kIsRate);
    // The speedup is formed only if the reference row of the same size has run. For example, 0.40
    // s against 0.05 s gives 8.
    const auto found = ReferenceSeconds().find(nHidden);
    if (found != ReferenceSeconds().end() && seconds > 0.0) state.counters["speedup"] = found->second / seconds;
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int nHidden : {64, 128}) b->Args({nHidden});
}

// Gives six rows: sizes 64 and 128, each with three paths.
void SizesAndPaths(benchmark::internal::Benchmark* b) {
    for (int nHidden : {64, 128})
        for (KernelPath path : {KernelPath::Avx512, KernelPath::Avx2, KernelPath::Portable})
            b->Args({nHidden, static_cast<int>(path)});
}

}  // namespace

// Registered in this order so the reference has run when the ratios are formed.
BENCHMARK(BM_ReferenceEpoch)->Apply(Sizes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NetworkEpoch)->Apply(SizesAndPaths)->Unit(benchmark::kMillisecond);
