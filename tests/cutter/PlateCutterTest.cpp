#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "EnBitmap.h"
#include "PlateCutter.h"

namespace {

QImage LoadFixture(const std::string& strName) {
    CEnBitmap loader;
    EXPECT_TRUE(loader.LoadFromFile(std::string(VELMOR_CUTTER_FIXTURES) + "/" + strName, 0)) << strName;
    return loader.Detach();
}

CutResult Cut(const QImage& picture, PlateCut& cut, const CharacterScore& score = {}) {
    const std::unique_ptr<std::uint32_t[]> pPixels = MakePixelCopy(picture);
    return CutPlate(pPixels.get(), picture.width(), picture.height(), cut, score);
}

int InkColumns(const CutCharacter& c) {
    int nColumns = 0;
    for (int x = 0; x < kCutWidth; ++x) {
        bool bInk = false;
        for (int y = 0; y < kCutHeight; ++y) bInk = bInk || c[y * kCutWidth + x];
        nColumns += bInk;
    }
    return nColumns;
}

// Every character keeps the layout the network is trained on: pure black and
// white, its ink filling the height (or the width, when wider than 20:32),
// centred across.
void ExpectLaidOut(const CutCharacter& c, const std::string& strWhat) {
    int nTop = kCutHeight, nBottom = -1, nLeft = kCutWidth, nRight = -1;
    for (int y = 0; y < kCutHeight; ++y) {
        for (int x = 0; x < kCutWidth; ++x) {
            const std::uint8_t v = c[y * kCutWidth + x];
            ASSERT_LE(v, 1) << strWhat;
            if (!v) continue;
            nTop = std::min(nTop, y);
            nBottom = std::max(nBottom, y);
            nLeft = std::min(nLeft, x);
            nRight = std::max(nRight, x);
        }
    }
    ASSERT_GE(nBottom, 0) << strWhat << " has no ink";
    const bool bFillsHeight = nTop == 0 && nBottom == kCutHeight - 1;
    const bool bFillsWidth = nLeft == 0 && nRight == kCutWidth - 1;
    EXPECT_TRUE(bFillsHeight || bFillsWidth) << strWhat << ": ink rows " << nTop << ".." << nBottom << ", columns "
                                             << nLeft << ".." << nRight;
    EXPECT_LE(std::abs(nLeft - (kCutWidth - 1 - nRight)), 1) << strWhat << " is not centred";
}

struct PlateCase {
    const char* szFile;
    int nCode;
    int nRegistration;
    const char* szGroups;  // the group of each registration character, as digits
};

std::string GroupsOf(const PlateCut& cut) {
    std::string s;
    for (int nGroup : cut.registrationGroups) s += static_cast<char>('0' + nGroup);
    return s;
}

void PrintTo(const PlateCase& c, std::ostream* pOut) { *pOut << c.szFile; }

std::string CaseName(const ::testing::TestParamInfo<PlateCase>& info) {
    std::string s = info.param.szFile;
    for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
}

class RenderedPlate : public ::testing::TestWithParam<PlateCase> {};

TEST_P(RenderedPlate, CutsBandLettersAndRegistrationApart) {
    const PlateCase& c = GetParam();
    const QImage picture = LoadFixture(c.szFile);
    PlateCut cut;
    ASSERT_EQ(CutResult::Ok, Cut(picture, cut));
    EXPECT_EQ(c.nCode, static_cast<int>(cut.code.size()));
    EXPECT_EQ(c.nRegistration, static_cast<int>(cut.registration.size()));
    EXPECT_EQ(c.szGroups, GroupsOf(cut));
    for (std::size_t i = 0; i < cut.code.size(); ++i) ExpectLaidOut(cut.code[i], "code " + std::to_string(i));
    for (std::size_t i = 0; i < cut.registration.size(); ++i)
        ExpectLaidOut(cut.registration[i], "registration " + std::to_string(i));
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(cut.corners[2 * i], -1.0f);
        EXPECT_LE(cut.corners[2 * i], picture.width() + 1.0f);
        EXPECT_GE(cut.corners[2 * i + 1], -1.0f);
        EXPECT_LE(cut.corners[2 * i + 1], picture.height() + 1.0f);
    }
}

