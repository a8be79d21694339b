#include "Glyphs.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTransform>

#include "SeededRandom.h"

namespace {

// Outlines are read large so that their curves are exact before scaling down.
constexpr double kOutlinePixels = 256.0;

// Wide letters (M, W) stay inside the picture even when turned and slanted.
constexpr double kMaxInkWidth = 17.0;

// Sources of RenderLook are drawn this many pixels high before the cut.
constexpr double kSourceHeight = 128.0;
// Points sampled along each side of a picture pixel when the cut is scaled.
constexpr int kSubsamples = 4;

// Placement of the smaller layouts: share of the fitted box, shift in pixels.
constexpr double kMinSmallSize = 0.55;
constexpr double kMaxSmallSize = 0.9;
constexpr double kMaxShift = 3.0;

using GreyPicture = std::array<double, kPictureWidth * kPictureHeight>;

// A Gaussian blur; beyond the edges the picture is white.
GreyPicture Blurred(const GreyPicture& grey, double fSigma) {
    constexpr int kRadius = 2;
    double weights[2 * kRadius + 1];
    double fSum = 0.0;
    for (int i = -kRadius; i <= kRadius; ++i) fSum += weights[i + kRadius] = std::exp(-i * i / (2.0 * fSigma * fSigma));
    for (double& w : weights) w /= fSum;
    auto at = [](const GreyPicture& g, int x, int y) {
        return x < 0 || x >= kPictureWidth || y < 0 || y >= kPictureHeight ? 255.0 : g[y * kPictureWidth + x];
    };
    GreyPicture across{}, blurred{};
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            for (int i = -kRadius; i <= kRadius; ++i) across[y * kPictureWidth + x] += weights[i + kRadius] * at(grey, x + i, y);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            for (int i = -kRadius; i <= kRadius; ++i) blurred[y * kPictureWidth + x] += weights[i + kRadius] * at(across, x, y + i);
    return blurred;
}

// Classes with a caron and those of their base letters: C, S, Z.
constexpr int kCaronClasses[] = {13, 29, 37};
constexpr int kCaronBases[] = {12, 28, 36};

// The closed contours of a path, each as a path of its own.
std::vector<QPainterPath> Contours(const QPainterPath& path) {
    std::vector<QPainterPath> contours;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            contours.emplace_back().moveTo(e);
        } else if (e.isLineTo()) {
            contours.back().lineTo(e);
        } else if (e.isCurveTo()) {
            contours.back().cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        }
    }
    return contours;
}

// The caron of a letter: the contours that lie wholly above its base letter.
QPainterPath CaronOf(const QPainterPath& withCaron, const QPainterPath& base) {
    QPainterPath caron;
    caron.setFillRule(withCaron.fillRule());
    const double fBaseTop = base.boundingRect().top();
    for (const QPainterPath& contour : Contours(withCaron)) {
        if (contour.boundingRect().bottom() < fBaseTop) caron.addPath(contour);
    }
    return caron;
}

// A zero whose dot or slash is a contour of its own, inside the counter:
// keeping the outer ring and the counter, the two largest contours, gives the
// plain zero of plates in the face's own shape.
QPainterPath WithoutInnerMarks(const QPainterPath& zero) {
    std::vector<QPainterPath> contours = Contours(zero);
    auto area = [](const QPainterPath& p) { return p.boundingRect().width() * p.boundingRect().height(); };
    std::stable_sort(contours.begin(), contours.end(),
                     [&area](const QPainterPath& a, const QPainterPath& b) { return area(a) > area(b); });
    QPainterPath ring;
    ring.setFillRule(zero.fillRule());
    for (std::size_t i = 0; i < contours.size() && i < 2; ++i) ring.addPath(contours[i]);
    return ring;
}

// Some faces draw only some of Č, Š and Ž. The missing ones get the caron of
// one the face has, set over the base letter at the same height above it; with
// none to borrow from they stay missing.
void ComposeMissingCarons(std::array<QPainterPath, kClassCount>& outlines) {
    QPainterPath caron;
    double fLift = 0.0;
    for (int i = 0; i < 3 && caron.isEmpty(); ++i) {
        const QPainterPath& donor = outlines[kCaronClasses[i]];
        const QPainterPath& base = outlines[kCaronBases[i]];
        if (donor.isEmpty() || base.isEmpty()) continue;
        caron = CaronOf(donor, base);
        fLift = base.boundingRect().top() - caron.boundingRect().bottom();
    }
    if (caron.isEmpty()) return;
    for (int i = 0; i < 3; ++i) {
        QPainterPath& outline = outlines[kCaronClasses[i]];
        if (!outline.isEmpty() || outlines[kCaronBases[i]].isEmpty()) continue;
        const QRectF base = outlines[kCaronBases[i]].boundingRect();
        const QRectF mark = caron.boundingRect();
        outline = outlines[kCaronBases[i]];
        outline.addPath(caron.translated(base.center().x() - mark.center().x(), base.top() - fLift - mark.bottom()));
    }
}

}  // namespace

