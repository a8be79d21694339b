/*
 * Tests CEnBitmap, which loads BMP and JPEG files or memory into a QImage, together with
 * MakePixelCopy, which turns that image into 0x00RRGGBB words with the bottom row first.
 * LoadPicture loads a file, detaches the image and reverses the copy's rows, so results can be
 * compared with top-row-first layout strings. Fixtures of many BMP encodings and JPEG kinds must
 * decode to their layouts, and transparent pixels must show the requested background. Truncated,
 * mislabelled or oversized inputs must be refused by both LoadFromFile and
 * CreatePictureFromMemory. A CEnBitmap holds one image at a time: loading or rendering again fails
 * until Detach empties it.
 */
#include <cstdlib>
#include <ostream>

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include "EnBitmap.h"
#include "PictureTestFiles.h"
#include "TestFiles.h"

namespace {

// A loaded picture with its pixel copy turned back to top row first, so that
// it reads like the layouts.
struct Loaded {
    bool bLoaded = false;
    int nWidth = 0;
    int nHeight = 0;
    std::vector<std::uint32_t> topDown;
};

// crBackground goes to LoadFromFile in 0x00BBGGRR form, and the default 0 is black.
Loaded LoadPicture(const std::string& path, std::uint32_t crBackground = 0) {
    Loaded result;
    CEnBitmap bitmap;
    result.bLoaded = bitmap.LoadFromFile(path, crBackground);
    // HasBitmap must agree with what LoadFromFile returned, so a failed load leaves nothing held.
    EXPECT_EQ(result.bLoaded, bitmap.HasBitmap());
    if (!result.bLoaded) return result;
    const QImage image = bitmap.Detach();
    // Detach hands the image over and leaves the loader empty.
    EXPECT_FALSE(bitmap.HasBitmap());
    result.nWidth = image.width();
    result.nHeight = image.height();
    const auto pPixels = MakePixelCopy(image);
    // The pixel copy holds the bottom row first, so reading rows from nHeight-1 down to 0 rebuilds
    // top-down order. For a 7 x 5 picture, words 28 to 34 of the copy become the first row.
    for (int r = result.nHeight - 1; r >= 0; --r)
        for (int c = 0; c < result.nWidth; ++c)
            result.topDown.push_back(pPixels[static_cast<std::size_t>(r) * result.nWidth + c]);
    return result;
}

std::string Hex(std::uint32_t v) {
    char buf[16];
    // Eight upper-case hex digits make failing pixel comparisons readable, for example 00FF0000.
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    // Returns the largest difference over the three low bytes and ignores the top byte. For
    // 0x00FF0000 and 0x00FB0002 that is max(4, 0, 2) = 4.
    int nMax = 0;
    for (int shift = 0; shift < 24; shift += 8)
        nMax = std::max(nMax, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return nMax;
}

// Writes the bytes under the given name in dir. The default name "picture.bmp" is used even for
// content that is not BMP.
std::string WriteTemp(const TempDir& dir, const std::string& bytes, const std::string& name = "picture.bmp") {
    const std::string path = dir / name;
    WriteFile(path, bytes);
    return path;
}

}  // namespace

struct DecodeCase {
    const char* name;
    const char* file;
    const char* layout;
    int nTolerance;  // largest channel difference allowed: 0 for BMP
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.file; }

class DecodesFixture : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodesFixture, AtItsSizeWithItsPixels) {
    const DecodeCase& c = GetParam();
    int nWidth = 0, nHeight = 0;
    // LayoutPixels sets nWidth and nHeight from the layout string and returns its pixels top row
    // first, the order that LoadPicture gives.
    const std::vector<std::uint32_t> expected = LayoutPixels(c.layout, nWidth, nHeight);
    const Loaded picture = LoadPicture(FixturePath(c.file));
    ASSERT_TRUE(picture.bLoaded);
    // Sizes are asserted before the loop, which indexes topDown by positions in expected.
    ASSERT_EQ(nWidth, picture.nWidth);
    ASSERT_EQ(nHeight, picture.nHeight);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // BMP fixtures must match exactly. JPEG is lossy, so only a channel distance up to the
        // case's tolerance is required.
        if (c.nTolerance == 0)
            EXPECT_EQ(Hex(expected[i]), Hex(picture.topDown[i])) << "row " << i / nWidth << " column " << i % nWidth;
        else
            EXPECT_LE(ChannelDistance(expected[i], picture.topDown[i]), c.nTolerance)
                << "row " << i / nWidth << " column " << i % nWidth << ": " << Hex(picture.topDown[i])
                << " for " << Hex(expected[i]);
        EXPECT_EQ(0u, picture.topDown[i] >> 24) << "the top byte of a pixel copy word is 0";
    }
}