// Straight crops tilted and set into a larger scene.
class TiltedPlate : public RenderedPlate {};

TEST_P(TiltedPlate, FindsTheSameCharactersInALargerScene) {
    const PlateCase& c = GetParam();
    const QImage plate = LoadFixture(c.szFile);
    QImage scene(plate.width() * 2, plate.height() * 4, QImage::Format_RGB32);
    scene.fill(QColor(70, 90, 60));
    {
        QPainter painter(&scene);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(scene.width() / 2.0, scene.height() / 2.0);
        painter.rotate(-8.0);
        painter.drawImage(QPointF(-plate.width() / 2.0, -plate.height() / 2.0), plate);
    }
    PlateCut cut;
    ASSERT_EQ(CutResult::Ok, Cut(scene, cut));
    EXPECT_EQ(c.nCode, static_cast<int>(cut.code.size()));
    EXPECT_EQ(c.nRegistration, static_cast<int>(cut.registration.size()));
    EXPECT_EQ(c.szGroups, GroupsOf(cut));
}

// Blur has run two characters of this small plate into one glyph, a little
// wider than the others, which no stronger threshold takes apart. Only the
// reader's score decides whether it is two.
TEST(CutPlate, SplitsAGlyphInTwoOnlyWhenTheScoreKnowsBothHalvesBetter) {
    const QImage picture = LoadFixture("hr-kt5890h.jpg");
    PlateCut alone, indifferent, narrowFirst;
    ASSERT_EQ(CutResult::Ok, Cut(picture, alone));
    ASSERT_EQ(CutResult::Ok, Cut(picture, indifferent, [](const CutCharacter&) { return 0.5; }));
    // A reader that knows every character narrower than the frame, and no
    // pair of characters, which is wider than 20:32 and so fills the frame.
    ASSERT_EQ(CutResult::Ok,
              Cut(picture, narrowFirst, [](const CutCharacter& c) { return InkColumns(c) < kCutWidth ? 1.0 : 0.0; }));
    EXPECT_EQ(6u, alone.registration.size());
    EXPECT_EQ(alone.registration, indifferent.registration);
    ASSERT_EQ(7u, narrowFirst.registration.size());
    EXPECT_EQ(alone.code.size(), narrowFirst.code.size());
    // The halves stand in one group, in KT 5890-H.
    EXPECT_EQ("0011112", GroupsOf(narrowFirst));
    // Only a cut with a reader offers the band's letters divided evenly.
    EXPECT_TRUE(alone.codeDivisions.empty());
    ASSERT_EQ(2u, narrowFirst.codeDivisions.size());
    EXPECT_EQ(2u, narrowFirst.codeDivisions[0].size());
    EXPECT_EQ(3u, narrowFirst.codeDivisions[1].size());
    for (std::size_t i = 0; i < narrowFirst.registration.size(); ++i)
        ExpectLaidOut(narrowFirst.registration[i], "registration " + std::to_string(i));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RenderedPlate,
                         ::testing::Values(PlateCase{"hr-vu2277o.bmp", 2, 7, "0011112"},
                                           PlateCase{"h-vfi157.bmp", 1, 6, "000111"},
                                           PlateCase{"hr-vt055zf.jpg", 2, 7, "0011122"},
                                           PlateCase{"hr-ps723pz.jpg", 2, 7, "0011122"},
                                           // Blur runs its 3 and 1 together; they part where the ink is strongest.
                                           PlateCase{"a-f8331wd.jpg", 1, 7, "0111122"},
                                           // A light strip down the band's edge is taller than its joined HR.
                                           PlateCase{"hr-du0148b.jpg", 2, 7, "0011112"}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(Fixtures, TiltedPlate,
                         ::testing::Values(PlateCase{"hr-vu2277o.bmp", 2, 7, "0011112"},
                                           PlateCase{"h-vfi157.bmp", 1, 6, "000111"}),
                         CaseName);

// Pictures that hold no plate, drawn in memory.
QImage Blank(int nWidth, int nHeight, QColor colour) {
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage Noise(int nWidth, int nHeight) {
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < nHeight; ++y) {
        auto* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < nWidth; ++x) {
            state = state * 1664525u + 1013904223u;
            pRow[x] = 0xFF000000u | (state >> 8);
        }
    }
    return image;
}

QImage Landscape() {
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(90, 140, 220));
    sky.setColorAt(1, QColor(200, 220, 250));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 230, 120));
    painter.drawEllipse(QPointF(500, 90), 40, 40);
    for (int nLayer = 0; nLayer < 3; ++nLayer) {
        QPolygonF hill;
        hill << QPointF(0, 480);
        for (int x = 0; x <= 640; x += 8)
            hill << QPointF(x, 260 + nLayer * 60 + 40 * std::sin(x / (60.0 + 20 * nLayer) + nLayer));
        hill << QPointF(640, 480);
        painter.setBrush(QColor(40 + 30 * nLayer, 110 + 30 * nLayer, 40));
        painter.drawPolygon(hill);
    }
    painter.setBrush(QColor(250, 250, 250));
    painter.drawEllipse(QPointF(150, 80), 70, 22);  // a cloud, bright and wide
    return image;
}

