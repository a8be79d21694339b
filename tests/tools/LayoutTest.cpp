// The layouts of cut characters, above all the one the plate cutter
// delivers: ink box filling the height with its aspect kept, centred.

#include <gtest/gtest.h>

#include "DemoData.h"
#include "PlateSyntax.h"
#include "SeededRandom.h"
#include "TestFiles.h"
#include "ToolsTestSupport.h"

#include <QStringEncoder>

namespace fs = std::filesystem;

namespace {

struct InkBox {
    int nLeft = kPictureWidth, nTop = kPictureHeight, nRight = -1, nBottom = -1;
    int Width() const { return nRight - nLeft + 1; }
    int Height() const { return nBottom - nTop + 1; }
    // Twice the offset of the box's centre from the picture's.
    int OffsetX2() const { return nLeft + nRight - (kPictureWidth - 1); }
    int OffsetY2() const { return nTop + nBottom - (kPictureHeight - 1); }
};

InkBox BoxOf(const CharPicture& picture) {
    InkBox box;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            if (!picture[y * kPictureWidth + x]) continue;
            box.nLeft = std::min(box.nLeft, x), box.nRight = std::max(box.nRight, x);
            box.nTop = std::min(box.nTop, y), box.nBottom = std::max(box.nBottom, y);
        }
    }
    return box;
}

CharPicture Render(int nFace, int nClass, const Look& look) {
    SeededRandom random(1, {static_cast<std::uint32_t>(nFace), static_cast<std::uint32_t>(nClass)});
    return RenderLook(LoadedOutlines().Outline(nFace, nClass), look, random);
}

std::string Name(int nFace, int nClass) {
    return std::string(Faces()[nFace].szName) + " " + ClassLabel(nClass).toStdString();
}

class Layouts : public ::testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_FONTS(); }
};

TEST_F(Layouts, FittedFillsTheHeightOrTheWidthKeepsTheAspectAndIsCentred) {
    Look look;
    look.layout = Layout::Fitted;
    for (int nFace = 0; nFace < static_cast<int>(Faces().size()); ++nFace) {
        for (int nClass = 0; nClass < kClassCount; ++nClass) {
            const InkBox box = BoxOf(Render(nFace, nClass, look));
            const QRectF outline = LoadedOutlines().Outline(nFace, nClass).boundingRect();
            SCOPED_TRACE(Name(nFace, nClass));
            if (outline.width() / outline.height() <= static_cast<double>(kPictureWidth) / kPictureHeight) {
                // A round top or bottom may cover less than half of its row.
                EXPECT_GE(box.Height(), kPictureHeight - 1);
                EXPECT_NEAR(box.Width(), kPictureHeight * outline.width() / outline.height(), 1.5);
            } else {
                // Pointed corners (X, Y) may cover less than half of their column.
                EXPECT_GE(box.Width(), kPictureWidth - 2);
                EXPECT_LE(std::abs(box.OffsetY2()), 2);
            }
            EXPECT_LE(std::abs(box.OffsetX2()), 2);
        }
    }
}

TEST_F(Layouts, StretchedFillsTheFrame) {
    Look look;
    look.layout = Layout::Stretched;
    for (int nClass = 0; nClass < kClassCount; ++nClass) {
        const InkBox box = BoxOf(Render(0, nClass, look));
        EXPECT_GE(box.Width(), kPictureWidth - 1) << Name(0, nClass);
        EXPECT_GE(box.Height(), kPictureHeight - 1) << Name(0, nClass);
    }
}

TEST_F(Layouts, SmallerAndOffCentreKeepTheAspectAtTheirSizeAndPlace) {
    const int nE = ClassOfCharacter(QChar('E'));
    Look fitted;
    const InkBox full = BoxOf(Render(0, nE, fitted));
    struct Case {
        Layout layout;
        double fSize, fShiftX, fShiftY;
    };
    for (const Case& c : {Case{Layout::Small, 0.55, 0, 0}, Case{Layout::Small, 0.9, 0, 0}, Case{Layout::OffCentre, 0.6, 3, -3},
                          Case{Layout::OffCentre, 0.6, -3, 3}, Case{Layout::OffCentre, 1.0, 0, 3}}) {
        Look look;
        look.layout = c.layout;
        look.fSize = c.fSize;
        look.fShiftX = c.fShiftX;
        look.fShiftY = c.fShiftY;
        const InkBox box = BoxOf(Render(0, nE, look));
        SCOPED_TRACE(std::string(LayoutName(c.layout)) + " " + std::to_string(c.fSize));
        EXPECT_NEAR(box.Height(), c.fSize * full.Height(), 1.5);
        EXPECT_NEAR(box.Width(), c.fSize * full.Width(), 1.5);
        // A box as high as the frame has no room to move up or down.
        const double fRoomY = (kPictureHeight - c.fSize * full.Height()) / 2.0;
        EXPECT_NEAR(box.OffsetX2() / 2.0, c.fShiftX, 1.0);
        EXPECT_NEAR(box.OffsetY2() / 2.0, std::clamp(c.fShiftY, -fRoomY, fRoomY), 1.0);
    }
}

