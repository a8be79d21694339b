/*
 * Checks every face's character outlines and the rasteriser that turns an outline into a
 * CharPicture. Small pixel helpers do the measuring: flood fills that count ink pieces and find
 * enclosed white, a counter of ink runs along a line, and an ink width over a band of rows.
 * EveryFace is parameterised by face index, reads each class's outline from LoadedOutlines and
 * skips without fonts. The remaining tests cover the face table, the plate-style 1 and I,
 * RenderOutline's aspect argument, and a picture's pattern text and image forms.
 */
#include <algorithm>
#include <cctype>
#include <functional>

#include <gtest/gtest.h>

#include "SeededRandom.h"
#include "ToolsTestSupport.h"

namespace {

// A default Variation and a generator seeded with 0 make the picture depend on the outline alone,
// so renders compare equal across calls.
CharPicture Plain(const QPainterPath& outline) {
    SeededRandom noNoise(0, {});
    return RenderOutline(outline, Variation{}, noNoise);
}

// Positions outside the picture count as white, so the flood fills can step off any edge without
// checks of their own.
bool Ink(const CharPicture& picture, int x, int y) {
    return x >= 0 && y >= 0 && x < kPictureWidth && y < kPictureHeight && picture[y * kPictureWidth + x];
}

// Pieces of ink, neighbours touching at corners counting as joined.
int InkPieces(const CharPicture& picture) {
    // Eight-way recursive flood from each unseen ink pixel, so pieces that touch only at a corner
    // count as one. The recursion depth can reach the pixel count of a piece.
    std::array<bool, kPictureWidth * kPictureHeight> seen{};
    std::function<void(int, int)> flood = [&](int x, int y) {
        if (!Ink(picture, x, y) || seen[y * kPictureWidth + x]) return;
        seen[y * kPictureWidth + x] = true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) flood(x + dx, y + dy);
    };
    int nPieces = 0;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            if (Ink(picture, x, y) && !seen[y * kPictureWidth + x]) ++nPieces, flood(x, y);
    return nPieces;
}

// Whether some white area is closed in by ink (four-way neighbours, the
// picture's border counting as open).
bool HasCounter(const CharPicture& picture) {
    // Floods white from every border pixel; any white pixel that no flood reaches is enclosed.
    // White spreads only four ways while ink joins eight ways, so a loop closed only at a diagonal
    // still counts as a counter.
    std::array<bool, kPictureWidth * kPictureHeight> open{};
    std::function<void(int, int)> flood = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kPictureWidth || y >= kPictureHeight) return;
        if (Ink(picture, x, y) || open[y * kPictureWidth + x]) return;
        open[y * kPictureWidth + x] = true;
        flood(x + 1, y), flood(x - 1, y), flood(x, y + 1), flood(x, y - 1);
    };
    for (int x = 0; x < kPictureWidth; ++x) flood(x, 0), flood(x, kPictureHeight - 1);
    for (int y = 0; y < kPictureHeight; ++y) flood(0, y), flood(kPictureWidth - 1, y);
    for (int i = 0; i < kPictureWidth * kPictureHeight; ++i)
        if (!picture[i] && !open[i]) return true;
    return false;
}

// Counts entries into ink while walking from (x0, y0) by (dx, dy) until the right or bottom edge;
// the steps must be non-negative and not both zero. A plain ring crossed along its middle row
// gives 2, one per side.
int RunsAlong(const CharPicture& picture, int x0, int y0, int dx, int dy) {
    int nRuns = 0;
    bool bInside = false;
    for (int x = x0, y = y0; x < kPictureWidth && y < kPictureHeight; x += dx, y += dy) {
        if (Ink(picture, x, y) && !bInside) ++nRuns;
        bInside = Ink(picture, x, y);
    }
    return nRuns;
}

// Distance from the leftmost to the rightmost ink column over rows nFromRow up to, but not
// including, nToRow. Rows without ink give -kPictureWidth.
int InkWidth(const CharPicture& picture, int nFromRow, int nToRow) {
    int nLeft = kPictureWidth, nRight = -1;
    for (int y = nFromRow; y < nToRow; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            if (Ink(picture, x, y)) nLeft = std::min(nLeft, x), nRight = std::max(nRight, x);
    return nRight - nLeft + 1;
}

std::string Label(int nClass) { return ClassLabel(nClass).toStdString(); }

class EveryFace : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { SKIP_WITHOUT_FONTS(); }
    const QPainterPath& Outline(int nClass) const { return LoadedOutlines().Outline(GetParam(), nClass); }
};

