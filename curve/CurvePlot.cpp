/*
 * Draws a training run's mean-error and test-error curves against epochs on a logarithmic error
 * scale, and saves the drawing as a PNG or SVG picture. AxesFor picks the axis ranges from the
 * curve. Scale turns epochs and errors into points inside the plot rectangle. DrawTrainingCurve
 * lays out the title, grid, labels, threshold line, both curves and the legend between a painter
 * save and restore. SaveTrainingCurve renders the whole picture into a memory buffer first and
 * only then passes the bytes to ReplaceFileContent, so a failed render returns false before the
 * file is touched.
 */
#include "CurvePlot.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include "ReplacingFile.h"

namespace {

// Below a millionth the logs, which keep six decimals, cannot tell errors apart.
constexpr int kLowestDecade = -7;
constexpr int kFewestEpochs = 10;

const QColor kMeanColour(31, 87, 170);
const QColor kTestColour(200, 40, 40);
const QColor kThresholdColour(30, 130, 60);
const QColor kGridColour(225, 225, 225);

// The smallest of 1, 2 and 5 times a power of ten that is at least n.
int NiceAtLeast(int n) {
    // Tries 1, 2 and 5 times each power of ten in rising order; for example n = 37 tries 1, 2, 5,
    // 10 and 20, then returns 50, and n = 10 returns 10.
    for (long long nPower = 1;; nPower *= 10)
        for (int nMantissa : {1, 2, 5})
            if (nMantissa * nPower >= n) return static_cast<int>(nMantissa * nPower);
}

QString DecadeLabel(int nDecade) {
    // Positive decades print as whole numbers ("100"). Decades -1 to -4 print with as many
    // decimals as needed, so -3 gives "0.001". Lower decades use exponent form, so -6 gives
    // "1e-6".
    if (nDecade >= 0) return QString::number(static_cast<long long>(std::llround(std::pow(10.0, nDecade))));
    if (nDecade >= -4) return QString::number(std::pow(10.0, nDecade), 'f', -nDecade);
    return QStringLiteral("1e%1").arg(nDecade);
}

// Maps epochs and errors into the plot rectangle.
class Scale {
public:
    Scale(const QRectF& plot, const CurveAxes& axes) : m_plot(plot), m_axes(axes) {}
    // Epoch 0 lies on the left edge and nEpochMax on the right. Axes from AxesFor have nEpochMax
    // of at least 10, so the division is never by zero.
    double X(double fEpoch) const { return m_plot.left() + fEpoch / m_axes.nEpochMax * m_plot.width(); }
    double Y(double fError) const {
        const double fLow = m_axes.nDecadeLow, fHigh = m_axes.nDecadeHigh;
        // Errors of zero or below, and logs outside the decade range, are pinned to the nearest
        // edge. For decades -2 to 0, an error of 0.05 has a log of about -1.30, which sits 0.35 of
        // the height above the bottom. Axes from AxesFor always span at least two decades, because
        // the threshold's floor is -2 and the top is at least 0.
        const double fLog = fError > 0.0 ? std::clamp(std::log10(fError), fLow, fHigh) : fLow;
        return m_plot.bottom() - (fLog - fLow) / (fHigh - fLow) * m_plot.height();
    }

private:
    QRectF m_plot;
    CurveAxes m_axes;
};

// Places a boxed legend in the plot's top-right corner. Its width comes from the widest entry plus
// the swatch, and it holds one row per entry, each row one font line tall.
void DrawLegend(QPainter& painter, const QRectF& plot, const QFontMetricsF& metrics) {
    const QString entries[] = {QStringLiteral("Srednja greska epohe"), QStringLiteral("Greska testnog skupa"),
                               QStringLiteral("Prag %1").arg(kCurveThreshold)};
    double fTextWidth = 0;
    for (const QString& s : entries) fTextWidth = std::max(fTextWidth, metrics.horizontalAdvance(s));
    const double fLine = metrics.height();
    const double fSwatch = 2 * fLine;
    // The height of 3.5 lines is 0.25 of padding above and below the three rows, which are centred
    // at 0.75, 1.75 and 2.75 lines from the box top.
    const QRectF box(plot.right() - fTextWidth - fSwatch - 1.5 * fLine, plot.top() + 0.5 * fLine,
                     fTextWidth + fSwatch + fLine, 3 * fLine + 0.5 * fLine);
    painter.setPen(QPen(Qt::gray, 1));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(box);
    for (int i = 0; i < 3; ++i) {
        const double y = box.top() + 0.25 * fLine + (i + 0.5) * fLine;
        const double x0 = box.left() + 0.4 * fLine;
        if (i == 0) painter.setPen(QPen(kMeanColour, 2));
        if (i == 1) painter.setPen(QPen(kTestColour, 1.5));
        if (i == 2) painter.setPen(QPen(kThresholdColour, 1.5, Qt::DashLine));
        painter.drawLine(QPointF(x0, y), QPointF(x0 + fSwatch - 0.4 * fLine, y));
        if (i == 1) {
            painter.setBrush(kTestColour);
            // The test entry gets a dot, matching the markers drawn on the test curve.
            painter.drawEllipse(QPointF(x0 + (fSwatch - 0.4 * fLine) / 2, y), 3.0, 3.0);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x0 + fSwatch, y - fLine / 2, fTextWidth + fLine, fLine),
                         Qt::AlignLeft | Qt::AlignVCenter, entries[i]);
    }
}

}  // namespace

