/*
 * Tests LoadAnyFormatPicture and AnyFormatPatterns against pictures made on the spot with Qt or
 * taken from fixtures. Lossless formats are written with QImageWriter and must come back pixel for
 * pixel as RGB32. BMP and JPEG must match what CEnBitmap gives, and transparent pixels must end up
 * black. Missing, non-picture, oversized or short files must be reported with the matching
 * PictureLoad value while the output image stays null. Each test makes its own TempDir, so no file
 * is shared between tests.
 */
#include <string>

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>

#include "AnyFormatPicture.h"
#include "EnBitmap.h"
#include "PictureTestFiles.h"
#include "TestFiles.h"

namespace {

// A small picture of many colours: every channel varies.
QImage Colourful() {
    // Red reaches 7*36 = 252 and green 11*22 = 242, and (x*y)%256 wraps blue. Horizontal
    // neighbours therefore differ in red and vertical ones in green, so a swapped channel, column
    // or row would show.
    QImage picture(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(7 * x, 11 * y, (x * y) % 256));
    return picture;
}

struct FormatCase {
    const char* name;
    const char* format;  // Qt's name of a lossless format, and the file suffix
};

void PrintTo(const FormatCase& c, std::ostream* pOut) { *pOut << c.name; }

class LosslessFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LosslessFormat, LoadsThePixelsAsSaved) {
    const FormatCase& c = GetParam();
    // Without a Qt plugin there is nothing to write the file with, so the case is skipped instead
    // of failed.
    if (!QImageWriter::supportedImageFormats().contains(c.format)) GTEST_SKIP() << "no Qt plugin for " << c.format;
    TempDir dir;
    const std::string strPath = dir / (std::string("picture.") + c.format);
    QImageWriter writer(QString::fromStdString(strPath), c.format);
    writer.setQuality(100);  // WebP is lossless at full quality
    ASSERT_TRUE(writer.write(Colourful()));
    QImage loaded;
    ASSERT_EQ(LoadAnyFormatPicture(strPath, loaded), PictureLoad::Ok);
    EXPECT_EQ(loaded.format(), QImage::Format_RGB32);
    // Comparing with a freshly made Colourful() checks the size and every pixel against what was
    // saved.
    EXPECT_EQ(loaded, Colourful());
}

// The name generator uses each case's name, so test names end in /Png, /Bmp and so on instead of
// an index.
INSTANTIATE_TEST_SUITE_P(Formats, LosslessFormat,
                         ::testing::Values(FormatCase{"Png", "png"}, FormatCase{"Bmp", "bmp"}, FormatCase{"Ppm", "ppm"},
                                           FormatCase{"Tiff", "tiff"}, FormatCase{"WebP", "webp"}),
                         [](const auto& info) { return std::string(info.param.name); });

// BMP and JPEG keep the program's own loader, with its corrections.
TEST(LoadAnyFormatPicture, LoadsBmpAndJpegAsCEnBitmapDoes) {
    // Covers a 16-bit 565 BMP and a progressive JPEG. The loaded image must equal the one
    // CEnBitmap itself detaches from the same file.
    for (const char* szFixture : {"rgb16-565.bmp", "progressive.jpg"}) {
        CEnBitmap loader;
        ASSERT_TRUE(loader.LoadFromFile(FixturePath(szFixture), 0)) << szFixture;
        QImage loaded;
        ASSERT_EQ(LoadAnyFormatPicture(FixturePath(szFixture), loaded), PictureLoad::Ok) << szFixture;
        EXPECT_EQ(loaded, loader.Detach()) << szFixture;
    }
}

TEST(LoadAnyFormatPicture, DrawsTransparentPartsOverBlack) {
    TempDir dir;
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(200, 100, 50, 255));
    picture.setPixel(1, 0, qRgba(200, 100, 50, 0));
    const std::string strPath = dir / "alpha.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(strPath), "PNG"));
    QImage loaded;
    ASSERT_EQ(LoadAnyFormatPicture(strPath, loaded), PictureLoad::Ok);
    EXPECT_EQ(loaded.pixel(0, 0), qRgb(200, 100, 50));
    // The transparent pixel still stores 200,100,50, but with alpha 0 nothing of it may remain:
    // only black shows.
    EXPECT_EQ(loaded.pixel(1, 0), qRgb(0, 0, 0));
}

struct RefusedCase {
    const char* name;
    const char* file;   // the file's name
    // An empty string means the test writes no file, which is how the Missing case gets its
    // Unreadable result.
    std::string bytes;  // its content; none when the file is missing
    PictureLoad want;
};

void PrintTo(const RefusedCase& c, std::ostream* pOut) { *pOut << c.name; }

// A BMP header of 12000 x 9000 pixels and no pixel data.
std::string HugeBmpHeader() {
    // Fills the 14-byte file header and 40-byte info header at their little-endian offsets. Both
    // the file size and the pixel offset are 54, with width 12000, height 9000, one plane and 24
    // bits per pixel. No pixel bytes follow.
    std::string bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe(bytes, 2, 54, 4);
    PutLe(bytes, 10, 54, 4);
    PutLe(bytes, 14, 40, 4);
    PutLe(bytes, 18, 12000, 4);
    PutLe(bytes, 22, 9000, 4);
    PutLe(bytes, 26, 1, 2);
    PutLe(bytes, 28, 24, 2);
    return bytes;
}

class RefusedAnyFormatPicture : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedAnyFormatPicture, IsReportedWithoutABitmap) {
    const RefusedCase& c = GetParam();
    TempDir dir;
    const std::string strPath = dir / c.file;
    if (!c.bytes.empty()) WriteFile(strPath, c.bytes);
    QImage loaded;
    EXPECT_EQ(LoadAnyFormatPicture(strPath, loaded), c.want);
    // Whatever the refusal, the output image must stay null, so a caller never receives a partly
    // loaded picture.
    EXPECT_TRUE(loaded.isNull());
}

// HugePpm and HugeBmp promise 12000 x 9000 = 108,000,000 pixels. ShortPpm promises 4 x 4 pixels of
// 3 bytes, 48 bytes in all, and holds 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedAnyFormatPicture,
    ::testing::Values(RefusedCase{"Missing", "gone.png", "", PictureLoad::Unreadable},
                      RefusedCase{"Text", "notes.png", "not a picture\n", PictureLoad::NotAPicture},
                      // Headers alone: the size they promise refuses them before any decoding.
                      RefusedCase{"HugePpm", "huge.ppm", "P6\n12000 9000\n255\n", PictureLoad::TooLarge},
                      RefusedCase{"HugeBmp", "huge.bmp", HugeBmpHeader(), PictureLoad::TooLarge},
                      // Within the size, but short of the pixels its header promises.
                      RefusedCase{"ShortPpm", "short.ppm", "P6\n4 4\n255\nab", PictureLoad::NotAPicture}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnyFormatPatterns, ListsEveryFormatTheReaderKnows) {
    const std::string strPatterns = AnyFormatPatterns();
    // Each format Qt can read must appear, lower-cased, as a "*.ext" pattern somewhere in the
    // returned string.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        EXPECT_NE(strPatterns.find("*." + format.toLower().toStdString()), std::string::npos) << format.toStdString();
}

}  // namespace
