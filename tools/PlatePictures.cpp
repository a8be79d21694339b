/*
 * Generates synthetic licence-plate pictures: a random text that passes the plate syntax check is
 * drawn flat in millimetre units with one face's glyph outlines, then either cropped on a grey
 * margin or warped into a cluttered scene with blur, light fall-off and grain. WritePlatePictures
 * saves such pictures from held-out faces in three difficulty directories with an expected.txt.
 * WritePlateSamples runs the plate cutter on pictures from training faces and saves each cut
 * character as pattern text. WriteDemoPhotos writes two fixed demo photos. Each picture builds its
 * own SeededRandom from the seed, a stream constant and indices, and every step of that picture
 * draws from it in a fixed order.
 */
#include "PlatePictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <system_error>
#include <vector>

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include "DemoData.h"
#include "EnBitmap.h"
#include "Faces.h"
#include "PlateCutter.h"
#include "PlateSyntax.h"
#include "SeededRandom.h"

namespace fs = std::filesystem;

namespace {

// Keeps the random streams of plate pictures apart from those of DemoGenerator.
constexpr std::uint32_t kPlatePictureStream = 0x504C4154;
// Samples and demo photos get stream constants of their own, so the three writers draw different
// pictures even under one seed.
constexpr std::uint32_t kPlateSampleStream = 0x504C5343;
constexpr std::uint32_t kDemoPhotoStream = 0x50484F54;

// All drawing in RenderFlatPlate after painter.scale is in these millimetres; at 3 pixels per mm
// the flat plate is 1560 by 330 pixels.
constexpr double kPlateWidthMm = 520.0;
constexpr double kPlateHeightMm = 110.0;
// Right edge of the blue band. The band starts at x 2, and the registration area starts 5 mm to
// the right of this edge.
constexpr double kBandRightMm = 44.0;

// 25 letters with no Q, so no drawn registration or random code letter is ever Q.
const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPRSTUVWXYZ");

// Several codes hold Č, Š or Ž; ToCp1250 maps exactly these three before the syntax check.
const char* const kCroatianAreas[] = {"BJ", "BM", "ČK", "DA", "DE", "DJ", "DU", "GS", "IM", "KA", "KC", "KR",
                                      "KT", "KŽ", "MA", "NA", "NG", "OG", "OS", "PS", "PU", "PŽ", "RI", "SB",
                                      "ŠI", "SK", "ST", "VK", "VT", "VU", "VŽ", "ZD", "ZG", "ŽU"};

// Each of the nCount characters is drawn independently between index 0 and size−1, so repeats are
// allowed.
QString Pick(SeededRandom& random, const QString& strFrom, int nCount) {
    QString s;
    for (int i = 0; i < nCount; ++i) s += strFrom[random.UniformInt(0, static_cast<int>(strFrom.size()) - 1)];
    return s;
}

QString Letters(SeededRandom& random, int nCount) { return Pick(random, kLetters, nCount); }
QString Digits(SeededRandom& random, int nCount) { return Pick(random, QStringLiteral("0123456789"), nCount); }

// N comes from the array type, so adding an entry to a list needs no count changed anywhere.
template <std::size_t N>
QString PickOf(SeededRandom& random, const char* const (&items)[N]) {
    return QString::fromUtf8(items[random.UniformInt(0, static_cast<int>(N) - 1)]);
}

// nKind runs 0 to 19: values 0 to 11 give Croatian plates, 12 to 18 one country each, and 19 falls
// to the default. The layout keeps spaces, hyphens and '*', which RenderFlatPlate draws as gaps, a
// dash and the shield; Registration strips them.
PlateText DrawPlateText(SeededRandom& random) {
    const int nKind = random.UniformInt(0, 19);
    if (nKind < 12) {
        const QString strArea = PickOf(random, kCroatianAreas);
        // Area code, '*' for the shield, three or four digits, a hyphen and one or two letters,
        // for example "ZG*1234-AB".
        return {QStringLiteral("HR"),
                strArea + "*" + Digits(random, random.UniformInt(3, 4)) + "-" + Letters(random, random.UniformInt(1, 2))};
    }
    switch (nKind) {
    case 12: {
        static const char* const kAreas[] = {"LJ", "MB", "CE", "KR", "KP", "NM", "PO", "GO", "SG", "MS", "KK"};
        return {QStringLiteral("SLO"),
                PickOf(random, kAreas) + " " + Letters(random, 1) + Digits(random, 1) + "-" + Digits(random, 3)};
    }
    case 13:
        return {QStringLiteral("BIH"),
                Digits(random, 3) + "-" + Pick(random, QStringLiteral("AEJKMOT"), 1) + "-" + Digits(random, 3)};
    case 14: return {QStringLiteral("CZ"), Letters(random, 3) + " " + Digits(random, 4)};
    case 15: return {QStringLiteral("I"), Letters(random, 2) + " " + Digits(random, 3) + Letters(random, 2)};
    case 16: return {QStringLiteral("H"), Letters(random, 3) + "-" + Digits(random, 3)};
    case 17: {
        static const char* const kCantons[] = {"ZH", "BE", "LU", "GE", "VD", "TI", "AG", "SG"};
        return {QStringLiteral("CH"), PickOf(random, kCantons) + " " + Digits(random, random.UniformInt(3, 6))};
    }
    case 18:
        return {QStringLiteral("D"), Letters(random, random.UniformInt(1, 2)) + " " + Letters(random, 2) + " " +
                                         Digits(random, random.UniformInt(2, 4))};
    default:
        return {QStringLiteral("A"), Letters(random, 1) + " " + Digits(random, 4) + " " + Letters(random, 2)};
    }
}

// The plate check works on code page 1250; the generator knows only Č, Š and Ž besides ASCII.
std::string ToCp1250(const QString& s) {
    std::string bytes;
    for (QChar ch : s) {
        if (ch == QChar(0x010C)) bytes += '\xC8';
        else if (ch == QChar(0x0160)) bytes += '\x8A';
        else if (ch == QChar(0x017D)) bytes += '\x8E';
        else bytes += static_cast<char>(ch.toLatin1());
    }
    return bytes;
}

// Ten vertices alternate the full radius and 0.4 of it, starting straight up and stepping 36
// degrees, which traces a five-pointed star.
QPainterPath Star(QPointF centre, double fRadius) {
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double fAngle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 == 0 ? fRadius : fRadius * 0.4;
        const QPointF p(centre.x() + r * std::cos(fAngle), centre.y() + r * std::sin(fAngle));
        if (i == 0) star.moveTo(p);
        else star.lineTo(p);
    }
    star.closeSubpath();
    return star;
}