CurveAxes AxesFor(const TrainingCurve& curve) {
    CurveAxes axes{};
    // A short run still gets an axis of at least 10 epochs; for example a last epoch of 37 gives
    // an axis of 50.
    axes.nEpochMax = NiceAtLeast(std::max(curve.LastEpoch(), kFewestEpochs));
    // nMantissa is the leading digit 1, 2 or 5. An axis of 50 gives 5 and a step of 10. An axis of
    // 200 gives 2, and so four steps of 50. An axis of 100 gives steps of 20.
    const int nMantissa = axes.nEpochMax / static_cast<int>(std::pow(10.0, std::floor(std::log10(axes.nEpochMax))));
    axes.nEpochStep = axes.nEpochMax / (nMantissa == 2 ? 4 : 5);

    // Starting from the threshold keeps the threshold line inside the error range even when every
    // error lies above or below it.
    double fLowest = kCurveThreshold, fHighest = kCurveThreshold;
    auto take = [&](float f) {
        // The negated test also skips NaN along with zero and negative values, none of which has a
        // logarithm.
        if (!(f > 0.0f)) return;
        fLowest = std::min(fLowest, static_cast<double>(f));
        fHighest = std::max(fHighest, static_cast<double>(f));
    };
    for (float f : curve.meanErrors) take(f);
    for (const TrainingCurve::TestPoint& point : curve.tests) take(point.fError);
    // For example, a lowest error of 0.0032 has a log of -2.49, which floors to decade -3; the
    // range never goes below kLowestDecade.
    axes.nDecadeLow = std::max(static_cast<int>(std::floor(std::log10(fLowest))), kLowestDecade);
    // The top is never below 10^0. A highest error of 0.8 gives decade 0, and 3.2 gives decade 1.
    axes.nDecadeHigh = std::max(static_cast<int>(std::ceil(std::log10(fHighest))), 0);
    return axes;
}

