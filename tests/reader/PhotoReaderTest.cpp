#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "EnBitmap.h"
#include "PatternBuffer.h"
#include "PhotoReader.h"
#include "ShippedNetwork.h"

namespace {

// A white plate with a black rim and its registration in a condensed bold
// face, centred on (x, y) and nWidth wide, as a car shows it.
void DrawPlate(QPainter& painter, int x, int y, int nWidth, const QString& strText) {
    const int nHeight = nWidth * 11 / 52;
    const QRect plate(x - nWidth / 2, y - nHeight / 2, nWidth, nHeight);
    painter.fillRect(plate, QColor(245, 245, 240));
    painter.setPen(QPen(Qt::black, std::max(1, nWidth / 150)));
    painter.drawRect(plate.adjusted(1, 1, -2, -2));
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setBold(true);
    font.setPixelSize(nHeight * 3 / 4);
    painter.setFont(font);
    painter.drawText(plate, Qt::AlignCenter, strText);
}

// A street: a grey gradient, a road and two dark cars with their plates.
QImage StreetWithTwoCars() {
    QImage scene(1280, 720, QImage::Format_RGB32);
    QPainter painter(&scene);
    QLinearGradient sky(0, 0, 0, 720);
    sky.setColorAt(0, QColor(170, 180, 190));
    sky.setColorAt(1, QColor(90, 90, 95));
    painter.fillRect(scene.rect(), sky);
    painter.fillRect(QRect(0, 560, 1280, 160), QColor(60, 60, 62));
    for (const QRect car : {QRect(120, 300, 420, 300), QRect(740, 260, 440, 330)}) {
        painter.fillRect(car, QColor(40, 45, 60));
        painter.fillRect(car.adjusted(30, 20, -30, -200), QColor(110, 120, 130));  // rear window
    }
    DrawPlate(painter, 330, 520, 230, QStringLiteral("ZG 4711 AB"));
    DrawPlate(painter, 960, 500, 200, QStringLiteral("RI 2358 K"));
    painter.end();
    return scene;
}

class PhotoReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pMlp = LoadShippedNetwork();
        ASSERT_NE(m_pMlp, nullptr);
        m_pReader = std::make_unique<PhotoReader>(*m_pMlp, m_buffer.data(), kPatternBufSize);
    }

    PhotoReading Read(const QImage& picture, bool bSyntaxCheck = true) {
        const std::unique_ptr<std::uint32_t[]> pPixels = MakePixelCopy(picture);
        return m_pReader->ReadPlates(pPixels.get(), picture.width(), picture.height(), bSyntaxCheck);
    }

    std::vector<int> m_buffer = std::vector<int>(kPatternBufSize);
    std::unique_ptr<CMlp> m_pMlp;
    std::unique_ptr<PhotoReader> m_pReader;
};

TEST_F(PhotoReaderTest, FindsEveryCarsPlateWhereItStands) {
    const PhotoReading photo = Read(StreetWithTwoCars());
    ASSERT_EQ(photo.result, CutResult::Ok);
    std::vector<std::string> registrations;
    for (const FoundPlate& plate : photo.plates) {
        registrations.push_back(plate.reading.strRegistration);
        EXPECT_GT(plate.fConfidence, 0.0);
        EXPECT_LE(plate.fConfidence, plate.fCharacterConfidence);
        // Corners in the photo, around one of the two plates.
        const float x = (plate.cut.corners[0] + plate.cut.corners[2]) / 2, y = (plate.cut.corners[1] + plate.cut.corners[5]) / 2;
        EXPECT_TRUE((std::abs(x - 330) < 60 && std::abs(y - 520) < 30) || (std::abs(x - 960) < 60 && std::abs(y - 500) < 30))
            << plate.reading.strRegistration << " at " << x << ", " << y;
    }
    EXPECT_NE(std::find(registrations.begin(), registrations.end(), "ZG4711AB"), registrations.end());
    EXPECT_NE(std::find(registrations.begin(), registrations.end(), "RI2358K"), registrations.end())
        << ::testing::PrintToString(registrations);
}

TEST_F(PhotoReaderTest, FindsNoPlateInAStreetWithoutCars) {
    QImage scene(1280, 720, QImage::Format_RGB32);
    QPainter painter(&scene);
    painter.fillRect(scene.rect(), QColor(150, 160, 170));
    painter.fillRect(QRect(0, 560, 1280, 160), QColor(60, 60, 62));
    for (int x = 0; x < 1280; x += 160) painter.fillRect(QRect(x, 630, 80, 10), Qt::white);  // road marks
    painter.end();
    const PhotoReading photo = Read(scene);
    EXPECT_EQ(photo.result, CutResult::NoPlate);
    EXPECT_TRUE(photo.plates.empty());
}