// An outline scaled so that its ink box is fHeight tall and at most fMaxWidth wide.
QPainterPath PlaceGlyph(const QPainterPath& outline, double fHeight, double fCondense, double fMaxWidth,
                        double& fWidth) {
    // Translate is applied to points before scale here, so the ink box first moves to the origin
    // and then scales. Example: a box 600 by 700 units with fHeight 70 and fCondense 0.8 gives
    // fScaleY 0.1 and fScaleX min(0.08, 46/600≈0.077), so the glyph is 70 tall and 46 wide.
    const QRectF box = outline.boundingRect();
    const double fScaleY = fHeight / box.height();
    const double fScaleX = std::min(fScaleY * fCondense, fMaxWidth / box.width());
    fWidth = box.width() * fScaleX;
    QTransform t;
    t.scale(fScaleX, fScaleY);
    t.translate(-box.left(), -box.top());
    return t.map(outline);
}

// The Croatian shield: a red and white chequer under a crown of five small shields.
void DrawShield(QPainter& painter, QRectF area) {
    // The top 22% of the area holds the crown of five rectangles, each a fifth of the width with a
    // tenth of a fifth left free on each side.
    const double fCrown = area.height() * 0.22;
    const QColor crownColours[] = {QColor(20, 110, 200), QColor(10, 40, 120), QColor(220, 30, 40),
                                   QColor(20, 110, 200), QColor(10, 40, 120)};
    const double fSmall = area.width() / 5.0;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        painter.setBrush(crownColours[i]);
        painter.drawRect(QRectF(area.left() + i * fSmall + fSmall * 0.1, area.top(), fSmall * 0.8, fCrown * 0.9));
    }
    const QRectF chequer(area.left(), area.top() + fCrown, area.width(), area.height() - fCrown);
    QPainterPath shield;
    // Straight sides run down to 60% of the chequer, then two quadratic curves meet at the bottom
    // centre point.
    shield.moveTo(chequer.topLeft());
    shield.lineTo(chequer.topRight());
    shield.lineTo(chequer.right(), chequer.top() + chequer.height() * 0.6);
    shield.quadTo(chequer.right(), chequer.bottom(), chequer.center().x(), chequer.bottom());
    shield.quadTo(chequer.left(), chequer.bottom(), chequer.left(), chequer.top() + chequer.height() * 0.6);
    shield.closeSubpath();
    // The clip is set inside save/restore so that the red outline drawn afterwards is not clipped.
    painter.save();
    painter.setClipPath(shield);
    const double fCell = chequer.width() / 5.0;
    // Square cells a fifth of the width wide, six rows; the clip trims whatever falls outside the
    // shield, and the extra 0.5 lets neighbouring antialiased cells overlap without seams.
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 5; ++c) {
            painter.setBrush((r + c) % 2 == 0 ? QColor(225, 30, 45) : QColor(250, 250, 250));
            painter.drawRect(QRectF(chequer.left() + c * fCell, chequer.top() + r * fCell, fCell + 0.5, fCell + 0.5));
        }
    }
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(200, 30, 40), area.width() * 0.03));
    painter.drawPath(shield);
}

