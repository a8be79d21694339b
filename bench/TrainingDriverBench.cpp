// The training command as the button runs it: parameters dialog answered from
// a script, 760 sample files loaded from a work directory, 20 or 80 epochs
// with their progress texts and logs, trained weights saved; 640-64-38 and
// 640-128-38.

#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchWeights.h"
#include "ReferenceSeconds.h"
#include "CharacterClasses.h"
#include "ControlPanel.h"
#include "DialogTemplate.h"
#include "Prompts.h"
#include "VelmorDlg.h"

namespace fs = std::filesystem;

namespace {

constexpr int kInputs = 640;
constexpr int kSamplesPerClass = 20;

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A work directory with a 640-N-38 network, its initial weights and 20
// samples per class: a sparse prototype per class with a few pixels flipped
// in every sample, written as pattern files.
class WorkDir {
public:
    explicit WorkDir(int nHidden) : m_path(fs::temp_directory_path() / ("velmor-bench-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(m_path / "data");
        fs::create_directories(m_path / "test");
        std::mt19937 rng(20240612);
        WriteText(m_path / "mlp_s", "#3\n" + std::to_string(kInputs) + "\n" + std::to_string(nHidden) + "\n" +
                                        std::to_string(kMlpClassCount) + "\n");
        WriteText(m_path / "w12f.mlp", RandomWeights(rng, kInputs * nHidden));
        WriteText(m_path / "w23f.mlp", RandomWeights(rng, nHidden * kMlpClassCount));
        std::bernoulli_distribution ink(0.15);
        std::uniform_int_distribution<int> pixel(0, kInputs - 1);
        for (int c = 0; c < kMlpClassCount; ++c) {
            std::vector<int> prototype(kInputs);
            for (int& v : prototype) v = ink(rng) ? 1 : 0;
            for (int s = 0; s < kSamplesPerClass; ++s) {
                std::vector<int> sample = prototype;
                for (int k = 0; k < 12; ++k) sample[static_cast<size_t>(pixel(rng))] ^= 1;
                std::string text;
                for (int i = 0; i < kInputs; ++i) text += std::to_string(sample[static_cast<size_t>(i)]) +
                                                          (i % 20 == 19 ? " \n" : " ");
                WriteText(m_path / "data" / (std::to_string(c) + "_" + std::to_string(s) + ".txt"), text);
            }
        }
    }
    ~WorkDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    std::string Path() const { return m_path.string(); }

private:
    fs::path m_path;
};

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

void BM_TrainingCommand(benchmark::State& state) {
    const int nEpochs = static_cast<int>(state.range(0));
    const int nHidden = static_cast<int>(state.range(1));
    const WorkDir dir(nHidden);
    TrainingParameters params = DefaultTrainingParameters();
    params.m_nSamplesPerChar = kSamplesPerClass;
    params.m_nEpochs = nEpochs;
    double fSeconds = 0.0;

    for (auto _ : state) {
        // Every run starts from the initial weights in a fresh window.
        state.PauseTiming();
        HeadlessPanel panel;
        ScriptedPrompts prompts;
        CVelmorDlg dlg(panel, prompts);
        dlg.OnInitDialog(dir.Path());
        prompts.ClearMessages();  // no MLP2 description here
        panel.SetCheck(IDC_RANDOM_WEIGHTS, true);
        dlg.OnInitNetwork();
        prompts.AnswerParameters(params);
        state.ResumeTiming();

        const double fStart = ThreadSeconds();
        dlg.OnTrainNetwork();
        fSeconds += ThreadSeconds() - fStart;

        state.PauseTiming();
        if (!prompts.Messages().empty() || panel.IsControlEnabled(IDC_TRAIN_NETWORK)) {
            state.SkipWithError(prompts.Messages().empty() ? "training did not complete"
                                                           : prompts.Messages().front().c_str());
            break;
        }
        state.ResumeTiming();
    }
    // Seconds per epoch, the loading of the samples and the writing of the
    // logs and weights spread over the run's epochs. Measured in CPU time:
    // the command is single-threaded, and CPU time stays steady on a busy machine.
    state.counters["epoch"] = benchmark::Counter(static_cast<double>(state.iterations()) * nEpochs,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Against the plain loops' own epoch of the same network, when it has run
    // (it is registered first): the goal is the network's speed-up end to end.
    const auto found = ReferenceSeconds().find(nHidden);
    if (found != ReferenceSeconds().end() && fSeconds > 0.0)
        state.counters["speedup"] =
            found->second / (fSeconds / (static_cast<double>(state.iterations()) * nEpochs));
}

}  // namespace

BENCHMARK(BM_TrainingCommand)->Args({20, 64})->Args({80, 64})->Args({80, 128})->Unit(benchmark::kMillisecond);