Variation RandomVariation(SeededRandom& random) {
    const Variation& lo = kVariationLow;
    const Variation& hi = kVariationHigh;
    Variation v;
    v.fInkHeight = random.Uniform(lo.fInkHeight, hi.fInkHeight);
    v.fAspect = random.Uniform(lo.fAspect, hi.fAspect);
    v.fRotation = random.Uniform(lo.fRotation, hi.fRotation);
    v.fShear = random.Uniform(lo.fShear, hi.fShear);
    v.fShiftX = random.Uniform(lo.fShiftX, hi.fShiftX);
    v.fShiftY = random.Uniform(lo.fShiftY, hi.fShiftY);
    v.fPen = random.Uniform(lo.fPen, hi.fPen);
    v.nThreshold = random.UniformInt(lo.nThreshold, hi.nThreshold);
    v.fNoise = random.Uniform(lo.fNoise, hi.fNoise);
    return v;
}

const char* LayoutName(Layout layout) {
    switch (layout) {
        case Layout::Stretched: return "stretched";
        case Layout::Fitted: return "fitted";
        case Layout::Small: return "small";
        case Layout::OffCentre: return "off-centre";
    }
    return "";
}

Look CleanLook(Layout layout, SeededRandom& random) {
    Look look;
    look.layout = layout;
    if (layout == Layout::Small) look.fSize = random.Uniform(kMinSmallSize, kMaxSmallSize);
    if (layout == Layout::OffCentre) {
        look.fSize = random.Uniform(kMinSmallSize, 1.0);
        look.fShiftX = random.Uniform(-kMaxShift, kMaxShift);
        look.fShiftY = random.Uniform(-kMaxShift, kMaxShift);
    }
    return look;
}

Look DegradedLook(Layout layout, SeededRandom& random) {
    Look look = CleanLook(layout, random);
    look.fRotation = random.Uniform(-5.0, 5.0);
    look.fShear = random.Uniform(-0.1, 0.1);
    look.fStroke = random.Uniform(-0.02, 0.06);
    if (random.Chance(0.5)) {
        look.fBlur = random.Uniform(0.4, 0.9);
        look.nThreshold = random.UniformInt(112, 176);
    }
    look.fNoise = random.Chance(0.7) ? random.Uniform(0.0, 0.04) : 0.0;
    look.nBreaks = random.Chance(0.4) ? random.UniformInt(1, 2) : 0;
    return look;
}