// Separable box blur, nRadius pixels each way.
QImage BoxBlur(const QImage& source, int nRadius) {
    // Radius 0 or below returns the source as it is, without converting its format.
    if (nRadius <= 0) return source;
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    std::vector<QRgb> line(static_cast<std::size_t>(std::max(w, h)));
    // The line is copied into scratch first so that every average reads unblurred values. Near the
    // ends the window is clamped and n counts only pixels inside, so edge pixels average fewer
    // neighbours.
    auto blurLine = [nRadius](QRgb* pFirst, int nCount, int nStride, std::vector<QRgb>& scratch) {
        for (int i = 0; i < nCount; ++i) scratch[i] = pFirst[static_cast<std::ptrdiff_t>(i) * nStride];
        for (int i = 0; i < nCount; ++i) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int k = std::max(0, i - nRadius); k <= std::min(nCount - 1, i + nRadius); ++k, ++n) {
                r += qRed(scratch[k]);
                g += qGreen(scratch[k]);
                b += qBlue(scratch[k]);
            }
            pFirst[static_cast<std::ptrdiff_t>(i) * nStride] = qRgb(r / n, g / n, b / n);
        }
    };
    auto* pBits = reinterpret_cast<QRgb*>(image.bits());
    // bytesPerLine is in bytes; dividing by 4 gives the row step in QRgb units, which may exceed
    // the width when rows are padded.
    const int nStride = static_cast<int>(image.bytesPerLine() / 4);
    for (int y = 0; y < h; ++y) blurLine(pBits + static_cast<std::ptrdiff_t>(y) * nStride, w, 1, line);
    // A horizontal pass then a vertical pass equal a square box: with radius 1, an interior pixel
    // ends up as the mean of 3 × 3 pixels.
    for (int x = 0; x < w; ++x) blurLine(pBits + x, h, nStride, line);
    return image;
}

// Light falling off across the picture, contrast squeezed towards a grey,
// and Gaussian-like noise added.
void Expose(QImage& image, SeededRandom& random, double fDarkest, double fContrast, double fNoise) {
    // The light direction is a random angle; t runs from 0 at the corner the light starts from to
    // 1 at the opposite corner, normalised by fFar.
    const double fAngle = random.Uniform(0.0, 2.0 * std::numbers::pi);
    const double dx = std::cos(fAngle), dy = std::sin(fAngle);
    const double fFar = std::abs(dx) * image.width() + std::abs(dy) * image.height();
    // fMid is the grey towards which fContrast pulls every channel: with v 200, fLight 0.8, fMid
    // 120, fContrast 0.6 and no grain, the channel becomes 120 + (160 − 120) × 0.6 = 144.
    const double fMid = random.Uniform(90.0, 160.0);
    for (int y = 0; y < image.height(); ++y) {
        auto* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double t = ((dx >= 0 ? x : image.width() - x) * std::abs(dx) +
                              (dy >= 0 ? y : image.height() - y) * std::abs(dy)) / fFar;
            const double fLight = fDarkest + (1.0 - fDarkest) * t;
            // Sum of uniforms: near enough to Gaussian for camera noise.
            const double fGrain = fNoise * (random.Uniform(-1, 1) + random.Uniform(-1, 1) + random.Uniform(-1, 1));
            auto channel = [&](int v) {
                const double f = fMid + (v * fLight - fMid) * fContrast + fGrain;
                return std::clamp(static_cast<int>(std::lround(f)), 0, 255);
            };
            pRow[x] = qRgb(channel(qRed(pRow[x])), channel(qGreen(pRow[x])), channel(qBlue(pRow[x])));
        }
    }
}

QColor RandomColour(SeededRandom& random) {
    return QColor(random.UniformInt(0, 255), random.UniformInt(0, 255), random.UniformInt(0, 255));
}

