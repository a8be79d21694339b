#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "CharacterClasses.h"
#include "TextItems.h"
#include "mlp.h"

namespace {

constexpr int kInputs = 640;
constexpr int kHidden = 64;
constexpr int kSamplesPerClass = 20;

std::string RandomWeights(std::mt19937& rng, int nCount) {
    std::uniform_real_distribution<double> weight(-0.05, 0.05);
    std::string text;
    for (int i = 0; i < nCount; ++i) {
        AppendFixed(text, weight(rng));
        text += ' ';
    }
    return text;
}

// Character-like samples: a sparse prototype per class with a few pixels
// flipped in every sample, as in the training directories.
std::vector<float> MakeSamples(std::mt19937& rng) {
    std::bernoulli_distribution ink(0.15);
    std::uniform_int_distribution<int> pixel(0, kInputs - 1);
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(kMlpClassCount * kSamplesPerClass * kInputs));
    for (int c = 0; c < kMlpClassCount; ++c) {
        std::vector<float> prototype(kInputs);
        for (float& v : prototype) v = ink(rng) ? 1.0f : 0.0f;
        for (int s = 0; s < kSamplesPerClass; ++s) {
            std::vector<float> sample = prototype;
            for (int k = 0; k < 12; ++k) {
                float& v = sample[static_cast<size_t>(pixel(rng))];
                v = 1.0f - v;
            }
            samples.insert(samples.end(), sample.begin(), sample.end());
        }
    }
    return samples;
}

void BM_TrainEpoch(benchmark::State& state) {
    std::istringstream description("#3\n640\n64\n38\n");
    DescriptionStatus status;
    CMlp mlp(description, status);
    std::mt19937 rng(20240611);
    std::istringstream first(RandomWeights(rng, kInputs * kHidden));
    std::istringstream second(RandomWeights(rng, kHidden * kMlpClassCount));
    if (status != DescriptionStatus::Ok || !mlp.LoadWeights(first, second)) {
        state.SkipWithError("network could not be built");
        return;
    }
    mlp.AllocTrainingArrays();
    const std::vector<float> samples = MakeSamples(rng);
    std::vector<float> target(kMlpClassCount, kMlpTargetLow);

    for (auto _ : state) {
        float fErrorSum = 0.0f;
        for (int c = 0; c < kMlpClassCount; ++c) {
            target[static_cast<size_t>(c)] = kMlpTargetHigh;
            for (int s = 0; s < kSamplesPerClass; ++s) {
                const float* pInput = samples.data() + static_cast<size_t>((c * kSamplesPerClass + s) * kInputs);
                fErrorSum += mlp.TrainStep(pInput, target.data(), 0.03f, 0.02f);
            }
            target[static_cast<size_t>(c)] = kMlpTargetLow;
        }
        benchmark::DoNotOptimize(fErrorSum);
    }
    state.counters["samples/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kMlpClassCount * kSamplesPerClass, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_TrainEpoch)->Unit(benchmark::kMillisecond);