CharPicture RenderLook(const QPainterPath& outline, const Look& look, SeededRandom& random) {
    // The source: shaped at unit height, then drawn kSourceHeight pixels high.
    QTransform shape;
    shape.rotate(look.fRotation);
    shape.shear(look.fShear, 0.0);
    shape.scale(look.fAspect, 1.0);
    const QRectF box = outline.boundingRect();
    shape.scale(1.0 / box.height(), 1.0 / box.height());
    shape.translate(-box.center().x(), -box.center().y());
    const QPainterPath unit = shape.map(outline);
    const QRectF unitBox = unit.boundingRect();
    const double fScale = kSourceHeight / std::max(unitBox.height(), unitBox.width() / 2.0);
    const double fPen = 2.0 * std::abs(look.fStroke) * kSourceHeight;
    const double fMargin = (look.fStroke > 0.0 ? fPen : 0.0) + 4.0;
    QTransform place;
    place.translate(fMargin - unitBox.left() * fScale, fMargin - unitBox.top() * fScale);
    place.scale(fScale, fScale);
    const QPainterPath path = place.map(unit);
    const int nWidth = static_cast<int>(std::ceil(unitBox.width() * fScale + 2 * fMargin));
    const int nHeight = static_cast<int>(std::ceil(unitBox.height() * fScale + 2 * fMargin));

    auto drawSource = [&](bool bWithPen) {
        QImage source(nWidth, nHeight, QImage::Format_Grayscale8);
        source.fill(255);
        QPainter painter(&source);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, Qt::black);
        if (bWithPen && fPen > 0.0)
            painter.strokePath(path, QPen(look.fStroke > 0.0 ? Qt::black : Qt::white, fPen, Qt::SolidLine,
                                          Qt::RoundCap, Qt::RoundJoin));
        return source;
    };
    // The ink box of the source, as the cut sees it.
    auto inkBox = [](const QImage& source) {
        QRect ink;
        for (int y = 0; y < source.height(); ++y) {
            const uchar* pRow = source.constScanLine(y);
            for (int x = 0; x < source.width(); ++x)
                if (pRow[x] < 128) ink |= QRect(x, y, 1, 1);
        }
        return ink;
    };
    QImage source = drawSource(true);
    QRect ink = inkBox(source);
    if (ink.isEmpty()) {  // thinned away: a cut would find the plain character
        source = drawSource(false);
        ink = inkBox(source);
    }

    // Where the ink box goes in the picture.
    const double fInkAspect = static_cast<double>(ink.width()) / ink.height();
    double fBoxW = kPictureWidth, fBoxH = kPictureHeight;
    if (look.layout != Layout::Stretched) {
        fBoxW = std::min<double>(kPictureWidth, kPictureHeight * fInkAspect);
        fBoxH = fBoxW / fInkAspect;
        fBoxW *= look.fSize;
        fBoxH *= look.fSize;
    }
    const double fLeft = std::clamp((kPictureWidth - fBoxW) / 2.0 + look.fShiftX, 0.0, kPictureWidth - fBoxW);
    const double fTop = std::clamp((kPictureHeight - fBoxH) / 2.0 + look.fShiftY, 0.0, kPictureHeight - fBoxH);

    // Each picture pixel takes the share of ink among kSubsamples^2 points of it.
    GreyPicture grey{};
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            int nInk = 0;
            for (int j = 0; j < kSubsamples; ++j) {
                const double fV = (y + (j + 0.5) / kSubsamples - fTop) / fBoxH;
                if (fV < 0.0 || fV >= 1.0) continue;
                const uchar* pRow = source.constScanLine(ink.top() + static_cast<int>(fV * ink.height()));
                for (int i = 0; i < kSubsamples; ++i) {
                    const double fU = (x + (i + 0.5) / kSubsamples - fLeft) / fBoxW;
                    if (fU >= 0.0 && fU < 1.0 && pRow[ink.left() + static_cast<int>(fU * ink.width())] < 128) ++nInk;
                }
            }
            grey[y * kPictureWidth + x] = 255.0 * (1.0 - static_cast<double>(nInk) / (kSubsamples * kSubsamples));
        }
    }
    auto threshold = [](const GreyPicture& g, int nThreshold, CharPicture& picture) {
        int nInk = 0;
        for (std::size_t i = 0; i < picture.size(); ++i) nInk += picture[i] = g[i] < nThreshold ? 1 : 0;
        return nInk;
    };
    CharPicture picture{};
    const int nSharpInk = threshold(grey, 128, picture);
    // A blur that leaves less than half the ink has wiped the character out,
    // which no reader could take back; such a picture stays sharp.
    if (look.fBlur > 0.0 && 2 * threshold(Blurred(grey, look.fBlur), look.nThreshold, picture) < nSharpInk)
        threshold(grey, 128, picture);
    for (int n = 0; n < look.nBreaks; ++n) {
        // A short white cut through the ink, about one stroke across.
        const double fX = fLeft + random.Uniform(0.2, 0.8) * fBoxW;
        const double fY = fTop + random.Uniform(0.2, 0.8) * fBoxH;
        const double fAngle = random.Uniform(0.0, 3.14159265358979);
        const double fLength = random.Uniform(3.0, 7.0);
        for (double t = -fLength / 2.0; t <= fLength / 2.0; t += 0.25) {
            const int px = static_cast<int>(std::floor(fX + t * std::cos(fAngle)));
            const int py = static_cast<int>(std::floor(fY + t * std::sin(fAngle)));
            if (px >= 0 && px < kPictureWidth && py >= 0 && py < kPictureHeight) picture[py * kPictureWidth + px] = 0;
        }
    }
    for (auto& pixel : picture) {
        if (random.Chance(look.fNoise)) pixel ^= 1;
    }
    return picture;
}

double InkAspect(const QPainterPath& outline) {
    const QRectF box = outline.boundingRect();
    return box.width() / box.height();
}