// A scene with a car-like body, a plate holder and clutter, the plate drawn
// into it tilted and in perspective with its width fPlateWidth.
QImage Scene(const QImage& flatPlate, int nWidth, int nHeight, double fPlateWidth, double fPerspective,
             SeededRandom& random) {
    QImage scene(nWidth, nHeight, QImage::Format_RGB32);
    QPainter painter(&scene);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, random.Uniform(0, nWidth), nHeight);
    sky.setColorAt(0, RandomColour(random));
    sky.setColorAt(1, RandomColour(random));
    painter.fillRect(scene.rect(), sky);
    for (int i = random.UniformInt(6, 14); i > 0; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(random.Chance(0.2) ? QColor(240, 240, 240) : RandomColour(random));
        const QRectF r(random.Uniform(-50, nWidth), random.Uniform(-50, nHeight), random.Uniform(10, nWidth / 2.0),
                       random.Uniform(10, nHeight / 2.0));
        if (random.Chance(0.5)) painter.drawEllipse(r);
        else painter.drawRect(r);
    }
    for (int i = random.UniformInt(3, 8); i > 0; --i) {
        painter.setPen(QPen(RandomColour(random), random.Uniform(1, 4)));
        painter.drawLine(QPointF(random.Uniform(0, nWidth), random.Uniform(0, nHeight)),
                         QPointF(random.Uniform(0, nWidth), random.Uniform(0, nHeight)));
    }

    // The plate height follows the millimetre ratio: a 300-pixel width gives 300 × 110 / 520 ≈
    // 63.5 pixels.
    const double fPlateHeight = fPlateWidth * kPlateHeightMm / kPlateWidthMm;
    const double fAngle = random.Uniform(-10.0, 10.0);
    const double fRad = fAngle * std::numbers::pi / 180.0;
    // Half extents of the rotated plate's bounding box: at 10 degrees with 300 by 63.5, fHalfW ≈
    // (295.4 + 11.0) / 2 ≈ 153.2.
    const double fHalfW = (std::abs(std::cos(fRad)) * fPlateWidth + std::abs(std::sin(fRad)) * fPlateHeight) / 2;
    const double fHalfH = (std::abs(std::sin(fRad)) * fPlateWidth + std::abs(std::cos(fRad)) * fPlateHeight) / 2;
    // The margin leaves room for the corner jitter, up to fPerspective of the width, plus 4
    // pixels.
    const double fMargin = fPlateWidth * fPerspective + 4;
    // When the scene is too small for the plate, the max makes both bounds equal and the centre
    // falls at the lower bound.
    const QPointF centre(random.Uniform(fHalfW + fMargin, std::max(fHalfW + fMargin, nWidth - fHalfW - fMargin)),
                         random.Uniform(fHalfH + fMargin, std::max(fHalfH + fMargin, nHeight - fHalfH - fMargin)));

    QTransform place;
    place.translate(centre.x(), centre.y());
    place.rotate(fAngle);
    // The car body and the plate holder turn with the plate.
    painter.setTransform(place);
    painter.setPen(Qt::NoPen);
    painter.setBrush(RandomColour(random));
    // The body is twice the plate width and 3.2 times its height, and the dark holder is slightly
    // larger than the plate, both centred in the rotated frame.
    painter.drawRoundedRect(QRectF(-fPlateWidth, -fPlateHeight * 1.6, fPlateWidth * 2, fPlateHeight * 3.2), 20, 20);
    painter.setBrush(QColor(random.UniformInt(10, 60), random.UniformInt(10, 60), random.UniformInt(10, 60)));
    painter.drawRoundedRect(QRectF(-fPlateWidth * 0.54, -fPlateHeight * 0.65, fPlateWidth * 1.08, fPlateHeight * 1.3), 4, 4);
    painter.resetTransform();

    QPolygonF target;
    // Each corner of the rotated plate rectangle gets its own jitter, so the plate turns into a
    // general quadrilateral that imitates perspective.
    for (QPointF corner : {QPointF(-0.5, -0.5), QPointF(0.5, -0.5), QPointF(0.5, 0.5), QPointF(-0.5, 0.5)}) {
        const QPointF jitter(random.Uniform(-fPerspective, fPerspective) * fPlateWidth,
                             random.Uniform(-fPerspective, fPerspective) * fPlateWidth);
        target << place.map(QPointF(corner.x() * fPlateWidth, corner.y() * fPlateHeight)) + jitter;
    }
    // Scaled near the final size first: the warp alone would alias.
    const QImage plate = flatPlate.scaledToWidth(static_cast<int>(std::ceil(fPlateWidth * 1.2)), Qt::SmoothTransformation);
    QTransform warp;
    // quadToQuad maps the pre-scaled plate's own rectangle onto the jittered corners, and
    // drawImage at the origin under that transform paints it there.
    const QPolygonF source{QPointF(0, 0), QPointF(plate.width(), 0), QPointF(plate.width(), plate.height()),
                           QPointF(0, plate.height())};
    QTransform::quadToQuad(source, target, warp);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(warp);
    painter.drawImage(QPointF(0, 0), plate);
    painter.end();
    return scene;
}

// The list of what a directory's pictures show, "NAME : CODE : REGISTRATION"
// lines, as expected.txt beside them.
bool WriteExpected(const fs::path& dir, const std::string& strExpected, std::string* pError) {
    // Truncating replaces an older list; the stream is tested after close so that a failed final
    // flush is reported as well.
    std::ofstream out(dir / "expected.txt", std::ios::binary | std::ios::trunc);
    out << strExpected;
    out.close();
    if (!out) {
        *pError = "cannot write " + (dir / "expected.txt").string();
        return false;
    }
    return true;
}

}  // namespace