// JPEG layouts: 8 x 8 blocks of one colour each.
constexpr const char* kJpegColour =
    "KKKKKKKKWWWWWWWWRRRRRRRRGGGGGGGG|KKKKKKKKWWWWWWWWRRRRRRRRGGGGGGGG|KKKKKKKKWWWWWWWWRRRRRRRRGGGGGGGG|"
    "KKKKKKKKWWWWWWWWRRRRRRRRGGGGGGGG|KKKKKKKKWWWWWWWWRRRRRRRRGGGGGGGG|KKKKKKKKWWWWWWWWRRRRRRRRGGGGGGGG|"
    "KKKKKKKKWWWWWWWWRRRRRRRRGGGGGGGG|KKKKKKKKWWWWWWWWRRRRRRRRGGGGGGGG|BBBBBBBBYYYYYYYYggggggggCCCCCCCC|"
    "BBBBBBBBYYYYYYYYggggggggCCCCCCCC|BBBBBBBBYYYYYYYYggggggggCCCCCCCC|BBBBBBBBYYYYYYYYggggggggCCCCCCCC|"
    "BBBBBBBBYYYYYYYYggggggggCCCCCCCC|BBBBBBBBYYYYYYYYggggggggCCCCCCCC|BBBBBBBBYYYYYYYYggggggggCCCCCCCC|"
    "BBBBBBBBYYYYYYYYggggggggCCCCCCCC";
constexpr const char* kJpegGrey =
    "KKKKKKKKWWWWWWWWggggggggKKKKKKKK|KKKKKKKKWWWWWWWWggggggggKKKKKKKK|KKKKKKKKWWWWWWWWggggggggKKKKKKKK|"
    "KKKKKKKKWWWWWWWWggggggggKKKKKKKK|KKKKKKKKWWWWWWWWggggggggKKKKKKKK|KKKKKKKKWWWWWWWWggggggggKKKKKKKK|"
    "KKKKKKKKWWWWWWWWggggggggKKKKKKKK|KKKKKKKKWWWWWWWWggggggggKKKKKKKK|ggggggggKKKKKKKKWWWWWWWWWWWWWWWW|"
    "ggggggggKKKKKKKKWWWWWWWWWWWWWWWW|ggggggggKKKKKKKKWWWWWWWWWWWWWWWW|ggggggggKKKKKKKKWWWWWWWWWWWWWWWW|"
    "ggggggggKKKKKKKKWWWWWWWWWWWWWWWW|ggggggggKKKKKKKKWWWWWWWWWWWWWWWW|ggggggggKKKKKKKKWWWWWWWWWWWWWWWW|"
    "ggggggggKKKKKKKKWWWWWWWWWWWWWWWW";