// A page of text reads a line at a time as surely as a plate.
TEST_F(PhotoReaderTest, FindsNoPlateInAPageOfText) {
    QImage page(1280, 720, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const char* const lines[] = {
        "- Weight set: the pair of weight files, INITIAL or trained. 640-64-38",
        "- Projection: the 52 values of MLP2's input, 32 rows and 20 columns.",
        "",
        "## Conventions",
        "",
        "- Files are text, read and written with formatted input and output.",
        "- Text: 8-bit strings in code page 1250, CZ 0xC8 and SK 0x8A.",
        "- Ownership: the main window owns the networks and ZG 4711 AB blocks.",
        "",
        "None beyond the language's standard library, 2026 and after.",
    };
    int y = 60;
    for (const char* pLine : lines) {
        painter.drawText(40, y, QString::fromLatin1(pLine));
        y += 44;
    }
    painter.end();
    const PhotoReading photo = Read(page);
    EXPECT_EQ(photo.result, CutResult::NoPlate);
    EXPECT_TRUE(photo.plates.empty()) << photo.plates.front().reading.strRegistration;
}

TEST_F(PhotoReaderTest, ListsTheLikeliestReadingsFirst) {
    const PhotoReading photo = Read(StreetWithTwoCars(), false);
    ASSERT_FALSE(photo.plates.empty());
    const FoundPlate& best = photo.plates.front();
    const std::vector<PlateAlternative> alternatives = PlateAlternatives(best, 5);
    ASSERT_EQ(alternatives.size(), 5u);
    // Without the syntax check the reading is each character's winner.
    EXPECT_EQ(alternatives.front().strRegistration, best.reading.strRegistration);
    EXPECT_NEAR(alternatives.front().fProbability, best.fConfidence, 1e-9);
    for (std::size_t i = 1; i < alternatives.size(); ++i) {
        EXPECT_LE(alternatives[i].fProbability, alternatives[i - 1].fProbability);
        EXPECT_EQ(alternatives[i].strRegistration.size(), best.reading.strRegistration.size());
        EXPECT_NE(alternatives[i].strRegistration, alternatives[0].strRegistration);
    }
    EXPECT_TRUE(PlateAlternatives(best, 0).empty());
}

// A tight crop of a plate, its characters in ink on ground and a rim of ink.
QImage PlateCrop(const QString& strText, QColor ink, QColor ground) {
    QImage crop(520, 110, QImage::Format_RGB32);
    crop.fill(ground);
    QPainter painter(&crop);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(ink, 3));
    painter.drawRect(crop.rect().adjusted(4, 4, -5, -5));
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setBold(true);
    font.setPixelSize(80);
    painter.setFont(font);
    painter.drawText(crop.rect(), Qt::AlignCenter, strText);
    painter.end();
    return crop;
}

// Diplomatic, military and older plates print light characters on a dark
// ground; a crop of one is read turned over.
TEST_F(PhotoReaderTest, ReadsLightCharactersOnADarkGround) {
    const std::pair<QColor, QColor> inkOnGround[] = {
        {Qt::black, QColor(245, 245, 240)},          // the usual plate, for comparison
        {QColor(240, 240, 240), QColor(25, 25, 25)},  // white on black
        {QColor(240, 240, 235), QColor(20, 50, 150)}, // white on blue
        {QColor(245, 215, 40), QColor(20, 50, 150)},  // yellow on blue
    };
    for (const auto& [ink, ground] : inkOnGround) {
        const PhotoReading photo = Read(PlateCrop(QStringLiteral("CHB 9693"), ink, ground), false);
        ASSERT_EQ(photo.result, CutResult::Ok) << ink.name().toStdString() << " on " << ground.name().toStdString();
        ASSERT_EQ(photo.plates.size(), 1u);
        EXPECT_EQ(photo.plates.front().reading.strRegistration, "CHB9693")
            << ink.name().toStdString() << " on " << ground.name().toStdString();
    }
}