// Strips spaces, hyphens and '*': "ZG*1234-AB" becomes "ZG1234AB".
QString PlateText::Registration() const {
    QString s = strLayout;
    s.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char('*'));
    return s;
}

// CheckPlateSyntax takes both strings by reference; a text is returned only when the check leaves
// code and registration unchanged. Rejected texts are redrawn from the same stream, so the
// stream's later position depends on the number of tries.
PlateText RandomPlateText(SeededRandom& random) {
    for (;;) {
        PlateText text = DrawPlateText(random);
        std::string strCode = ToCp1250(text.strCode), strReg = ToCp1250(text.Registration());
        const std::string strWantCode = strCode, strWantReg = strReg;
        CheckPlateSyntax(strCode, strReg);
        if (strCode == strWantCode && strReg == strWantReg) return text;
    }
}

QImage RenderFlatPlate(const FaceOutlines& outlines, int nFace, const PlateText& text, double fPixelsPerMm,
                       SeededRandom& random) {
    const double f = fPixelsPerMm;
    // Sizes truncate toward zero. One plate in five is yellow, and nTint darkens the background by
    // up to 12 levels.
    QImage plate(static_cast<int>(kPlateWidthMm * f), static_cast<int>(kPlateHeightMm * f), QImage::Format_RGB32);
    const bool bYellow = random.Chance(0.2);
    const int nTint = random.UniformInt(-12, 0);
    plate.fill(bYellow ? QColor(250 + nTint / 2, 200 + nTint, 20) : QColor(250 + nTint / 2, 250 + nTint / 2, 250 + nTint));
    QPainter painter(&plate);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(f, f);  // millimetres from here on

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 51 + random.UniformInt(-10, 10), 153 + random.UniformInt(-15, 15)));
    painter.drawRect(QRectF(2.0, 2.0, kBandRightMm - 2.0, kPlateHeightMm - 4.0));
    painter.setBrush(QColor(255, 204, 0));
    // Twelve stars on a circle of radius 13 mm centred at (23, 35) in the band, one every 30
    // degrees.
    for (int i = 0; i < 12; ++i) {
        const double fAngle = i * std::numbers::pi / 6;
        painter.drawPath(Star(QPointF(23.0 + 13.0 * std::cos(fAngle), 35.0 + 13.0 * std::sin(fAngle)), 2.6));
    }
    painter.setPen(QPen(Qt::black, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1.2, 1.2, kPlateWidthMm - 2.4, kPlateHeightMm - 2.4), 4, 4);
    painter.setPen(Qt::NoPen);

    // One condensing factor serves both the code and the registration, so the two share a
    // width-to-height look.
    const double fCondense = random.Uniform(0.7, 0.85);

    // Country code, white, under the stars.
    {
        // Code glyphs are 20 mm tall and at most 14 mm wide with 1.5 mm gaps. If the row is wider
        // than 36 mm it is squeezed horizontally and centred on x 23 with its top at y 76.
        // Example: "SLO" with 12 mm glyphs totals 39 mm, giving a squeeze of 36/39 ≈ 0.92.
        const double fHeight = 20.0;
        std::vector<QPainterPath> glyphs;
        std::vector<double> widths;
        double fTotal = 0;
        for (QChar ch : text.strCode) {
            double w = 0;
            glyphs.push_back(PlaceGlyph(outlines.Outline(nFace, ClassOfCharacter(ch)), fHeight, fCondense, 14.0, w));
            widths.push_back(w);
            fTotal += w;
        }
        fTotal += 1.5 * (glyphs.size() - 1);
        const double fSqueeze = std::min(1.0, 36.0 / fTotal);
        double x = 23.0 - fTotal * fSqueeze / 2;
        painter.setBrush(Qt::white);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            QTransform t;
            t.translate(x, 76.0);
            t.scale(fSqueeze, 1.0);
            painter.drawPath(t.map(glyphs[i]));
            x += (widths[i] + 1.5) * fSqueeze;
        }
    }

    // Registration, black, centred right of the band.
    const double fHeight = random.Uniform(70.0, 78.0);
    // The registration is 70 to 78 mm tall, centred vertically and moved up to 1.5 mm either way.
    const double fTop = (kPlateHeightMm - fHeight) / 2 + random.Uniform(-1.5, 1.5);
    const double fGap = random.Uniform(2.5, 5.0);
    struct Item {
        QChar ch;
        QPainterPath path;
        double fWidth;
    };
    std::vector<Item> items;
    double fTotal = 0;
    for (QChar ch : text.strLayout) {
        Item item{ch, {}, 0};
        // Space, hyphen and '*' take fixed widths of 8, 14 and 26 mm; glyphs are at most 46 mm
        // wide. Each item adds one gap, and the surplus last gap is removed afterwards.
        if (ch == QLatin1Char(' ')) item.fWidth = 8.0;
        else if (ch == QLatin1Char('-')) item.fWidth = 14.0;
        else if (ch == QLatin1Char('*')) item.fWidth = 26.0;
        else item.path = PlaceGlyph(outlines.Outline(nFace, ClassOfCharacter(ch)), fHeight, fCondense, 46.0, item.fWidth);
        fTotal += item.fWidth + fGap;
        items.push_back(item);
    }
    fTotal -= fGap;
    const double fLeft = kBandRightMm + 5.0, fRight = kPlateWidthMm - 6.0;
    // The text fits between x 49 and 514, 465 mm; the squeeze only shrinks, so a short
    // registration keeps its natural width and is centred.
    const double fSqueeze = std::min(1.0, (fRight - fLeft) / fTotal);
    double x = (fLeft + fRight) / 2 - fTotal * fSqueeze / 2;
    for (const Item& item : items) {
        const double w = item.fWidth * fSqueeze;
        if (item.ch == QLatin1Char('-')) {
            painter.setBrush(Qt::black);
            // The dash is a bar 70% of its slot wide and 5 mm tall, centred on the text's middle
            // height.
            painter.drawRect(QRectF(x + w * 0.15, fTop + fHeight / 2 - 2.5, w * 0.7, 5.0));
        } else if (item.ch == QLatin1Char('*')) {
            DrawShield(painter, QRectF(x + w * 0.1, fTop + fHeight * 0.2, w * 0.8, fHeight * 0.6));
        } else if (item.ch != QLatin1Char(' ')) {
            QTransform t;
            // The point is scaled first and then translated, so the squeeze narrows only the
            // glyph, while x already holds the squeezed position.
            t.translate(x, fTop);
            t.scale(fSqueeze, 1.0);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawPath(t.map(item.path));
        }
        x += w + fGap * fSqueeze;
    }

    if (random.Chance(0.4)) {
        const double fScrewX = random.Uniform(90.0, 160.0);
        // The second screw mirrors the first about x 282, the middle of the area right of the
        // band: a first screw at x 90 to 160 puts the second at x 474 to 404.
        for (double sx : {fScrewX, kPlateWidthMm - fScrewX + kBandRightMm}) {
            painter.setPen(QPen(QColor(90, 90, 90), 0.5));
            painter.setBrush(QColor(170, 170, 175));
            painter.drawEllipse(QPointF(sx, 7.5), 3.2, 3.2);
            painter.setPen(QPen(QColor(60, 60, 60), 0.8));
            painter.drawLine(QPointF(sx - 2, 7.5), QPointF(sx + 2, 7.5));
            painter.drawLine(QPointF(sx, 5.5), QPointF(sx, 9.5));
        }
    }
    // Two to six translucent brown spots, only right of the band.
    if (random.Chance(0.4)) {
        painter.setPen(Qt::NoPen);
        for (int i = random.UniformInt(2, 6); i > 0; --i) {
            painter.setBrush(QColor(110, 85, 50, random.UniformInt(60, 150)));
            painter.drawEllipse(QPointF(random.Uniform(kBandRightMm, kPlateWidthMm), random.Uniform(4, kPlateHeightMm - 4)),
                                random.Uniform(0.8, 3.0), random.Uniform(0.8, 3.0));
        }
    }
    painter.end();
    return plate;
}

