// The plate cutter on one picture: a straight crop and a plate in a
// photo-like scene (held-out faces, from the test fixtures), on one core;
// and a whole read, the cut with the shipped network's splitting and the
// characters classified; and the plates of drawn street photos read whole,
// the detector's regions cut and read as plate PHOTO reads them.

#include <array>
#include <vector>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "CarScene.h"
#include "PhotoReader.h"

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

void BM_ReadPhotoPlates(benchmark::State& state, cv::Size size, std::vector<SceneCar> cars) {
    cv::setNumThreads(0);
    const std::unique_ptr<CMlp> pMlp = ShippedNetwork();
    if (!pMlp) {
        state.SkipWithError("shipped network not found");
        return;
    }
    cv::Mat photo, pixels;
    RenderScene(photo, size, cars);
    // The pixel copy the reader takes: 0x00RRGGBB words, bottom row first.
    cv::cvtColor(photo, pixels, cv::COLOR_BGR2BGRA);
    cv::flip(pixels, pixels, 0);
    std::array<int, kCutWidth * kCutHeight> pattern{};
    PhotoReader reader(*pMlp, pattern.data(), static_cast<int>(pattern.size()));
    std::size_t nPlates = 0;
    for (auto _ : state) {
        const PhotoReading read =
            reader.ReadPlates(reinterpret_cast<const std::uint32_t*>(pixels.data), pixels.cols, pixels.rows, true);
        nPlates = read.plates.size();
        benchmark::DoNotOptimize(read.plates.data());
    }
    state.counters["plates"] = static_cast<double>(nPlates);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ReadPhotoPlates, Frame1280x720, cv::Size(1280, 720), kOneCarFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPhotoPlates, Photo4000x3000, cv::Size(4000, 3000), kThreeCarsPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CutPlate, CleanCrop, "hr-vu2277o.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CutPlate, PhotoScene, "hr-vt055zf.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CutPlate, PhotoSceneYellow, "hr-ps723pz.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPlatePicture, CleanCrop, "hr-vu2277o.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPlatePicture, PhotoScene, "hr-vt055zf.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPlatePicture, PhotoSceneYellow, "hr-ps723pz.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPlatePicture, PhotoSceneRunTogether, "a-f8331wd.jpg")->Unit(benchmark::kMillisecond);