CharPicture RenderOutline(const QPainterPath& outline, const Variation& variation, SeededRandom& random,
                          double fSqueezeAspect) {
    // Segmented plate characters are cut to their ink and scaled to the
    // picture's height, so the ink box, not the font's em, sets the scale.
    const QRectF box = outline.boundingRect();
    const double fScaleY = variation.fInkHeight / box.height();
    const double fWidth = variation.fInkHeight * variation.fAspect * std::max(InkAspect(outline), fSqueezeAspect);
    const double fScaleX = fScaleY * variation.fAspect * std::min(1.0, kMaxInkWidth / fWidth);
    QTransform transform;
    transform.translate(kPictureWidth / 2.0 + variation.fShiftX, kPictureHeight / 2.0 + variation.fShiftY);
    transform.rotate(variation.fRotation);
    transform.shear(variation.fShear, 0.0);
    transform.scale(fScaleX, fScaleY);
    transform.translate(-box.center().x(), -box.center().y());
    const QPainterPath path = transform.map(outline);

    QImage grey(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    grey.fill(Qt::white);
    {
        QPainter painter(&grey);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, Qt::black);
        // A white pen along the outline eats into the stroke as a black one adds to it.
        if (variation.fPen != 0.0) {
            painter.strokePath(path, QPen(variation.fPen > 0.0 ? Qt::black : Qt::white, std::abs(variation.fPen),
                                          Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    }

    CharPicture picture{};
    for (int y = 0; y < kPictureHeight; ++y) {
        const QRgb* pRow = reinterpret_cast<const QRgb*>(grey.constScanLine(y));
        for (int x = 0; x < kPictureWidth; ++x)
            picture[y * kPictureWidth + x] = qRed(pRow[x]) < variation.nThreshold ? 1 : 0;
    }
    for (auto& pixel : picture) {
        if (random.Chance(variation.fNoise)) pixel ^= 1;
    }
    return picture;
}

QPainterPath PlateOneOutline(double fStroke) {
    QPainterPath stem;
    stem.addRect(QRectF(0.3, 0.0, fStroke, 1.0));
    QPainterPath flagLine;
    flagLine.moveTo(0.3 + fStroke / 2.0, fStroke / 2.0);
    flagLine.lineTo(0.02, 0.3);
    QPainterPathStroker stroker;
    stroker.setWidth(fStroke * 0.9);
    stroker.setCapStyle(Qt::FlatCap);
    return stem.united(stroker.createStroke(flagLine));
}

QPainterPath PlateIOutline(double fStroke) {
    QPainterPath bar;
    bar.addRect(QRectF(0.0, 0.0, fStroke, 1.0));
    return bar;
}

QImage ToImage(const CharPicture& picture) {
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x)
            image.setPixel(x, y, picture[y * kPictureWidth + x] ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return image;
}

std::string ToPatternText(const CharPicture& picture) {
    std::string text;
    text.reserve(kPictureHeight * (2 * kPictureWidth + 1));
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) text += picture[y * kPictureWidth + x] ? "1 " : "0 ";
        text += '\n';
    }
    return text;
}

bool FaceOutlines::Load(const QString& strFontDir, std::string* pError) {
    m_outlines.clear();
    for (const Face& face : Faces()) {
        const QString strPath = strFontDir + QLatin1Char('/') + QString::fromUtf8(face.szFile);
        if (!QFileInfo(strPath).isFile()) {
            *pError = "font file " + strPath.toStdString() + " is missing (install " + face.szPackage + ")";
            return false;
        }
        // No hinting: hinted outlines depend on the size and the FreeType build.
        const QRawFont font(strPath, kOutlinePixels, QFont::PreferNoHinting);
        if (!font.isValid()) {
            *pError = "cannot read font file " + strPath.toStdString();
            return false;
        }
        auto glyphOutline = [&font](QChar ch) {
            const QList<quint32> indexes = font.glyphIndexesForString(QString(ch));
            return indexes.size() == 1 && indexes[0] != 0 ? font.pathForGlyph(indexes[0]) : QPainterPath();
        };
        std::array<QPainterPath, kClassCount>& outlines = m_outlines.emplace_back();
        for (int nClass = 0; nClass < kClassCount; ++nClass) outlines[nClass] = glyphOutline(ClassCharacter(nClass));
        ComposeMissingCarons(outlines);
        for (int nClass = 0; nClass < kClassCount; ++nClass) {
            if (outlines[nClass].boundingRect().isEmpty()) {
                *pError = std::string(face.szName) + " has no glyph for " + ClassLabel(nClass).toStdString() + " in " +
                          strPath.toStdString();
                return false;
            }
        }
        if (face.bPlainZero) outlines[0] = WithoutInnerMarks(outlines[0]);
    }
    return true;
}