// Clean gives the flat plate scaled to 300 to 520 pixels wide on a grey margin of up to 5% of that
// width. Photo warps it into a 640 by 480 scene. Hard uses a smaller 4:3 scene with a smaller
// plate, more jitter, a blur that is always there, contrast squeezed to 0.5 to 0.75 and stronger
// grain.
QImage PhotographPlate(const QImage& flatPlate, PlateDifficulty difficulty, SeededRandom& random) {
    switch (difficulty) {
    case PlateDifficulty::Clean: {
        const int nWidth = random.UniformInt(300, 520);
        const QImage plate = flatPlate.scaledToWidth(nWidth, Qt::SmoothTransformation);
        const int nMargin = static_cast<int>(nWidth * random.Uniform(0.0, 0.05));
        QImage crop(plate.width() + 2 * nMargin, plate.height() + 2 * nMargin, QImage::Format_RGB32);
        const int nGrey = random.UniformInt(40, 200);
        crop.fill(QColor(nGrey, nGrey, nGrey));
        // The temporary painter is destroyed at the end of this statement, which ends painting
        // before crop is returned.
        QPainter(&crop).drawImage(nMargin, nMargin, plate);
        return crop;
    }
    case PlateDifficulty::Photo: {
        QImage scene = Scene(flatPlate, 640, 480, random.Uniform(220, 380), 0.03, random);
        scene = BoxBlur(scene, random.UniformInt(0, 1));
        // Contrast 1 keeps every channel's distance from fMid, so this set gets only light
        // fall-off and grain.
        Expose(scene, random, random.Uniform(0.55, 0.95), 1.0, random.Uniform(2.0, 5.0));
        return scene;
    }
    case PlateDifficulty::Hard:
    default: {
        const int nWidth = random.UniformInt(280, 400);
        QImage scene = Scene(flatPlate, nWidth, nWidth * 3 / 4, random.Uniform(150, 220), 0.04, random);
        scene = BoxBlur(scene, 1);
        Expose(scene, random, random.Uniform(0.5, 0.9), random.Uniform(0.5, 0.75), random.Uniform(3.0, 7.0));
        return scene;
    }
    }
}

