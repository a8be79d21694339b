// The plate cutter on one picture: a straight crop and a plate in a
// photo-like scene (held-out faces, from the test fixtures), on one core.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include "EnBitmap.h"
#include "PlateCutter.h"

namespace {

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

BENCHMARK_CAPTURE(BM_CutPlate, CleanCrop, "hr-vu2277o.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CutPlate, PhotoScene, "hr-vt055zf.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CutPlate, PhotoSceneYellow, "hr-ps723pz.jpg")->Unit(benchmark::kMillisecond);

}  // namespace