TEST_F(Layouts, DegradedLooksStayWithinTheirBoundsAndRepeatWithTheSeed) {
    for (Layout layout : kLayouts) {
        for (int n = 0; n < 200; ++n) {
            SeededRandom random(7, {static_cast<std::uint32_t>(layout), static_cast<std::uint32_t>(n)});
            const Look clean = CleanLook(layout, random);
            const Look look = DegradedLook(layout, random);
            EXPECT_EQ(layout, look.layout);
            EXPECT_EQ(0.0, clean.fRotation + clean.fStroke + clean.fBlur + clean.fNoise + clean.nBreaks);
            EXPECT_LE(std::abs(look.fRotation), 5.0);
            EXPECT_GE(look.fSize, layout == Layout::Small || layout == Layout::OffCentre ? 0.55 : 1.0);
            EXPECT_LE(look.fSize, layout == Layout::Small ? 0.9 : 1.0);
            EXPECT_LE(look.fNoise, 0.04);
        }
    }
    SeededRandom a(3, {}), b(3, {});
    const Look look = DegradedLook(Layout::OffCentre, a);
    const Look same = DegradedLook(Layout::OffCentre, b);
    EXPECT_EQ(Render(1, 5, look), Render(1, 5, same));
}

TEST_F(Layouts, ABlurThatWouldWipeTheCharacterOutLeavesItSharp) {
    Look look;
    look.layout = Layout::Small;
    look.fSize = 0.55;
    look.fStroke = -0.02;
    const CharPicture sharp = Render(0, 1, look);
    look.fBlur = 1.0;
    look.nThreshold = 20;
    EXPECT_EQ(sharp, Render(0, 1, look));
    look.nThreshold = 200;  // a dark threshold thickens instead
    EXPECT_GT(InkCount(Render(0, 1, look)), InkCount(sharp));
}

TEST_F(Layouts, BenchmarkHasEveryLayoutCleanAndDegradedWithPlatesTheSyntaxCheckKeeps) {
    TempDir dir;
    const GenRun run = RunGenerator({QStringLiteral("--held-out"), QStringLiteral("--samples"), QStringLiteral("1"),
                                     QStringLiteral("--bench-plates"), QStringLiteral("3"),
                                     QString::fromStdString(dir.Path().string()), QStringLiteral("benchmark")});
    ASSERT_EQ(0, run.nExit) << run.strErr;
    QStringEncoder toCp1250("windows-1250");
    std::vector<std::string> want;
    for (Layout layout : kLayouts) {
        for (bool bDegraded : {false, true}) {
            const std::string strSet = BenchSetName(layout, bDegraded);
            for (int nClass = 0; nClass < kClassCount; ++nClass)
                want.push_back("characters/" + strSet + "/" + std::to_string(nClass) + "_0.txt");
            want.push_back("plates/" + strSet + "/expected.txt");
            const std::string strExpected = ReadFile((dir / ("plates/" + strSet + "/expected.txt")));
            std::istringstream lines(strExpected);
            std::string strLine;
            int nPlates = 0;
            while (std::getline(lines, strLine)) {
                ++nPlates;
                const std::string strDir = strLine.substr(0, 3);
                const std::string strReg = strLine.substr(strLine.rfind(" : ") + 3);
                EXPECT_EQ(strDir + " : HR : " + strReg, strLine);
                std::string strCode = "HR";
                std::string strCp1250 = QByteArray(toCp1250(QString::fromStdString(strReg))).toStdString();
                const std::string strKept = strCp1250;
                CheckPlateSyntax(strCode, strCp1250);
                EXPECT_EQ(strKept, strCp1250) << strLine;
                want.push_back("plates/" + strSet + "/" + strDir + "/d1.bmp");
                want.push_back("plates/" + strSet + "/" + strDir + "/d2.bmp");
                for (int i = 1; i <= QString::fromStdString(strReg).size(); ++i)
                    want.push_back("plates/" + strSet + "/" + strDir + "/" + std::to_string(i) + ".bmp");
            }
            EXPECT_EQ(3, nPlates) << strSet;
        }
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, FilesBelow(dir.Path()));
}

}  // namespace