// A low quality of −1 marks a lossless format: callers then pass −1 to save and draw no quality.
// For JPEG, a quality is drawn between the low and high values.
PictureEncoding EncodingOf(PlateDifficulty difficulty) {
    switch (difficulty) {
    case PlateDifficulty::Clean: return {"BMP", ".bmp", -1, -1};
    case PlateDifficulty::Photo: return {"JPG", ".jpg", 60, 85};
    case PlateDifficulty::Hard:
    default: return {"JPG", ".jpg", 30, 60};
    }
}

bool WritePlatePictures(const fs::path& dir, const FaceOutlines& outlines, std::uint64_t nSeed, int nCount,
                        std::string* pError) {
    // Held-out faces are cycled by picture index, so with two faces pictures alternate between
    // them.
    const std::vector<int> heldOut = HeldOutFaces();
    if (heldOut.empty()) {
        *pError = "no held-out face to draw plates in";
        return false;
    }
    const struct {
        PlateDifficulty difficulty;
        const char* szDir;
    } kSets[] = {{PlateDifficulty::Clean, "clean"}, {PlateDifficulty::Photo, "photo"}, {PlateDifficulty::Hard, "hard"}};
    for (const auto& set : kSets) {
        const fs::path setDir = dir / set.szDir;
        if (!MakeDirectory(setDir, pError)) return false;
        std::string strExpected;
        for (int i = 0; i < nCount; ++i) {
            // The stream depends on the set and the index, never on earlier pictures, so any
            // picture can be rebuilt alone from the seed.
            SeededRandom random(nSeed, {kPlatePictureStream, static_cast<std::uint32_t>(set.difficulty),
                                        static_cast<std::uint32_t>(i)});
            const PlateText text = RandomPlateText(random);
            const QImage flat = RenderFlatPlate(outlines, heldOut[i % heldOut.size()], text, 3.0, random);
            const QImage picture = PhotographPlate(flat, set.difficulty, random);
            const PictureEncoding encoding = EncodingOf(set.difficulty);
            char szName[32];
            std::snprintf(szName, sizeof szName, "%03d%s", i + 1, encoding.szExtension);
            // The quality is drawn after the picture from the same stream, so it too is fixed by
            // the seed.
            const int nQuality =
                encoding.nLowQuality < 0 ? -1 : random.UniformInt(encoding.nLowQuality, encoding.nHighQuality);
            // The first failure stops the whole run; pictures already written stay on disk without
            // an expected.txt for their set.
            if (!picture.save(QString::fromStdString((setDir / szName).string()), encoding.szFormat, nQuality)) {
                *pError = "cannot write " + (setDir / szName).string();
                return false;
            }
            // The expected line carries the stripped registration, for example "001.jpg : HR :
            // ZG1234AB".
            strExpected += std::string(szName) + " : " + text.strCode.toStdString() + " : " +
                           text.Registration().toStdString() + "\n";
        }
        if (!WriteExpected(setDir, strExpected, pError)) return false;
    }
    return true;
}