// Characters on a light car body with no rim of their own: the outline is
// the plate around the characters, not the whole light body or the region
// the detector proposed.
TEST_F(PhotoReaderTest, OutlinesAPlateWithoutARimAroundItsCharacters) {
    QImage scene(1280, 720, QImage::Format_RGB32);
    scene.fill(QColor(90, 95, 100));
    QPainter painter(&scene);
    painter.fillRect(QRect(300, 200, 680, 400), QColor(235, 235, 230));
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setBold(true);
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QString strText = QStringLiteral("KL 3874");
    const QRect text = QFontMetrics(font).tightBoundingRect(strText).translated(540, 420);
    painter.drawText(540, 420, strText);
    painter.end();
    const PhotoReading photo = Read(scene, false);
    ASSERT_EQ(photo.result, CutResult::Ok);
    const FoundPlate& best = photo.plates.front();
    EXPECT_EQ(best.reading.strRegistration, "KL3874");
    float fLeft = 1e9f, fRight = -1e9f, fTop = 1e9f, fBottom = -1e9f;
    for (int i = 0; i < 4; ++i) {
        fLeft = std::min(fLeft, best.cut.corners[2 * i]);
        fRight = std::max(fRight, best.cut.corners[2 * i]);
        fTop = std::min(fTop, best.cut.corners[2 * i + 1]);
        fBottom = std::max(fBottom, best.cut.corners[2 * i + 1]);
    }
    EXPECT_LE(fLeft, text.left());
    EXPECT_GE(fRight, text.right());
    EXPECT_LE(fTop, text.top());
    EXPECT_GE(fBottom, text.bottom());
    EXPECT_LE((fRight - fLeft) * (fBottom - fTop), 3.0f * text.width() * text.height())
        << "outline " << fLeft << ", " << fTop << " to " << fRight << ", " << fBottom;
}

// A small plate of the US shape (2:1, its characters under half its
// height) on a light car body with no rim of its own: the widened region
// around it shows no ground of the plate, and its characters are too small
// a part of it to be taken for a row; the detector's own box frames them.
TEST_F(PhotoReaderTest, ReadsASmallPlateWithoutARimInTheDetectorsOwnBox) {
    for (const int nSize : {22, 30}) {
        QImage scene(1280, 720, QImage::Format_RGB32);
        scene.fill(QColor(102, 102, 102));
        QPainter painter(&scene);
        painter.fillRect(QRect(400, 250, 500, 350), QColor(191, 191, 191));
        const QRect plate(600, 450, nSize * 9 / 2, nSize * 2);
        painter.fillRect(plate, QColor(242, 242, 242));
        QFont font(QStringLiteral("DejaVu Sans Condensed"));
        font.setBold(true);
        font.setPixelSize(nSize);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(plate, Qt::AlignCenter, QStringLiteral("7AHN739"));
        painter.end();
        const PhotoReading photo = Read(scene, false);
        ASSERT_EQ(photo.result, CutResult::Ok) << nSize;
        EXPECT_EQ(photo.plates.front().reading.strRegistration, "7AHN739") << nSize;
    }
}

// A small plate between the bars of a grille: the bars read as a row of
// Is as surely as the plate's characters, and are no plate.
TEST_F(PhotoReaderTest, TakesNoGrilleForAPlate) {
    QImage scene(1280, 720, QImage::Format_RGB32);
    scene.fill(QColor(150, 150, 155));
    QPainter painter(&scene);
    painter.fillRect(QRect(380, 240, 520, 360), QColor(190, 190, 195));  // the car's front
    for (int x = 520; x < 780; x += 26) {
        painter.fillRect(QRect(x, 400, 7, 60), QColor(40, 40, 40));  // the grille above
        painter.fillRect(QRect(x, 500, 7, 60), QColor(40, 40, 40));  // and below
    }
    const QRect plate(590, 440, 120, 60);
    painter.fillRect(plate, QColor(242, 242, 242));
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setBold(true);
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(plate, Qt::AlignCenter, QStringLiteral("KL3874"));
    painter.end();
    const PhotoReading photo = Read(scene, false);
    ASSERT_EQ(photo.result, CutResult::Ok);
    EXPECT_EQ(photo.plates.front().reading.strRegistration, "KL3874");
}

TEST_F(PhotoReaderTest, RefusesMissingPixels) {
    EXPECT_EQ(m_pReader->ReadPlates(nullptr, 640, 480, true).result, CutResult::NoPicture);
    const std::uint32_t pixel = 0;
    EXPECT_EQ(m_pReader->ReadPlates(&pixel, 0, 1, true).result, CutResult::NoPicture);
}

}  // namespace
