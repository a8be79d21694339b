#include <memory>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "EnBitmap.h"
#include "PlateDetector.h"
#include "TextLines.h"

namespace {

constexpr int kCapHeight = 20;  // of the face at kPixelSize
constexpr int kPixelSize = 28;

// A white picture with lines of text, each at its baseline; nScale times
// the size of a small one.
struct Page {
    int nScale;
    QImage picture;
    explicit Page(int nScale = 1) : nScale(nScale), picture(900 * nScale, 500 * nScale, QImage::Format_RGB32) {
        picture.fill(Qt::white);
    }
    QFont Face() const {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(kPixelSize * nScale);
        return font;
    }
    // Draws strText with its baseline at y, from x; gives the box of its
    // capitals' height around the characters from nFrom to nFrom + nCount.
    Corners Write(int x, int y, const QString& strText, int nFrom = 0, int nCount = 0) {
        QPainter painter(&picture);
        painter.setFont(Face());
        painter.setPen(Qt::black);
        x *= nScale;
        y *= nScale;
        painter.drawText(x, y, strText);
        const QFontMetrics metrics(Face());
        const float fLeft = static_cast<float>(x + metrics.horizontalAdvance(strText.left(nFrom)));
        const float fRight = static_cast<float>(x + metrics.horizontalAdvance(strText.left(nFrom + nCount)));
        const float fTop = static_cast<float>(y - kCapHeight * nScale), fBottom = static_cast<float>(y);
        return {fLeft, fTop, fRight, fTop, fRight, fBottom, fLeft, fBottom};
    }
    bool AmongLines(const Corners& row, bool bOnOpenGround = false) const {
        const std::unique_ptr<std::uint32_t[]> pPixels = MakePixelCopy(picture);
        cv::Mat scratch, grey;
        GreyOfPixelCopy(pPixels.get(), picture.width(), picture.height(), scratch, grey);
        return RowAmongTextLines(grey, row, bOnOpenGround);
    }
};

TEST(TextLines, ARowInAParagraphIsText) {
    for (const int nScale : {1, 4}) {  // a large row is looked at reduced
        Page page(nScale);
        page.Write(40, 100, QStringLiteral("Weights are written beside and renamed in."));
        const Corners row = page.Write(40, 140, QStringLiteral("The window reads 38 CLASSES of marks."), 17, 7);
        page.Write(40, 180, QStringLiteral("Logs grow in place as a run goes on."));
        EXPECT_TRUE(page.AmongLines(row)) << nScale;
    }
}

TEST(TextLines, AStretchOfALongLineIsText) {
    // A heading alone: no line within reach above or below, but the line
    // runs on past the row at both ends.
    Page page;
    const Corners row = page.Write(40, 250, QStringLiteral("Through the MAIN window of it"), 12, 4);
    EXPECT_TRUE(page.AmongLines(row));
}

// The last line of a paragraph, justified, the lines above it out of
// reach: its own line running on farther off is a line of text where the
// row lies on open ground. A plate's row on its own ground beside a line
// as long (a van's phone number level with its plate) is not.
TEST(TextLines, ALongLineIsTextOnOpenGroundOnly) {
    Page page;
    page.Write(40, 100, QStringLiteral("Weights are written beside and renamed in."));
    const Corners row = page.Write(40, 250, QStringLiteral("NONE          BEYOND 2026 AND AFTER IT"), 0, 4);
    EXPECT_TRUE(page.AmongLines(row, true));
    EXPECT_FALSE(page.AmongLines(row, false));
    // A plate row alone on open ground is still no text.
    Page plate;
    EXPECT_FALSE(plate.AmongLines(plate.Write(300, 250, QStringLiteral("ZG 4711 AB"), 0, 10), true));
}

TEST(TextLines, APlateRowStandsAlone) {
    for (const int nScale : {1, 4}) {
        Page page(nScale);
        const Corners row = page.Write(300, 250, QStringLiteral("ZG 4711 AB"), 0, 10);
        EXPECT_FALSE(page.AmongLines(row)) << nScale;
    }
}

TEST(TextLines, OneLineBesideAPlateIsNoPage) {
    // A sticker's line of letters over the plate, or a grille's four bars
    // under it: one line, where a page has more.
    Page sticker;
    sticker.Write(240, 190, QStringLiteral("HOW IS MY DRIVING? 555 0199"));
    EXPECT_FALSE(sticker.AmongLines(sticker.Write(300, 250, QStringLiteral("ZG 4711 AB"), 0, 10)));
    Page grille;
    const Corners row = grille.Write(300, 250, QStringLiteral("ZG 4711 AB"), 0, 10);
    QPainter painter(&grille.picture);
    for (int i = 0; i < 4; ++i) painter.fillRect(QRect(330 + 40 * i, 300, 20, kCapHeight), Qt::black);
    painter.end();
    EXPECT_FALSE(grille.AmongLines(row));
}

TEST(TextLines, RowsOutsideThePictureOrTooSmallAreNoText) {
    Page page;
    page.Write(40, 100, QStringLiteral("Weights are written beside and renamed in."));
    EXPECT_FALSE(page.AmongLines({-500, -500, -400, -500, -400, -480, -500, -480}));
    EXPECT_FALSE(page.AmongLines({40, 98, 200, 98, 200, 100, 40, 100}));
    EXPECT_FALSE(RowAmongTextLines(cv::Mat(), {0, 0, 5, 0, 5, 5, 0, 5}));
    EXPECT_FALSE(RowAmongTextLines(cv::Mat(10, 10, CV_8UC3, cv::Scalar::all(0)), {0, 0, 5, 0, 5, 5, 0, 5}));
}

}  // namespace