struct NotAPlate {
    const char* szName;
    QImage (*make)();
};

void PrintTo(const NotAPlate& c, std::ostream* pOut) { *pOut << c.szName; }

class NoPlateIn : public ::testing::TestWithParam<NotAPlate> {};

TEST_P(NoPlateIn, IsReportedAsSuch) {
    const QImage picture = GetParam().make();
    PlateCut cut;
    const CutResult result = Cut(picture, cut);
    EXPECT_TRUE(result == CutResult::NoPlate || result == CutResult::NoCharacters) << static_cast<int>(result);
    EXPECT_TRUE(cut.code.empty() && cut.registration.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, NoPlateIn,
    ::testing::Values(NotAPlate{"Landscape", Landscape}, NotAPlate{"White", [] { return Blank(640, 480, Qt::white); }},
                      NotAPlate{"Black", [] { return Blank(320, 240, Qt::black); }},
                      NotAPlate{"Noise", [] { return Noise(400, 300); }},
                      NotAPlate{"OnePixel", [] { return Blank(1, 1, Qt::white); }},
                      NotAPlate{"Strip", [] { return Blank(3000, 2, Qt::gray); }},
                      NotAPlate{"Huge", [] { return Blank(4096, 3072, QColor(200, 200, 190)); }}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST(CutPlate, APlateWithoutCharactersIsToldFromNoPlate) {
    QImage picture = Blank(520, 110, Qt::white);
    QPainter painter(&picture);
    painter.fillRect(QRect(2, 2, 42, 106), QColor(0, 51, 153));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(QRect(1, 1, 517, 107));
    painter.end();
    PlateCut cut;
    EXPECT_EQ(CutResult::NoCharacters, Cut(picture, cut));
}

// A tight crop of white ground with a row of text in a condensed bold face,
// turned by fDegrees about its middle (positive turns the row's right end down).
QImage TextCrop(const QString& strText, double fDegrees, QColor ink = Qt::black) {
    QImage picture = Blank(520, 130, Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(260, 65);
    painter.rotate(fDegrees);
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setBold(true);
    font.setPixelSize(84);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRect(-250, -65, 500, 130), Qt::AlignCenter, strText);
    painter.end();
    return picture;
}

// Rows of the top third of a character that hold no ink, below ink: the
// gap between a caron and its letter.
bool HasGapUnderItsTop(const CutCharacter& c) {
    bool bInkAbove = false;
    for (int y = 0; y < kCutHeight / 3; ++y) {
        bool bInk = false;
        for (int x = 0; x < kCutWidth; ++x) bInk = bInk || c[y * kCutWidth + x];
        if (bInk) bInkAbove = true;
        else if (bInkAbove) return true;
    }
    return false;
}

// The caron of a capital stands apart above the row's top; it is part of
// its letter, not dropped and not a character of its own.
TEST(CutPlate, KeepsTheCaronOfACapitalWithItsLetter) {
    PlateCut cut;
    ASSERT_EQ(CutResult::Ok, Cut(TextCrop(QStringLiteral("\u010CK 711-\u017D"), 0.0), cut));
    ASSERT_EQ(6u, cut.registration.size());
    EXPECT_TRUE(HasGapUnderItsTop(cut.registration[0])) << "C with caron";
    EXPECT_FALSE(HasGapUnderItsTop(cut.registration[1])) << "K";
    EXPECT_TRUE(HasGapUnderItsTop(cut.registration[5])) << "Z with caron";
}

// Short thin lines above the row (the edge of a frame, a scratch) are no
// carons: taken with a letter, they shrink it in its picture.
TEST(CutPlate, LeavesThinLinesAboveTheRowToThemselves) {
    QImage picture = TextCrop(QStringLiteral("SZR318"), 0.0);
    QPainter painter(&picture);
    for (int x = 120; x < 400; x += 25) painter.fillRect(QRect(x, 20, 18, 2), Qt::black);
    painter.end();
    PlateCut cut;
    ASSERT_EQ(CutResult::Ok, Cut(picture, cut));
    ASSERT_EQ(6u, cut.registration.size());
    for (std::size_t i = 0; i < cut.registration.size(); ++i) {
        EXPECT_FALSE(HasGapUnderItsTop(cut.registration[i])) << "character " << i;
        ExpectLaidOut(cut.registration[i], "character " + std::to_string(i));
    }
}

bool IsInk(const QImage& picture, int x, int y) { return qGray(picture.pixel(x, y)) < 128; }

// The box around every pixel of ink.
QRect InkBox(const QImage& picture) {
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (IsInk(picture, x, y)) ink |= QRect(x, y, 1, 1);
    return ink;
}

// The middle of the widest run of columns without ink between inked ones.
int MiddleOfWidestGap(const QImage& picture) {
    std::vector<bool> inked(picture.width(), false);
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height() && !inked[x]; ++y) inked[x] = IsInk(picture, x, y);
    int nBest = 0, nMiddle = -1, nRunStart = -1;
    for (int x = 0; x < picture.width(); ++x) {
        if (!inked[x]) continue;
        if (nRunStart >= 0 && x - nRunStart > nBest) {
            nBest = x - nRunStart;
            nMiddle = (nRunStart + x) / 2;
        }
        nRunStart = x + 1;
    }
    return nMiddle;
}

// A round seal between the groups, half as tall as the characters, is no
// character; neither is a sticker stacked over it.
TEST(CutPlate, PassesOverSealsBetweenGroups) {
    QImage picture = TextCrop(QStringLiteral("EUN    B94"), 0.0);
    const int x = MiddleOfWidestGap(picture);
    ASSERT_GT(x, 0);
    const QRect ink = InkBox(picture);
    const int nTop = ink.top(), nBottom = ink.bottom();
    const double h = nBottom - nTop;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    // As on a photographed plate: the seal reaching a little below the row,
    // a sticker over it reaching a little above.
    painter.drawEllipse(QRectF(x - 0.3 * h, nBottom + 0.05 * h - 0.6 * h, 0.6 * h, 0.6 * h));
    painter.drawEllipse(QRectF(x - 0.2 * h, nTop - 0.05 * h, 0.4 * h, 0.4 * h));
    painter.end();
    // Cropped as tight as a photographed plate: the row fills two thirds.
    picture = picture.copy(0, nTop - static_cast<int>(0.25 * h), picture.width(), static_cast<int>(1.5 * h));
    PlateCut cut;
    ASSERT_EQ(CutResult::Ok, Cut(picture, cut));
    EXPECT_EQ(6u, cut.registration.size());
}

// The edge of a frame beside the last character, a thin bar from under the
// row's top to below its bottom, is no 1; a 1 as thin, standing on the row,
// is one.
TEST(CutPlate, TakesNoFrameEdgeAtTheRowsEndForACharacter) {
    for (const bool bFrame : {true, false}) {
        QImage picture = TextCrop(QStringLiteral("DT 04-56"), 0.0);
        const QRect ink = InkBox(picture);
        const double h = ink.height();
        QPainter painter(&picture);
        const double fTop = bFrame ? ink.top() + 0.25 * h : ink.top();
        const double fBottom = bFrame ? ink.bottom() + 0.13 * h : ink.bottom();
        painter.fillRect(QRectF(ink.right() + 0.3 * h, fTop, 0.12 * h, fBottom - fTop), Qt::black);
        painter.end();
        picture = picture.copy(0, ink.top() - static_cast<int>(0.25 * h), picture.width(), static_cast<int>(1.5 * h));
        PlateCut cut;
        ASSERT_EQ(CutResult::Ok, Cut(picture, cut));
        EXPECT_EQ(bFrame ? 6u : 7u, cut.registration.size()) << (bFrame ? "frame edge" : "a 1");
    }
}

// The row's corners frame the characters in the picture's own pixels,
// also where the picture is reduced to be read.
TEST(CutPlate, GivesTheCornersOfTheRowOfCharacters) {
    for (const int nScale : {1, 4}) {
        const QImage crop = TextCrop(QStringLiteral("KT 5890"), 0.0);
        const QImage picture = crop.scaled(crop.size() * nScale);
        const QRect ink = InkBox(picture);
        PlateCut cut;
        ASSERT_EQ(CutResult::Ok, Cut(picture, cut)) << nScale;
        const float fSlack = 0.06f * ink.height();
        EXPECT_NEAR(cut.rowCorners[0], ink.left(), fSlack) << nScale;
        EXPECT_NEAR(cut.rowCorners[1], ink.top(), fSlack) << nScale;
        EXPECT_NEAR(cut.rowCorners[4], ink.right() + 1, fSlack) << nScale;
        EXPECT_NEAR(cut.rowCorners[5], ink.bottom() + 1, fSlack) << nScale;
    }
}

// A crop of a plate photographed at an angle: its slanted row is levelled
// and cut into all its characters.
TEST(CutPlate, LevelsTheSlantedRowOfATightCrop) {
    for (const double fDegrees : {-6.0, 0.0, 5.0, 8.0}) {
        const QImage picture = TextCrop(QStringLiteral("BL53 UEV"), fDegrees);
        PlateCut cut;
        ASSERT_EQ(CutResult::Ok, Cut(picture, cut)) << fDegrees;
        EXPECT_EQ(7u, cut.registration.size()) << fDegrees;
    }
}

// Belgian plates print red on white, some older plates green: in the
// brightest channel such characters barely differ from the ground, in the
// darkest they are as dark as black ones.
TEST(CutPlate, CutsColouredCharactersOnWhiteWhole) {
    for (const QColor ink : {QColor(200, 40, 50), QColor(40, 150, 60)}) {
        PlateCut cut;
        ASSERT_EQ(CutResult::Ok, Cut(TextCrop(QStringLiteral("1-TXA-084"), 0.0, ink), cut)) << ink.name().toStdString();
        ASSERT_EQ(7u, cut.registration.size()) << ink.name().toStdString();
        for (const CutCharacter& c : cut.registration) ExpectLaidOut(c, ink.name().toStdString());
    }
}

TEST(CutPlate, RefusesMissingPixelsAndEmptySides) {
    PlateCut cut;
    const std::uint32_t pixel = 0;
    EXPECT_EQ(CutResult::NoPicture, CutPlate(nullptr, 10, 10, cut));
    EXPECT_EQ(CutResult::NoPicture, CutPlate(&pixel, 0, 1, cut));
    EXPECT_EQ(CutResult::NoPicture, CutPlate(&pixel, 1, -1, cut));
}

}  // namespace