void DrawTrainingCurve(QPainter& painter, const QRectF& area, const TrainingCurve& curve, const std::string& strTitle) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);
    QFont font = painter.font();
    // The font scales with the area's height within 10 to 16 pixels; for example a 500-pixel-tall
    // area gives 15.
    font.setPixelSize(std::clamp(static_cast<int>(area.height() / 32), 10, 16));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double fLine = metrics.height();

    const CurveAxes axes = AxesFor(curve);
    // The left margin is sized by the lowest decade's label plus half a line of padding.
    const double fLabelWidth = metrics.horizontalAdvance(DecadeLabel(axes.nDecadeLow)) + 0.5 * fLine;
    const QRectF plot = area.adjusted(fLabelWidth + 2 * fLine, 2.2 * fLine, -1.5 * fLine, -2.8 * fLine);
    // An area too small for a plot gets only the white fill, and the painter's state is restored
    // before leaving.
    if (plot.width() < 10 || plot.height() < 10) {
        painter.restore();
        return;
    }
    const Scale scale(plot, axes);

    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(area.left(), area.top() + 0.4 * fLine, area.width(), fLine), Qt::AlignCenter,
                     QString::fromStdString(strTitle));
    painter.setFont(font);

    // Grid: every decade labelled, the steps between them faint.
    for (int d = axes.nDecadeLow; d <= axes.nDecadeHigh; ++d) {
        // Each decade gets lines at 1 to 9 times its power, darker at the power itself. The top
        // decade draws only its own line, since its multiples would lie above the plot.
        for (int m = 1; m <= 9 && (d < axes.nDecadeHigh || m == 1); ++m) {
            const double y = scale.Y(m * std::pow(10.0, d));
            painter.setPen(QPen(m == 1 ? kGridColour.darker(115) : kGridColour, 1));
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        const double y = scale.Y(std::pow(10.0, d));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(plot.left() - fLabelWidth - 0.3 * fLine, y - fLine / 2, fLabelWidth, fLine),
                         Qt::AlignRight | Qt::AlignVCenter, DecadeLabel(d));
    }
    // The step is at least 2 because nEpochMax is at least 10 and is divided by 4 or 5, so the
    // loop always advances.
    for (int nEpoch = 0; nEpoch <= axes.nEpochMax; nEpoch += axes.nEpochStep) {
        const double x = scale.X(nEpoch);
        painter.setPen(QPen(kGridColour.darker(115), 1));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x - 50, plot.bottom() + 0.2 * fLine, 100, fLine), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(nEpoch));
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + 1.4 * fLine, plot.width(), fLine),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Epoha"));
    painter.save();
    // The painter moves to the left edge at the plot's vertical centre and turns by -90 degrees,
    // so the axis title reads bottom to top, centred along the plot's height.
    painter.translate(area.left() + 0.3 * fLine, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), fLine), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Greska (logaritamska skala)"));
    painter.restore();

    painter.save();
    // The clip reaches 4 pixels past the plot, so markers and wide pens on its border are not cut
    // in half, while points pinned far outside stay hidden.
    painter.setClipRect(plot.adjusted(-4, -4, 4, 4));
    const double yThreshold = scale.Y(kCurveThreshold);
    painter.setPen(QPen(kThresholdColour, 1.5, Qt::DashLine));
    painter.drawLine(QPointF(plot.left(), yThreshold), QPointF(plot.right(), yThreshold));

    QPainterPath mean;
    for (size_t i = 0; i < curve.meanErrors.size(); ++i) {
        // Mean error i belongs to epoch i + 1, because the first entry is epoch 1.
        const QPointF point(scale.X(static_cast<double>(i + 1)), scale.Y(curve.meanErrors[i]));
        if (i == 0)
            mean.moveTo(point);
        else
            mean.lineTo(point);
    }
    painter.setPen(QPen(kMeanColour, 2));
    painter.setBrush(Qt::NoBrush);
    // A single point gives a path with no segment, which would draw nothing, so it is shown as a
    // small circle.
    if (curve.meanErrors.size() == 1)
        painter.drawEllipse(mean.currentPosition(), 2.0, 2.0);
    else
        painter.drawPath(mean);

    QPainterPath tests;
    for (size_t i = 0; i < curve.tests.size(); ++i) {
        const QPointF point(scale.X(curve.tests[i].nEpoch), scale.Y(curve.tests[i].fError));
        if (i == 0)
            tests.moveTo(point);
        else
            tests.lineTo(point);
    }
    painter.setPen(QPen(kTestColour, 1.5));
    painter.drawPath(tests);
    painter.setBrush(kTestColour);
    for (const TrainingCurve::TestPoint& point : curve.tests)
        painter.drawEllipse(QPointF(scale.X(point.nEpoch), scale.Y(point.fError)), 3.5, 3.5);
    painter.restore();

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    // The legend is drawn after the clip is restored, so it covers the curves and the grid beneath
    // it.
    DrawLegend(painter, plot, metrics);
    painter.restore();
}

bool IsCurvePictureName(const std::string& strPath) {
    const QString path = QString::fromStdString(strPath);
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

bool SaveTrainingCurve(const std::string& strPath, const TrainingCurve& curve, const std::string& strTitle, int nWidth,
                       int nHeight) {
    // The checks come before any rendering, so a bad name or size returns false without creating
    // anything.
    if (!IsCurvePictureName(strPath) || nWidth <= 0 || nHeight <= 0) return false;
    const QRectF area(0, 0, nWidth, nHeight);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (QString::fromStdString(strPath).endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(nWidth, nHeight));
        // A view box equal to the area maps drawing coordinates one to one onto the SVG.
        svg.setViewBox(area);
        svg.setTitle(QString::fromStdString(strTitle));
        QPainter painter;
        if (!painter.begin(&svg)) return false;
        DrawTrainingCurve(painter, area, curve, strTitle);
        if (!painter.end()) return false;
    } else {
        // The format has no alpha channel; DrawTrainingCurve fills the area white before drawing
        // anything else.
        QImage image(nWidth, nHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        DrawTrainingCurve(painter, area, curve, strTitle);
        painter.end();
        if (!image.save(&buffer, "PNG")) return false;
    }
    // The file is written only here, after the picture was made in full.
    return ReplaceFileContent(strPath, std::string_view(buffer.data().constData(), buffer.data().size()));
}

std::string CurveTitle(bool bMlp2) { return bMlp2 ? "Krivulja ucenja MLP2" : "Krivulja ucenja MLP"; }
