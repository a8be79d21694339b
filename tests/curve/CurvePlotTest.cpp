// The drawing of the training curve: its axes, and the PNG and SVG pictures.

#include <cmath>
#include <cstdlib>
#include <sstream>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include "CurvePlot.h"
#include "TestFiles.h"

namespace {

// One axes case: a curve of nEpochs mean errors plus the given test points, and the axes AxesFor
// must derive from them; PrintTo makes gtest show the case by its name.
struct AxesCase {
    const char* name;
    int nEpochs;
    float fFirst, fLast;  ///< mean errors fall evenly from the first to the last
    std::vector<TrainingCurve::TestPoint> tests;
    CurveAxes want;
};
void PrintTo(const AxesCase& c, std::ostream* os) { *os << c.name; }

class CurveAxesFor : public ::testing::TestWithParam<AxesCase> {};

TEST_P(CurveAxesFor, HoldEveryPointAndTheThreshold) {
    const AxesCase& c = GetParam();
    TrainingCurve curve;
    // Epoch e gets fFirst + (fLast - fFirst) * e / (nEpochs - 1), so both ends land exactly; with
    // 20 epochs from 0.4 to 0.2, epoch 19 gets 0.2. A single epoch takes fFirst, keeping the
    // divisor from being zero.
    for (int e = 0; e < c.nEpochs; ++e)
        curve.AddEpoch(c.nEpochs == 1 ? c.fFirst : c.fFirst + (c.fLast - c.fFirst) * e / (c.nEpochs - 1), false, 1.0f);
    // Tests are set straight into the curve rather than through AddEpoch, so one may sit past the
    // last mean epoch, as TestBeyondTheMeanLog needs.
    curve.tests = c.tests;
    const CurveAxes axes = AxesFor(curve);
    EXPECT_EQ(axes.nEpochMax, c.want.nEpochMax);
    EXPECT_EQ(axes.nEpochStep, c.want.nEpochStep);
    EXPECT_EQ(axes.nDecadeLow, c.want.nDecadeLow);
    EXPECT_EQ(axes.nDecadeHigh, c.want.nDecadeHigh);
}

// Per the expectations, no epoch still gives 10 epochs and decades -2 to 0; 100 epochs fit an axis
// of 100 but 101 jump to 200 in steps of 50; an error of 3.5 lifts the high decade to 1; a zero
// test error leaves the low decade alone and 1e-9 stops it at -7; a test at epoch 1000 stretches
// the axis to 1000.
INSTANTIATE_TEST_SUITE_P(Curves, CurveAxesFor, ::testing::Values(
    AxesCase{"NoEpochYet", 0, 0, 0, {}, {10, 2, -2, 0}},
    AxesCase{"FirstEpoch", 1, 0.4f, 0.4f, {}, {10, 2, -2, 0}},
    AxesCase{"TwentyEpochs", 20, 0.4f, 0.2f, {}, {20, 5, -2, 0}},
    AxesCase{"HundredEpochsDownToAThousandth", 100, 0.398f, 0.00142f, {{100, 0.013f}}, {100, 20, -3, 0}},
    AxesCase{"OneMoreEpochDoublesTheAxis", 101, 0.398f, 0.0142f, {{100, 0.013f}}, {200, 50, -2, 0}},
    AxesCase{"FiveHundredEpochs", 500, 0.3f, 0.02f, {{100, 0.07f}, {500, 0.04f}}, {500, 100, -2, 0}},
    AxesCase{"ErrorAboveOne", 30, 3.5f, 0.5f, {}, {50, 10, -2, 1}},
    AxesCase{"ZeroTestErrorKeepsTheDecades", 100, 0.3f, 0.06f, {{100, 0.0f}}, {100, 20, -2, 0}},
    AxesCase{"TinyErrorsStopAtTenMillionths", 40, 0.3f, 0.1f, {{40, 1e-9f}}, {50, 10, -7, 0}},
    AxesCase{"TestBeyondTheMeanLog", 150, 0.3f, 0.1f, {{1000, 0.2f}}, {1000, 200, -2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A run of 505 epochs falling from 0.4 to 0.0004, tested at 100 to 500.
TrainingCurve LongCurve() {
    TrainingCurve curve;
    for (int e = 1; e <= 505; ++e)
        curve.AddEpoch(0.4f * std::pow(0.001f, (e - 1) / 504.0f), e % 100 == 0, 0.08f - 0.008f * (e / 100));
    return curve;
}

// Pixels of about the colour; lines are smoothed at their edges.
int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A pixel counts when each of its red, green and blue channels is within 39 of the
            // colour's; alpha is ignored, so the constants need no alpha bits.
            n += std::abs(qRed(pixel) - qRed(colour)) < 40 && std::abs(qGreen(pixel) - qGreen(colour)) < 40 &&
                 std::abs(qBlue(pixel) - qBlue(colour)) < 40;
        }
    return n;
}

constexpr QRgb kMean = 0x1F57AA, kTest = 0xC82828, kThreshold = 0x1E823C;

TEST(CurvePicture, PngShowsTheMeanTheTestsAndTheThreshold) {
    TempDir dir;
    const TrainingCurve curve = LongCurve();
    ASSERT_TRUE(SaveTrainingCurve(dir / "curve.png", curve, CurveTitle(true), 640, 400));
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(dir / "curve.png"), "PNG"));
    EXPECT_EQ(image.size(), QSize(640, 400));
    EXPECT_GT(CountColour(image, kThreshold), 150);  // the dashed line across the plot

    // Without the tests the red marks go, all but the legend's.
    TrainingCurve meanOnly = curve;
    meanOnly.tests.clear();
    // The upper-case extension is accepted as PNG too.
    ASSERT_TRUE(SaveTrainingCurve(dir / "mean.PNG", meanOnly, CurveTitle(true), 640, 400));
    QImage plain;
    ASSERT_TRUE(plain.load(QString::fromStdString(dir / "mean.PNG"), "PNG"));
    EXPECT_GT(CountColour(image, kTest), CountColour(plain, kTest) + 5 * 20);  // five markers and their line
    EXPECT_GT(CountColour(plain, kMean), 500);  // 505 epochs across the plot
}

TEST(CurvePicture, SvgIsAValidPictureOfTheSameDrawing) {
    TempDir dir;
    ASSERT_TRUE(SaveTrainingCurve(dir / "curve.svg", LongCurve(), CurveTitle(true), 800, 500));
    const std::string strSvg = ReadFile(dir / "curve.svg");
    EXPECT_NE(strSvg.find("<svg"), std::string::npos);
    EXPECT_NE(strSvg.find("Krivulja ucenja MLP2"), std::string::npos);
    QSvgRenderer renderer(QByteArray::fromStdString(strSvg));
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 800, 500));
    QImage image(800, 500, QImage::Format_RGB32);
    // Black before rendering, so the white count below proves the SVG paints its own background;
    // an undrawn area would stay black.
    image.fill(Qt::black);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    EXPECT_GT(CountColour(image, 0xFFFFFF), 800 * 500 / 2);
    EXPECT_GT(CountColour(image, kThreshold), 100);
}