bool WritePlateSamples(const fs::path& dir, const FaceOutlines& outlines, std::uint64_t nSeed, int nCount, int* pUsed,
                       std::string* pError) {
    // Training faces are drawn at random per plate, and the difficulty cycles Clean, Photo, Hard
    // by index.
    const std::vector<int> training = TrainingFaces();
    const fs::path codeDir = dir / "code", registrationDir = dir / "registration";
    if (!MakeDirectory(codeDir, pError) || !MakeDirectory(registrationDir, pError)) return false;
    constexpr PlateDifficulty kDifficulties[] = {PlateDifficulty::Clean, PlateDifficulty::Photo, PlateDifficulty::Hard};
    std::array<int, kClassCount> writtenCode{}, writtenRegistration{};
    *pUsed = 0;
    for (int i = 0; i < nCount; ++i) {
        SeededRandom random(nSeed, {kPlateSampleStream, static_cast<std::uint32_t>(i)});
        const PlateDifficulty difficulty = kDifficulties[i % 3];
        const PlateText text = RandomPlateText(random);
        const int nFace = training[random.UniformInt(0, static_cast<int>(training.size()) - 1)];
        QImage picture = PhotographPlate(RenderFlatPlate(outlines, nFace, text, 3.0, random), difficulty, random);
        // The cutter sees what it would see in a file: JPEG's losses included.
        const PictureEncoding encoding = EncodingOf(difficulty);
        // The picture is encoded to memory and decoded back at a drawn quality, so the cut
        // characters carry the same compression artefacts as files on disk.
        if (encoding.nLowQuality >= 0) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, encoding.szFormat, random.UniformInt(encoding.nLowQuality, encoding.nHighQuality));
            picture = QImage::fromData(bytes, encoding.szFormat);
        }
        // The pixel copy is owned here and outlives the CutPlate call, which reads it with the
        // picture's width and height.
        const std::unique_ptr<std::uint32_t[]> pPixels = MakePixelCopy(picture);
        PlateCut cut;
        const QString strRegistration = text.Registration();
        // A plate is dropped when the cut fails or its character counts differ from the text
        // lengths; that check is what lets the writer below pair cut character k with text
        // character k.
        if (CutPlate(pPixels.get(), picture.width(), picture.height(), cut) != CutResult::Ok ||
            cut.code.size() != static_cast<std::size_t>(text.strCode.size()) ||
            cut.registration.size() != static_cast<std::size_t>(strRegistration.size()))
            continue;
        // *pUsed counts plates whose characters were written, which can be fewer than nCount.
        ++*pUsed;
        auto write = [&](const std::vector<CutCharacter>& characters, const QString& strText, const fs::path& into,
                         std::array<int, kClassCount>& written) {
            for (std::size_t k = 0; k < characters.size(); ++k) {
                // A character with a negative class is skipped without advancing any counter.
                const int nClass = ClassOfCharacter(strText[static_cast<qsizetype>(k)]);
                if (nClass < 0) continue;
                // Code and registration keep separate per-class counters, so each directory
                // numbers files per class from 0: the third sample of class 7 is "7_2.txt".
                const fs::path path = into / (std::to_string(nClass) + "_" + std::to_string(written[nClass]++) + ".txt");
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out << ToPatternText(characters[k]);
                out.close();
                if (!out) {
                    *pError = "cannot write " + path.string();
                    return false;
                }
            }
            return true;
        };
        // Code characters are written before registration characters, and a write failure stops
        // the run at once.
        if (!write(cut.code, text.strCode, codeDir, writtenCode) ||
            !write(cut.registration, strRegistration, registrationDir, writtenRegistration))
            return false;
    }
    return true;
}

bool WriteDemoPhotos(const fs::path& dir, const FaceOutlines& outlines, std::uint64_t nSeed, std::string* pError) {
    // Faces the shipped network learnt, so that a new user's first photo
    // reads right; the plates are not among the demo's plate directories.
    const std::vector<int> training = TrainingFaces();
    const struct {
        const char* szName;
        PlateDifficulty difficulty;
        const char* szFormat;
        int nQuality;
        PlateText text;
    } kPhotos[] = {
        {"crop.png", PlateDifficulty::Clean, "PNG", -1, {QStringLiteral("HR"), QStringLiteral("RI*2046-KC")}},
        {"scene.jpg", PlateDifficulty::Photo, "JPG", 85, {QStringLiteral("HR"), QStringLiteral("OS*718-TB")}},
    };
    if (!MakeDirectory(dir, pError)) return false;
    std::string strExpected;
    // Face i comes from the training list by index, and each photo has its own stream, so both
    // photos are fixed by the seed alone.
    for (std::size_t i = 0; i < std::size(kPhotos); ++i) {
        const auto& photo = kPhotos[i];
        SeededRandom random(nSeed, {kDemoPhotoStream, static_cast<std::uint32_t>(i)});
        const QImage flat = RenderFlatPlate(outlines, training[i % training.size()], photo.text, 3.0, random);
        const QImage picture = PhotographPlate(flat, photo.difficulty, random);
        const fs::path path = dir / photo.szName;
        // A quality of −1 leaves the PNG writer at its default.
        if (!picture.save(QString::fromStdString(path.string()), photo.szFormat, photo.nQuality)) {
            *pError = "cannot write " + path.string();
            return false;
        }
        strExpected += std::string(photo.szName) + " : " + photo.text.strCode.toStdString() + " : " +
                       photo.text.Registration().toStdString() + "\n";
    }
    // The expected list is written only after both photos saved.
    return WriteExpected(dir, strExpected, pError);
}
