// The plate detector on drawn street scenes, on one core: a 1280 x 720
// frame with one car and a 4000 x 3000 photo with three. The reader's
// budget is 50 ms and 200 ms a photo; the detector should leave most of it.
// The edges-only runs show what the cascades cost.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include "CarScene.h"
#include "PlateDetector.h"

namespace {

void BM_FindPlateRegions(benchmark::State& state, cv::Size size, std::vector<SceneCar> cars, bool bUseCascades) {
    cv::setNumThreads(0);
    PlateDetector detector;
    if (detector.Load() != CascadeLoad::Ok) {
        state.SkipWithError("cascades not found");
        return;
    }
    cv::Mat photo;
    RenderScene(photo, size, cars);
    DetectorOptions options;
    options.bUseCascades = bUseCascades;
    size_t nRegions = 0;
    for (auto _ : state) {
        const std::vector<PlateRegion> regions = detector.FindPlateRegions(photo, options);
        nRegions = regions.size();
        benchmark::DoNotOptimize(regions.data());
    }
    state.counters["regions"] = double(nRegions);
}

}  // namespace

BENCHMARK_CAPTURE(BM_FindPlateRegions, Frame1280x720, cv::Size(1280, 720), kOneCarFrame, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindPlateRegions, Frame1280x720EdgesOnly, cv::Size(1280, 720), kOneCarFrame, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindPlateRegions, Photo4000x3000, cv::Size(4000, 3000), kThreeCarsPhoto, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindPlateRegions, Photo4000x3000EdgesOnly, cv::Size(4000, 3000), kThreeCarsPhoto, false)
    ->Unit(benchmark::kMillisecond);
