/*
 * Tests the plate detector on scenes from RenderScene, whose plate corners are known, and on odd
 * or broken inputs. A plate counts as found when a region passes Covers. RankOf gives the 1-based
 * place of the first such region in the returned list. LoadedDetector loads the default cascades
 * before each test, and OnePlateScene loads one shared detector once for its whole suite. The
 * remaining tests build their own detector, some left unloaded, to check edges alone, bad inputs
 * and each way loading can fail.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "CarScene.h"
#include "EdgeProposals.h"
#include "PlateDetector.h"
#include "TestFiles.h"

namespace {

// An upright box around the four corners, so a turned plate's box is larger than the plate itself.
cv::Rect2f BoxOf(const PlateCorners& corners) {
    return cv::boundingRect(std::vector<cv::Point2f>(corners.begin(), corners.end()));
}

// The same rule the measuring script uses on real photos: the region's box
// overlaps the plate's by a third and holds the plate's centre.
bool Covers(const PlateRegion& region, const PlateCorners& plate) {
    const cv::Rect2f found = region.BoundingBox(), truth = BoxOf(plate);
    const double fShared = (found & truth).area();
    // Intersection over union; a 100 x 40 region holding an 80 x 30 plate shares 2400 of 4000, an
    // overlap of 0.6, which passes.
    const double fOverlap = fShared / (found.area() + truth.area() - fShared);
    const cv::Point2f centre = (truth.tl() + truth.br()) * 0.5f;
    return fOverlap >= 0.3 && found.contains(centre);
}

// Rank of the first region covering the plate, counted from 1; 0 when none does.
int RankOf(const std::vector<PlateRegion>& regions, const PlateCorners& plate) {
    // Regions are scanned in their returned order, so the rank depends on how the detector sorts
    // them.
    for (size_t i = 0; i < regions.size(); ++i)
        if (Covers(regions[i], plate)) return int(i) + 1;
    return 0;
}

class LoadedDetector : public ::testing::Test {
protected:
    // Asserting in SetUp ends the test when the cascades fail to load, and prints the directory
    // looked in.
    void SetUp() override { ASSERT_EQ(CascadeLoad::Ok, m_detector.Load()) << PlateDetector::kDefaultCascadeDirectory; }
    PlateDetector m_detector;
};

struct SceneCase {
    const char* name;
    cv::Size photo;
    SceneCar car;
    bool bUseCascades;
};

void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.name << " (" << c.photo.width << "x" << c.photo.height << ", plate " << c.car.fPlateWidth << " px at "
        << c.car.fAngle << " deg, light " << c.car.fLight << (c.bUseCascades ? "" : ", edges only") << ")";
}

class OnePlateScene : public ::testing::TestWithParam<SceneCase> {
protected:
    // Loaded once for every scene case; each case then calls FindPlateRegions on the same shared
    // detector.
    static void SetUpTestSuite() { ASSERT_EQ(CascadeLoad::Ok, s_detector.Load()); }
    static PlateDetector s_detector;
};
PlateDetector OnePlateScene::s_detector;

TEST_P(OnePlateScene, PlateIsAmongTheFirstThreeRegions) {
    const SceneCase& c = GetParam();
    cv::Mat photo;
    const PlateCorners plate = RenderScene(photo, c.photo, {c.car}).front();
    DetectorOptions options;
    options.bUseCascades = c.bUseCascades;
    const std::vector<PlateRegion> regions = s_detector.FindPlateRegions(photo, options);
    const int nRank = RankOf(regions, plate);
    // Asserted rather than expected, because regions[nRank - 1] below is only valid for a rank of
    // at least 1.
    ASSERT_GE(nRank, 1) << "no region covers the plate at " << BoxOf(plate) << " among " << regions.size();
    EXPECT_LE(nRank, 3);

    const PlateRegion& found = regions[nRank - 1];
    // Corners run clockwise from the top-left, as the cutter's do.
    EXPECT_LT(found.corners[0].x, found.corners[1].x);
    EXPECT_LT(found.corners[3].x, found.corners[2].x);
    EXPECT_LT(found.corners[0].y, found.corners[3].y);
    EXPECT_LT(found.corners[1].y, found.corners[2].y);
    // The margins leave room for the band and the plate's ends.
    const cv::Rect2f truth = BoxOf(plate);
    // The found box must span at least 85% of the plate's width.
    EXPECT_GE(found.BoundingBox().width, 0.85f * truth.width);
    // Regions must come in non-increasing order of score.
    for (size_t i = 1; i < regions.size(); ++i) EXPECT_GE(regions[i - 1].score, regions[i].score) << "rank " << i;
}

// Each SceneCar lists centre, plate width, angle and light. The cases range from 70 to 600 pixels
// wide, -10 to 9 degrees and light 0.35 to 1.6, plus two 4000 x 3000 photos. The last two turn
// cascades off, so only edges propose regions.
INSTANTIATE_TEST_SUITE_P(Scenes, OnePlateScene, ::testing::Values(
    SceneCase{"SmallPlate", {1280, 720}, {{400, 500}, 70}, true},
    SceneCase{"MidPlate", {1280, 720}, {{820, 380}, 160}, true},
    SceneCase{"TurnedPlate", {1280, 720}, {{640, 400}, 180, 9}, true},
    SceneCase{"TurnedAnticlockwise", {1280, 720}, {{640, 400}, 120, -7}, true},
    SceneCase{"WidePlate", {1280, 960}, {{600, 480}, 560}, true},
    SceneCase{"Shade", {1280, 720}, {{500, 420}, 150, 0, 0.35}, true},
    SceneCase{"Sun", {1280, 720}, {{700, 300}, 150, 0, 1.6}, true},
    SceneCase{"SmallPlateInBigPhoto", {4000, 3000}, {{1300, 2100}, 200}, true},
    SceneCase{"WidePlateInBigPhoto", {4000, 3000}, {{2500, 1200}, 600, 4}, true},
    SceneCase{"EdgesAloneSmallPlate", {1280, 720}, {{300, 200}, 80}, false},
    SceneCase{"EdgesAloneTurnedPlate", {1280, 720}, {{900, 500}, 220, -10}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadedDetector, FindsEveryPlateOfSeveralCars) {
    cv::Mat photo;
    const std::vector<PlateCorners> plates = RenderScene(
        photo, {1920, 1080},
        {{{300, 700}, 110, 0, 1.0, "AB 123 CD"}, {{1000, 500}, 200, 5, 0.6, "KZ 9081"}, {{1600, 850}, 90, -4, 1.3, "ME 55 TT"}});
    const std::vector<PlateRegion> regions = m_detector.FindPlateRegions(photo);
    // Each plate only has to be covered by some region; no rank limit applies here.
    for (size_t i = 0; i < plates.size(); ++i) EXPECT_GE(RankOf(regions, plates[i]), 1) << "plate " << i;
}

// The pixel copy is bottom row first and 0x00RRGGBB; a plate off the middle
// shows a wrong flip or channel order at once.
TEST_F(LoadedDetector, PixelCopyGivesTheSameRegionsAsThePhoto) {
    cv::Mat photo;
    const PlateCorners plate = RenderScene(photo, {1024, 768}, {{{300, 200}, 160, 3}}).front();
    std::vector<std::uint32_t> pixels(photo.total());
    for (int y = 0; y < photo.rows; ++y)
        for (int x = 0; x < photo.cols; ++x) {
            const cv::Vec3b bgr = photo.at<cv::Vec3b>(y, x);
            // Photo row y goes to row rows - 1 - y of the copy, so the copy starts with the bottom
            // row. Red fills bits 16 to 23, green 8 to 15 and blue 0 to 7, with the top byte 0.
            pixels[size_t(photo.rows - 1 - y) * photo.cols + x] = std::uint32_t(bgr[2]) << 16 | bgr[1] << 8 | bgr[0];
        }
    const std::vector<PlateRegion> fromPhoto = m_detector.FindPlateRegions(photo);
    const std::vector<PlateRegion> fromCopy = m_detector.FindPlateRegions(pixels.data(), photo.cols, photo.rows);
    ASSERT_GE(RankOf(fromCopy, plate), 1);
    ASSERT_EQ(fromPhoto.size(), fromCopy.size());
    // Both calls must give the same number of regions, with identical boxes at every rank.
    for (size_t i = 0; i < fromPhoto.size(); ++i) EXPECT_EQ(fromPhoto[i].BoundingBox(), fromCopy[i].BoundingBox());
}

TEST_F(LoadedDetector, RowsOfPlatesAreCappedAtTheRegionCount) {
    std::vector<SceneCar> cars;
    // 25 plates, each 90 pixels wide, in a 5 x 5 grid spaced 240 pixels across and 170 down.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            cars.push_back({{160.0f + column * 240.0f, 100.0f + row * 170.0f}, 90});
    cv::Mat photo;
    RenderScene(photo, {1280, 960}, cars);
    // Both caps are below the 25 plates drawn, so the region count should equal the cap exactly.
    for (const int nCap : {12, 3}) {
        DetectorOptions options;
        options.nMaxRegions = nCap;
        EXPECT_EQ(size_t(nCap), m_detector.FindPlateRegions(photo, options).size());
    }
}

// A smooth gradient has no edges to join; noise has edges everywhere, which
// the edge source may propose (up to the cap) but no cascade takes for a plate.
TEST_F(LoadedDetector, PhotosWithoutPlatesGiveNoCascadeHits) {
    cv::Mat noise(720, 1280, CV_8UC3), gradient(720, 1280, CV_8UC3);
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(256));
    // Each column gets one grey, 255 x / cols, so the picture changes only across, with no sharp
    // edge anywhere.
    for (int x = 0; x < gradient.cols; ++x) gradient.col(x).setTo(cv::Scalar::all(255.0 * x / gradient.cols));
    EXPECT_TRUE(m_detector.FindPlateRegions(gradient).empty());
    const std::vector<PlateRegion> regions = m_detector.FindPlateRegions(noise);
    // At most the default cap of regions, and every one from the edge source.
    EXPECT_LE(regions.size(), size_t(DetectorOptions{}.nMaxRegions));
    for (const PlateRegion& region : regions) EXPECT_EQ(RegionSource::Edges, region.source);
}

// Grain of single pixels crosses the middle of a patch's range everywhere;
// only strokes that span the range are characters.
TEST(RowOfCharactersScore, TakesStrokesAndNotGrain) {
    cv::Mat grain(40, 120, CV_8UC1);
    cv::RNG random(5);
    // Normal grain around 128 with a standard deviation of 10, with no stroke spanning the range.
    random.fill(grain, cv::RNG::NORMAL, 128, 10);
    EXPECT_EQ(0.0, RowOfCharactersScore(grain, {0, 0, 120, 40}));
    cv::Mat row(40, 120, CV_8UC1, cv::Scalar(170));
    // Seven bars 4 pixels wide and 24 tall, every 16 pixels from x = 6, at 110 on a ground of 170.
    for (int x = 6; x < 114; x += 16) row(cv::Rect(x, 8, 4, 24)) = 110;
    EXPECT_GT(RowOfCharactersScore(row, {0, 0, 120, 40}), 0.5);
    // A rectangle of zero width scores 0.
    EXPECT_EQ(0.0, RowOfCharactersScore(row, {0, 0, 0, 40}));
}

// A plate 115 pixels wide is looked for on a reduced level, where its thin,
// faint strokes blur into the ground; it is judged at full size.
TEST(EdgesAlone, FindAFaintPlateOfThinStrokes) {
    cv::Mat photo(720, 1280, CV_8UC1, cv::Scalar(70));
    const cv::Rect plate(460, 440, 115, 40);
    // The plate is 150 on a ground of 70, with text at 90 drawn one pixel thick: faint, thin
    // strokes.
    photo(plate) = 150;
    cv::putText(photo, "HH9 G5W", {466, 468}, cv::FONT_HERSHEY_SIMPLEX, 0.8, cv::Scalar(90), 1);
    PlateDetector detector;
    DetectorOptions options;
    options.bUseCascades = false;
    // Top-left, top-right, bottom-right, bottom-left; br() is the corner just past the plate's
    // last pixel.
    const PlateCorners corners{cv::Point2f(plate.tl()), cv::Point2f(plate.br().x, plate.y), cv::Point2f(plate.br()),
                               cv::Point2f(plate.x, plate.br().y)};
    EXPECT_EQ(RankOf(detector.FindPlateRegions(photo, options), corners), 1);
}

struct OddPhoto {
    const char* name;
    cv::Mat photo;
};

void PrintTo(const OddPhoto& c, std::ostream* os) { *os << c.name; }

class OddPhotos : public ::testing::TestWithParam<OddPhoto> {};

TEST_P(OddPhotos, GiveNoRegions) {
    PlateDetector detector;
    // The cascades are asserted loaded, so an empty result comes from the input itself.
    ASSERT_EQ(CascadeLoad::Ok, detector.Load());
    EXPECT_TRUE(detector.FindPlateRegions(GetParam().photo).empty());
}

INSTANTIATE_TEST_SUITE_P(Inputs, OddPhotos, ::testing::Values(
    OddPhoto{"Empty", cv::Mat()},
    OddPhoto{"OnePixel", cv::Mat(1, 1, CV_8UC3, cv::Scalar::all(255))},
    OddPhoto{"Tiny", cv::Mat(5, 7, CV_8UC3, cv::Scalar(10, 200, 30))},
    OddPhoto{"OneRowWide", cv::Mat(1, 4000, CV_8UC3, cv::Scalar::all(90))},
    OddPhoto{"TwoColumnsTall", cv::Mat(4000, 2, CV_8UC1, cv::Scalar::all(90))},
    OddPhoto{"FloatPixels", cv::Mat(200, 300, CV_32FC3, cv::Scalar::all(0.5))},
    OddPhoto{"TwoChannels", cv::Mat(200, 300, CV_8UC2, cv::Scalar::all(120))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlateDetectorInput, PixelCopyWithoutPixelsGivesNoRegions) {
    PlateDetector detector;
    const std::uint32_t pixel = 0xffffff;
    // A null pointer, zero width, negative height and a single pixel all give nothing, on a
    // detector never loaded.
    EXPECT_TRUE(detector.FindPlateRegions(nullptr, 10, 10).empty());
    EXPECT_TRUE(detector.FindPlateRegions(&pixel, 0, 1).empty());
    EXPECT_TRUE(detector.FindPlateRegions(&pixel, 1, -1).empty());
    EXPECT_TRUE(detector.FindPlateRegions(&pixel, 1, 1).empty());
}

// Each way loading fails has its own outcome; a detector left without
// cascades still proposes regions from edges alone.
TEST(CascadeLoading, ReportsWhatIsWrongAndLeavesTheEdgesWorking) {
    namespace fs = std::filesystem;
    // garbage gets well-formed XML under each cascade file name but holding no cascade, and copies
    // gets the real cascade files.
    TempDir empty, garbage, copies;
    for (const char* name : {PlateCascades::kPlateNumberFile, PlateCascades::kLicencePlateFile}) {
        WriteFile(garbage / name, "<?xml version=\"1.0\"?>\n<opencv_storage><x>1</x></opencv_storage>\n");
        fs::copy_file(fs::path(PlateDetector::kDefaultCascadeDirectory) / name, copies / name);
    }
    PlateDetector detector;
    // A missing directory, an existing directory without the files, and files that do not parse
    // each give their own outcome, and none of them leaves cascades loaded.
    EXPECT_EQ(CascadeLoad::NoDirectory, detector.Load(empty / "nowhere"));
    EXPECT_EQ(CascadeLoad::FileMissing, detector.Load(empty.Path().string()));
    EXPECT_EQ(CascadeLoad::FileUnreadable, detector.Load(garbage.Path().string()));
    EXPECT_FALSE(detector.HasCascades());

    cv::Mat photo;
    const PlateCorners plate = RenderScene(photo, {1280, 720}, {{{640, 360}, 200}}).front();
    // Even without cascades the plate is found, with every region coming from edges.
    const std::vector<PlateRegion> regions = detector.FindPlateRegions(photo);
    EXPECT_GE(RankOf(regions, plate), 1);
    for (const PlateRegion& region : regions) EXPECT_EQ(RegionSource::Edges, region.source);

    // The same detector that failed to load three times still loads good files afterwards.
    EXPECT_EQ(CascadeLoad::Ok, detector.Load(copies.Path().string()));
    EXPECT_TRUE(detector.HasCascades());
}

}  // namespace
