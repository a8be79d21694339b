// The plate cutter on one picture: a straight crop and a plate in a
// photo-like scene (held-out faces, from the test fixtures), on one core;
// and a whole read, the cut with the shipped network's splitting and the
// characters classified.

#include <array>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include "EnBitmap.h"
#include "PlateCutter.h"
#include "PlateReader.h"
#include "mlp.h"

namespace {

// The shipped default network, or null when its files cannot be read.
std::unique_ptr<CMlp> ShippedNetwork() {
    const std::string strDemo = VELMOR_DEMO_DIR;
    std::ifstream description(strDemo + "/mlp_s");
    DescriptionStatus status{};
    auto pMlp = std::make_unique<CMlp>(description, status);
    std::ifstream first(strDemo + "/trained_w12f.mlp"), second(strDemo + "/trained_w23f.mlp");
    if (!pMlp->LoadWeights(first, second)) return nullptr;
    return pMlp;
}

void BM_CutPlate(benchmark::State& state, const char* szFixture) {
    // The goal is stated for one core; OpenCV would spread some steps over all.
    cv::setNumThreads(0);
    CEnBitmap loader;
    if (!loader.LoadFromFile(std::string(VELMOR_CUTTER_FIXTURES) + "/" + szFixture, 0)) {
        state.SkipWithError("fixture not found");
        return;
    }
    const QImage picture = loader.Detach();
    const std::unique_ptr<std::uint32_t[]> pPixels = MakePixelCopy(picture);
    for (auto _ : state) {
        PlateCut cut;
        const CutResult result = CutPlate(pPixels.get(), picture.width(), picture.height(), cut);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(cut.registration.data());
    }
    state.SetLabel(std::to_string(picture.width()) + " x " + std::to_string(picture.height()));
}

void BM_ReadPlatePicture(benchmark::State& state, const char* szFixture) {
    cv::setNumThreads(0);
    CEnBitmap loader;
    const std::unique_ptr<CMlp> pMlp = ShippedNetwork();
    if (!pMlp || !loader.LoadFromFile(std::string(VELMOR_CUTTER_FIXTURES) + "/" + szFixture, 0)) {
        state.SkipWithError("fixture or shipped network not found");
        return;
    }
    const QImage picture = loader.Detach();
    const std::unique_ptr<std::uint32_t[]> pPixels = MakePixelCopy(picture);
    std::array<int, kCutWidth * kCutHeight> pattern{};
    const int nPattern = static_cast<int>(pattern.size());
    for (auto _ : state) {
        PlateCut cut;
        PlateReading reading;
        ReadPlateFromPixels(*pMlp, pPixels.get(), picture.width(), picture.height(), true, pattern.data(), nPattern,
                            cut, reading);
        benchmark::DoNotOptimize(reading.strRegistration.data());
    }
    state.SetLabel(std::to_string(picture.width()) + " x " + std::to_string(picture.height()));
}

BENCHMARK_CAPTURE(BM_CutPlate, CleanCrop, "hr-vu2277o.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CutPlate, PhotoScene, "hr-vt055zf.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CutPlate, PhotoSceneYellow, "hr-ps723pz.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPlatePicture, CleanCrop, "hr-vu2277o.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPlatePicture, PhotoScene, "hr-vt055zf.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPlatePicture, PhotoSceneYellow, "hr-ps723pz.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPlatePicture, PhotoSceneRunTogether, "a-f8331wd.jpg")->Unit(benchmark::kMillisecond);

}  // namespace