// Every pair of classes must differ by at least kMinDistance according to Distance.
TEST_P(EveryFace, ClassesRenderDistinctly) {
    // Mono faces draw 0 and O almost alike; a few pixels still tell them apart.
    constexpr int kMinDistance = 5;
    std::array<CharPicture, kClassCount> pictures;
    for (int nClass = 0; nClass < kClassCount; ++nClass) pictures[nClass] = Plain(Outline(nClass));
    for (int a = 0; a < kClassCount; ++a)
        for (int b = a + 1; b < kClassCount; ++b)
            EXPECT_GE(Distance(pictures[a], pictures[b]), kMinDistance) << Label(a) << " and " << Label(b);
}

TEST_P(EveryFace, ZeroIsAPlainRing) {
    // A dot or slash inside would cross the middle row or column a third time.
    const CharPicture zero = Plain(Outline(0));
    EXPECT_EQ(2, RunsAlong(zero, 0, kPictureHeight / 2, 1, 0));
    EXPECT_EQ(2, RunsAlong(zero, kPictureWidth / 2, 0, 0, 1));
}

TEST_P(EveryFace, CaronSitsOverItsLetter) {
    // Each pair is a base class and its caron class. The marked glyph must reach more than a tenth
    // of the base's height above it, share its bottom within 2 percent, stay within a tenth of its
    // width on each side, and render exactly one more ink piece.
    for (auto [nBase, nCaron] : {std::pair{12, 13}, std::pair{28, 29}, std::pair{36, 37}}) {
        SCOPED_TRACE(Label(nCaron));
        const QRectF base = Outline(nBase).boundingRect();
        const QRectF marked = Outline(nCaron).boundingRect();
        EXPECT_LT(marked.top(), base.top() - 0.1 * base.height());
        EXPECT_NEAR(base.bottom(), marked.bottom(), 0.02 * base.height());
        // Mono faces centre the caron in the cell, a little right of an open C.
        EXPECT_GE(marked.left(), base.left() - 0.1 * base.width());
        EXPECT_LE(marked.right(), base.right() + 0.1 * base.width());
        EXPECT_EQ(InkPieces(Plain(Outline(nBase))) + 1, InkPieces(Plain(Outline(nCaron))));
    }
}

TEST_P(EveryFace, ExtremeVariationsKeepStrokesWholeAndCountersOpen) {
    // Thinnest and boldest corners of the variation range, turned and slanted
    // both ways; noise is left out, it is meant to spoil pixels.
    constexpr int kClassesWithCounters[] = {0, 6, 8, 9, 10, 11, 14, 25, 26, 27};
    for (int nClass = 0; nClass < kClassCount; ++nClass) {
        SCOPED_TRACE(Label(nClass));
        const CharPicture plain = Plain(Outline(nClass));
        const bool bCounter = std::find(std::begin(kClassesWithCounters), std::end(kClassesWithCounters), nClass) !=
                              std::end(kClassesWithCounters);
        ASSERT_TRUE(!bCounter || HasCounter(plain));
        for (double fTurn : {kVariationLow.fRotation, kVariationHigh.fRotation}) {
            for (double fShear : {kVariationLow.fShear, kVariationHigh.fShear}) {
                // Each of the four turn and shear corners is paired with the thin and bold ends of
                // the other settings, with noise zeroed. The thin render must keep the plain piece
                // count, and the bold one its counter.
                Variation thin = kVariationLow, bold = kVariationHigh;
                thin.fRotation = bold.fRotation = fTurn;
                thin.fShear = bold.fShear = fShear;
                thin.fNoise = bold.fNoise = 0.0;
                SeededRandom noNoise(0, {});
                EXPECT_EQ(InkPieces(plain), InkPieces(RenderOutline(Outline(nClass), thin, noNoise)))
                    << "thinnest, turned " << fTurn << ", shear " << fShear;
                if (bCounter) {
                    EXPECT_TRUE(HasCounter(RenderOutline(Outline(nClass), bold, noNoise)))
                        << "boldest, turned " << fTurn << ", shear " << fShear;
                }
            }
        }
    }
}

// Each test is named after its face with everything but letters and digits dropped, since gtest
// parameter names must be alphanumeric or underscore.
INSTANTIATE_TEST_SUITE_P(Faces, EveryFace, ::testing::Range(0, static_cast<int>(Faces().size())),
                         [](const auto& info) {
                             std::string strName;
                             for (const char* p = Faces()[info.param].szName; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) strName += *p;
                             return strName;
                         });