// These cover 1-, 4- and 8-bit palettes, an OS/2 core header, RLE8 and RLE4, 16-bit 555 and 565,
// 24-bit in both row orders and 32-bit without alpha, all with tolerance 0.
INSTANTIATE_TEST_SUITE_P(Bmp, DecodesFixture, ::testing::Values(
    DecodeCase{"OneBit", "mono-1bit.bmp", kMonoLayout, 0},
    DecodeCase{"FourBitPalette", "palette-4bit.bmp", kColourLayout, 0},
    DecodeCase{"Os2CoreHeader", "os2-4bit.bmp", kColourLayout, 0},
    DecodeCase{"EightBitPalette", "palette-8bit.bmp", kColourLayout, 0},
    DecodeCase{"Rle8", "rle8.bmp", kColourLayout, 0},
    DecodeCase{"Rle4", "rle4.bmp", kColourLayout, 0},
    DecodeCase{"Rgb555", "rgb16-555.bmp", kPureLayout, 0},
    DecodeCase{"Rgb565Bitfields", "rgb16-565.bmp", kPureLayout, 0},
    DecodeCase{"TwentyFourBit", "rgb24.bmp", kColourLayout, 0},
    DecodeCase{"TopDownRows", "topdown-24bit.bmp", kColourLayout, 0},
    DecodeCase{"ThirtyTwoBitWithoutAlpha", "rgb32-no-alpha.bmp", kColourLayout, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Tolerance 4 allows for JPEG compression. Greyscale and CMYK files must also decode to the RGB
// layout.
INSTANTIATE_TEST_SUITE_P(Jpeg, DecodesFixture, ::testing::Values(
    DecodeCase{"Baseline", "baseline.jpg", kJpegColour, 4},
    DecodeCase{"Progressive", "progressive.jpg", kJpegColour, 4},
    DecodeCase{"Greyscale", "grey.jpg", kJpegGrey, 4},
    DecodeCase{"Cmyk", "cmyk.jpg", kJpegColour, 4}),
    [](const auto& info) { return std::string(info.param.name); });

struct BackgroundCase {
    const char* name;
    const char* file;
    const char* layout;          // '.' transparent, 'h' red at half opacity
    std::uint32_t crBackground;  // 0x00BBGGRR
    std::uint32_t under;         // what shows through, 0x00RRGGBB
};

void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class TransparentParts : public ::testing::TestWithParam<BackgroundCase> {};

// The fixtures hide green under their transparent pixels; only the background
// may show, and opaque pixels keep their full colour.
TEST_P(TransparentParts, ShowTheBackground) {
    const BackgroundCase& c = GetParam();
    // The background is handed to the loader, so the same fixture can be checked over several
    // colours.
    const Loaded picture = LoadPicture(FixturePath(c.file), c.crBackground);
    ASSERT_TRUE(picture.bLoaded);
    ASSERT_EQ(7, picture.nWidth);
    ASSERT_EQ(5, picture.nHeight);
    std::size_t i = 0;
    for (const char* p = c.layout; *p; ++p) {
        const char ch = *p;
        // '|' only separates rows in the layout and takes no pixel, so i is not advanced for it.
        if (ch == '|') continue;
        const std::uint32_t got = picture.topDown[i];
        if (ch == '.') {
            EXPECT_EQ(Hex(c.under), Hex(got)) << "pixel " << i;
        } else if (ch == 'h') {
            // Red at half opacity, blended with the background.
            const std::uint32_t blend = ((0xFF * 128 + ((c.under >> 16) & 0xFF) * 127) / 255) << 16 |
                                        (((c.under >> 8) & 0xFF) * 127 / 255) << 8 | ((c.under & 0xFF) * 127 / 255);
            // Red weighs 128 and the background 127, out of 255. Over black that gives 255*128/255
            // = 128, so 0x800000. Over blue it gives 0x80007F. Two steps of difference are allowed
            // for rounding.
            EXPECT_LE(ChannelDistance(blend, got), 2) << Hex(got) << " for " << Hex(blend);
        } else {
            // Every other letter is opaque and must keep its layout colour exactly, whatever the
            // background.
            EXPECT_EQ(Hex(LayoutColour(ch)), Hex(got)) << "pixel " << i;
        }
        ++i;
    }
}

// Seven letters per row and five rows match the 7 x 5 size asserted above. '.' and 'h' mark the
// see-through pixels.
constexpr const char* kAlphaLayout = "W..RR..|.h.GG.K|BBB...W|..KWK..|WWWWWWW";
// The same picture with 'K' where kAlphaLayout has 'h', since a 1-bit alpha pixel is either fully
// shown or fully hidden.
constexpr const char* kOneBitAlphaLayout = "W..RR..|.K.GG.K|BBB...W|..KWK..|WWWWWWW";

// crBackground is 0x00BBGGRR, so 0x00FF0000 asks for blue, which shows as 0x0000FF in the pixel
// copy. kNoBackground starts from black.
INSTANTIATE_TEST_SUITE_P(Backgrounds, TransparentParts, ::testing::Values(
    BackgroundCase{"Black", "alpha-32bit.bmp", kAlphaLayout, 0x00000000, 0x000000},
    BackgroundCase{"BlueGivenAsBgr", "alpha-32bit.bmp", kAlphaLayout, 0x00FF0000, 0x0000FF},
    BackgroundCase{"NoneStartsBlack", "alpha-32bit.bmp", kAlphaLayout, CEnBitmap::kNoBackground, 0x000000},
    // ARGB1555: the set alpha bit is fully opaque, not half.
    BackgroundCase{"OneBitAlphaOverBlack", "argb16-1555.bmp", kOneBitAlphaLayout, 0x00000000, 0x000000},
    BackgroundCase{"OneBitAlphaOverBlue", "argb16-1555.bmp", kOneBitAlphaLayout, 0x00FF0000, 0x0000FF}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

std::string Cut(std::string bytes, std::size_t nDropped) {
    // Drops the last nDropped bytes, so the fixture ends partway through its data.
    bytes.resize(bytes.size() - nDropped);
    return bytes;
}

// A progressive JPEG that ends after whole scans, before its n-th scan:
// Qt shows the coarse picture that the earlier scans give.
std::string BeforeScan(const std::string& jpeg, int nScan) {
    std::size_t pos = 0;
    // 0xFF 0xDA starts a scan. Searching from pos + 1 finds the next marker each round, so pos
    // ends at the nScan-th one and the result stops just before it. BeforeScan(x, 3) therefore
    // keeps two scans.
    for (int i = 0; i < nScan; ++i) pos = jpeg.find("\xFF\xDA", pos + 1);
    EXPECT_NE(std::string::npos, pos);
    return jpeg.substr(0, pos);
}

// Sets the width and height fields of a BMP with a 40-byte or longer header.
std::string BmpClaiming(std::string bytes, std::int32_t nWidth, std::int32_t nHeight) {
    // Width sits at byte 18 and height at byte 22, each 32-bit little-endian. Negative values are
    // stored as their two's-complement bits.
    PutLe(bytes, 18, static_cast<std::uint32_t>(nWidth), 4);
    PutLe(bytes, 22, static_cast<std::uint32_t>(nHeight), 4);
    return bytes;
}

// The RLE8 fixture with its pixel data replaced by a lone end-of-bitmap code:
// a complete file of a few bytes, whatever size it claims.
std::string TinyRleClaiming(std::int32_t nWidth, std::int32_t nHeight) {
    std::string bytes = FixtureBytes("rle8.bmp");
    // Reads the low 16 bits of the little-endian pixel data offset at byte 10.
    const std::uint32_t nOffset = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
    bytes.resize(nOffset);
    // A zero byte followed by 1 is the RLE end-of-bitmap code, so the pixel data is two bytes
    // long, and the image size field at byte 34 now says so.
    bytes += std::string("\0\1", 2);
    PutLe(bytes, 34, 2, 4);
    return BmpClaiming(bytes, nWidth, nHeight);
}

// Sets the frame size of a baseline JPEG.
std::string JpegClaiming(std::string bytes, int nWidth, int nHeight) {
    // 0xFF 0xC0 starts a baseline frame header. After the marker come two length bytes and a
    // precision byte, so the height sits at +5 and the width at +7, each big-endian. For example,
    // 60000 is stored as 0xEA 0x60.
    const std::size_t sof = bytes.find("\xFF\xC0");
    EXPECT_NE(std::string::npos, sof);
    bytes[sof + 5] = static_cast<char>(nHeight >> 8);
    bytes[sof + 6] = static_cast<char>(nHeight & 0xFF);
    bytes[sof + 7] = static_cast<char>(nWidth >> 8);
    bytes[sof + 8] = static_cast<char>(nWidth & 0xFF);
    return bytes;
}

// An application segment after the start marker that itself holds a whole
// small JPEG, as a camera's thumbnail does, end marker included.
std::string JpegWithThumbnail(const std::string& jpeg) {
    using namespace std::string_literals;
    const std::string thumbnail = "Exif\0\0\xFF\xD8\xFF\xDB stand-in \xFF\xD9"s;
    // A segment's length counts its own two length bytes plus the payload, but not the 0xFF 0xE1
    // marker.
    const std::size_t nLength = thumbnail.size() + 2;
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>(nLength >> 8);
    segment += static_cast<char>(nLength & 0xFF);
    segment += thumbnail;
    // The segment goes right after the two-byte start marker, ahead of the picture's own segments,
    // so the first end marker in the file belongs to the thumbnail.
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

}  // namespace

struct RefusedCase {
    const char* name;
    std::string bytes;
};

// Prints the size as well, since several cases are built from the same fixture and differ only in
// length.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name << " (" << c.bytes.size() << " bytes)"; }

class RefusedPicture : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPicture, LoadsNothing) {
    TempDir dir;
    CEnBitmap bitmap;
    // WriteTemp names the file picture.bmp, so PNG or JPEG content arrives under a BMP name.
    EXPECT_FALSE(bitmap.LoadFromFile(WriteTemp(dir, GetParam().bytes), 0));
    EXPECT_FALSE(bitmap.HasBitmap());
    EXPECT_TRUE(bitmap.Detach().isNull());
    // CreatePictureFromMemory gets the same bytes, so both entry points must refuse each case.
    EXPECT_FALSE(CEnBitmap::CreatePictureFromMemory(QByteArray::fromStdString(GetParam().bytes)).has_value());
}

// Cases cover empty and non-picture input and pictures cut short in the header, rows or scans.
// They include a progressive JPEG holding only two scans and a cut file whose only end marker lies
// inside the thumbnail. The rest are headers promising 100000 x 100000, kMaxSide squared, or
// kMaxSide + 1 on one side.
INSTANTIATE_TEST_SUITE_P(BadInputs, RefusedPicture, ::testing::Values(
    RefusedCase{"ZeroBytes", ""},
    RefusedCase{"TextFile", "Rezultati raspoznavanja\n1 0 1 0\n"},
    RefusedCase{"BmpSignatureAlone", "BM"},
    RefusedCase{"PngNamedBmp", FixtureBytes("png-named.bmp")},
    RefusedCase{"BmpHeaderWithoutPixels", FixtureBytes("rgb24.bmp").substr(0, 54)},
    RefusedCase{"BmpMissingPartOfTopRow", Cut(FixtureBytes("rgb24.bmp"), 10)},
    RefusedCase{"TopDownBmpMissingPartOfBottomRow", Cut(FixtureBytes("topdown-24bit.bmp"), 10)},
    RefusedCase{"Rle8CutInsideItsData", Cut(FixtureBytes("rle8.bmp"), 10)},
    RefusedCase{"Rle4CutInsideLastRow", Cut(FixtureBytes("rle4.bmp"), 6)},
    RefusedCase{"JpegCutInsideItsScan", Cut(FixtureBytes("baseline.jpg"), 10)},
    RefusedCase{"JpegWithoutEndMarker", Cut(FixtureBytes("baseline.jpg"), 2)},
    RefusedCase{"ProgressiveJpegMissingLaterScans", BeforeScan(FixtureBytes("progressive.jpg"), 3)},
    RefusedCase{"JpegCutAfterThumbnailEndMarker", Cut(JpegWithThumbnail(FixtureBytes("baseline.jpg")), 10)},
    RefusedCase{"BmpClaimingHugeSize", BmpClaiming(FixtureBytes("rgb24.bmp"), 100000, 100000)},
    RefusedCase{"CompleteRleClaimingHugeSize", TinyRleClaiming(100000, 100000)},
    RefusedCase{"CompleteRleOverPixelLimit", TinyRleClaiming(CEnBitmap::kMaxSide, CEnBitmap::kMaxSide)},
    RefusedCase{"CompleteRleOverSideLimit", TinyRleClaiming(CEnBitmap::kMaxSide + 1, 1)},
    RefusedCase{"JpegClaimingHugeSize", JpegClaiming(FixtureBytes("baseline.jpg"), 60000, 60000)}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusals above must come from what is wrong, not from the way the
// files were made: the same constructions within bounds load.
TEST(RefusedPicture, ControlsOfTheConstructionsLoad) {
    TempDir dir;
    // Each control mirrors a refused case within bounds: RLE files of 300 x 200 and kMaxSide x 1
    // holding only their end code, the thumbnail JPEG uncut, and a complete JPEG followed by stray
    // bytes.
    for (const std::string& bytes : {TinyRleClaiming(300, 200), TinyRleClaiming(CEnBitmap::kMaxSide, 1),
                                     JpegWithThumbnail(FixtureBytes("baseline.jpg")),
                                     FixtureBytes("baseline.jpg") + "trailing bytes after the end marker"}) {
        CEnBitmap bitmap;
        EXPECT_TRUE(bitmap.LoadFromFile(WriteTemp(dir, bytes), 0)) << bytes.size() << " bytes";
    }
}

TEST(LoadFromFile, RefusesPathsThatAreNoFile) {
    TempDir dir;
    CEnBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadFromFile(dir / "missing.bmp", 0));
    // A directory path exists but is no file, and must be refused like a missing one.
    EXPECT_FALSE(bitmap.LoadFromFile(dir.Path().string(), 0));
    EXPECT_FALSE(bitmap.HasBitmap());
}

TEST(LoadFromFile, TellsTheFormatByContentNotByName) {
    TempDir dir;
    CEnBitmap jpegNamedBmp, bmpNamedTxt;
    // The JPEG named .bmp and the BMP named .txt both load, so the suffix plays no part.
    EXPECT_TRUE(jpegNamedBmp.LoadFromFile(WriteTemp(dir, FixtureBytes("baseline.jpg"), "x.bmp"), 0));
    EXPECT_TRUE(bmpNamedTxt.LoadFromFile(WriteTemp(dir, FixtureBytes("rgb24.bmp"), "x.txt"), 0));
}

TEST(LoadFromFile, KeepsTheFirstBitmapUntilDetached) {
    CEnBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(FixturePath("rgb24.bmp"), 0));
    // While the first bitmap is held, a second load and a render both fail instead of replacing
    // it.
    EXPECT_FALSE(bitmap.LoadFromFile(FixturePath("baseline.jpg"), 0));
    EXPECT_FALSE(bitmap.RenderPicture(QImage(2, 2, QImage::Format_RGB32), 0));
    const QImage first = bitmap.Detach();
    // 7 x 5 is the size of rgb24.bmp, which shows that the failed calls left the first image in
    // place.
    EXPECT_EQ(QSize(7, 5), first.size());
    EXPECT_FALSE(bitmap.HasBitmap());
    // After Detach the same object loads again, and baseline.jpg is 32 x 16.
    EXPECT_TRUE(bitmap.LoadFromFile(FixturePath("baseline.jpg"), 0));
    EXPECT_EQ(QSize(32, 16), bitmap.Detach().size());
}

TEST(RenderPicture, RefusesANullPicture) {
    CEnBitmap bitmap;
    // A null QImage has nothing to render, so it is refused and nothing is held.
    EXPECT_FALSE(bitmap.RenderPicture(QImage(), 0));
    EXPECT_FALSE(bitmap.HasBitmap());
}

// A character picture as the commands meet it: 640 words, bottom row first.
TEST(MakePixelCopy, StoresTheBottomRowFirst) {
    TempDir dir;
    std::string mask(640, '0');
    mask[0] = '1';             // top left
    mask[31 * 20 + 19] = '1';  // bottom right
    // The BMP is 20 wide and 32 high. As the checks below show, a '1' in the mask is black and a
    // '0' is white.
    WriteBmp24(dir / "char.bmp", 20, 32, PixelsFromMask(mask));
    CEnBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(dir / "char.bmp", 0));
    const QImage image = bitmap.Detach();
    ASSERT_EQ(QSize(20, 32), image.size());
    const auto pPixels = MakePixelCopy(image);
    ASSERT_NE(nullptr, pPixels);
    for (int i = 0; i < 640; ++i) {
        // Mask index r*20+c runs top-down and the copy bottom-up. So the top left (0) lands at
        // word 31*20 = 620, and the bottom right (639) at word 19.
        const bool bBlack = i == 19 || i == 31 * 20;  // bottom right, then top left
        EXPECT_EQ(bBlack ? 0x000000u : 0xFFFFFFu, pPixels[i]) << "word " << i;
    }
}

TEST(MakePixelCopy, IsNullForANullBitmap) {
    // A null image gives a null pointer, not an empty array.
    EXPECT_EQ(nullptr, MakePixelCopy(QImage()));
}

// A JPEG whose frame header promises far more rows and columns than its scan
// holds decodes to grey past its data: it is refused, as a short one is. A
// JPEG whose header promises more than 100 megapixels is told as too large.
TEST(CreatePictureFromMemory, RefusesAJpegPromisingMoreThanItHolds) {
    QImage tiny(32, 16, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && tiny.save(&buffer, "JPEG"));
    // Starts true, so the next check proves that a successful call clears it.
    bool bTooLarge = true;
    ASSERT_TRUE(CEnBitmap::CreatePictureFromMemory(bytes, &bTooLarge));
    EXPECT_FALSE(bTooLarge);
    const qsizetype nFrame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(nFrame, 0);
    // Height and width (offsets 5 and 7) are both set to nSide. 7000 x 7000 is 49 million pixels,
    // under 100 megapixels, so it must be refused without bTooLarge. 12000 x 12000 is 144 million
    // and must be refused as too large.
    for (const int nSide : {7000, 12000}) {
        QByteArray promising = bytes;
        for (int i : {5, 7}) {
            promising[nFrame + i] = static_cast<char>(nSide >> 8);
            promising[nFrame + i + 1] = static_cast<char>(nSide & 0xFF);
        }
        EXPECT_FALSE(CEnBitmap::CreatePictureFromMemory(promising, &bTooLarge)) << nSide;
        // bTooLarge is written on each call and must be true only for the 12000 side.
        EXPECT_EQ(bTooLarge, nSide == 12000) << nSide;
    }
}