TEST(CurvePicture, RefusesOtherNamesAndKeepsAFileItCannotReplace) {
    TempDir dir;
    const TrainingCurve curve = LongCurve();
    WriteFile(dir / "curve.txt", "earlier");
    // A name without a picture extension fails and leaves curve.txt's earlier content in place.
    EXPECT_FALSE(SaveTrainingCurve(dir / "curve.txt", curve, CurveTitle(false)));
    EXPECT_EQ(ReadFile(dir / "curve.txt"), "earlier");
    EXPECT_FALSE(SaveTrainingCurve(dir / "curve.jpg", curve, CurveTitle(false)));
    // A directory that does not exist makes the save fail.
    EXPECT_FALSE(SaveTrainingCurve(dir / "no-such-dir/curve.png", curve, CurveTitle(false)));
    EXPECT_TRUE(IsCurvePictureName("a/b.Svg"));
    // The extension match ignores case, and a bare "png" with no dot is no picture name.
    EXPECT_FALSE(IsCurvePictureName("png"));
}

TEST(CurvePicture, AnEmptyCurveOrATinyAreaDrawsWithoutPoints) {
    TempDir dir;
    ASSERT_TRUE(SaveTrainingCurve(dir / "empty.png", TrainingCurve(), CurveTitle(false), 400, 300));
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(dir / "empty.png")));
    // Even with no epochs the threshold line is drawn.
    EXPECT_GT(CountColour(image, kThreshold), 100);
    // A 3 x 2 picture leaves no room for a plot, yet saving must still succeed.
    ASSERT_TRUE(SaveTrainingCurve(dir / "tiny.png", LongCurve(), CurveTitle(false), 3, 2));
}

}  // namespace