TEST(FaceTable, HeldOutFacesShareNoFamilyWithTrainingFaces) {
    // A held-out face of a trained family would flatter the unseen-face score.
    auto family = [](const Face& face) { return std::string(face.szName).substr(0, std::string(face.szName).find(' ')); };
    int nHeldOut = 0, nTraining = 0;
    for (const Face& heldOut : Faces()) {
        if (!heldOut.bHeldOut) {
            ++nTraining;
            continue;
        }
        ++nHeldOut;
        for (const Face& training : Faces()) {
            if (training.bHeldOut) continue;
            EXPECT_NE(family(heldOut), family(training)) << heldOut.szName << ", " << training.szName;
        }
    }
    // The minimum counts keep the table from shrinking unnoticed.
    EXPECT_GE(nHeldOut, 3);
    EXPECT_GE(nTraining, 8);
}

TEST(PlateStyle, OneHasAFlagAndNoFootAndDiffersFromI) {
    for (double fStroke : {0.13, 0.19}) {
        const CharPicture one = Plain(PlateOneOutline(fStroke));
        const CharPicture bar = Plain(PlateIOutline(fStroke));
        EXPECT_LT(InkWidth(one, kPictureHeight - 6, kPictureHeight), InkWidth(one, 0, kPictureHeight / 3));
        EXPECT_EQ(InkWidth(bar, kPictureHeight - 6, kPictureHeight), InkWidth(bar, 0, kPictureHeight / 3));
        EXPECT_GE(Distance(one, bar), 10);
        EXPECT_EQ(1, InkPieces(one));
    }
}

TEST(RenderOutline, LookAlikesSqueezedAlikeKeepTheirProportion) {
    // Both ellipses are too wide for the picture at full height.
    QPainterPath roundO, ovalZero;
    roundO.addEllipse(QRectF(0.0, 0.0, 1.2, 1.0));
    ovalZero.addEllipse(QRectF(0.0, 0.0, 0.9, 1.0));
    const int nFull = kPictureHeight;
    // The two widths are 1.2 and 0.9 at height 1.0, yet rendered alone each is squeezed to the
    // same ink width.
    EXPECT_EQ(InkWidth(Plain(roundO), 0, nFull), InkWidth(Plain(ovalZero), 0, nFull)) << "squeezed each on its own";

    SeededRandom noNoise(0, {});
    // Given roundO's aspect, the oval keeps at least 3 pixels less width. Passing a narrower
    // aspect to roundO leaves its picture as it was.
    const CharPicture zero = RenderOutline(ovalZero, Variation{}, noNoise, InkAspect(roundO));
    EXPECT_LE(InkWidth(zero, 0, nFull), InkWidth(Plain(roundO), 0, nFull) - 3);
    EXPECT_EQ(Plain(roundO), RenderOutline(roundO, Variation{}, noNoise, InkAspect(ovalZero)))
        << "a narrower look-alike changes nothing";
}

TEST(PatternText, RowsFromTheTopOneTokenAndBlankPerPixel) {
    CharPicture picture{};
    picture[0] = 1;                                       // top left
    picture[kPictureWidth * kPictureHeight - 1] = 1;      // bottom right
    picture[1 * kPictureWidth + 2] = 1;                   // second row, third column
    const std::string strText = ToPatternText(picture);

    // Each pixel is '0' or '1' followed by a blank, keeping the row's last blank before the
    // newline. Second row, third column lands at index 2 * 2 = 4 of its row.
    std::string strWhite(2 * kPictureWidth, ' ');
    for (int x = 0; x < kPictureWidth; ++x) strWhite[2 * x] = '0';
    std::string strExpected;
    for (int y = 0; y < kPictureHeight; ++y) {
        std::string strRow = strWhite;
        if (y == 0) strRow[0] = '1';
        if (y == 1) strRow[4] = '1';
        if (y == kPictureHeight - 1) strRow[2 * (kPictureWidth - 1)] = '1';
        strExpected += strRow + "\n";
    }
    EXPECT_EQ(strExpected, strText);
}

TEST(PatternText, ImageHasTheSamePixelsUpTheRightWay) {
    CharPicture picture{};
    picture[3] = picture[5 * kPictureWidth + 7] = 1;
    const QImage image = ToImage(picture);
    ASSERT_EQ(kPictureWidth, image.width());
    ASSERT_EQ(kPictureHeight, image.height());
    // Ink becomes black, with row 0 at the top. Pixel (3, 0) is black while (3, last row) stays
    // white, which shows the image is not flipped.
    EXPECT_EQ(qRgb(0, 0, 0), image.pixel(3, 0));
    EXPECT_EQ(qRgb(0, 0, 0), image.pixel(7, 5));
    EXPECT_EQ(qRgb(255, 255, 255), image.pixel(3, kPictureHeight - 1));
    EXPECT_EQ(2, InkCount(picture));
}

}  // namespace
