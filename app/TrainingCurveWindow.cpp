#include "TrainingCurveWindow.h"

#include <algorithm>
#include <array>
#include <optional>

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "CurvePlot.h"
#include "StatusTexts.h"

// A tool window: the window manager keeps it above the main window.
TrainingCurveWindow::TrainingCurveWindow(QWidget* pParent) : QWidget(pParent, Qt::Tool) {
    setObjectName(QStringLiteral("trainingCurve"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumSize(320, 220);
    resize(560, 360);
}

void TrainingCurveWindow::SetCurve(const TrainingCurve& curve, const std::string& strTitle) {
    m_curve = curve;
    m_strTitle = strTitle;
    m_strProgress.clear();
    m_lastEpoch = {};
    setWindowTitle(QString::fromStdString(strTitle));
    update();
}

void TrainingCurveWindow::AddEpoch(const EpochReport& report) {
    m_curve.AddEpoch(report.fMeanError, report.bTested, report.fTestError);
    m_lastEpoch = report;
    m_strProgress = QString::fromStdString(
        status::TrainingProgress(report.nEpoch, report.nEpochLimit, report.fElapsedSeconds));
    update();
}

void TrainingCurveWindow::RunEnded() {
    if (m_lastEpoch.nEpoch == 0) return;
    m_strProgress = QString::fromStdString(status::TrainingProgress(m_lastEpoch.nEpoch, m_lastEpoch.nEpochLimit, 0));
    update();
}

void TrainingCurveWindow::ShowBeside(QWidget* pMain, const QRect& freeArea) {
    if (!m_bPlaced && pMain->screen()) {
        // This window's frame is not known before it shows; take the main window's.
        const QRect inner = pMain->geometry(), outer = pMain->frameGeometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        const CurvePlacement place =
            PlaceCurveWindow(pMain->screen()->availableGeometry(), outer, size().grownBy(frame),
                             minimumSize().grownBy(frame), freeArea.translated(pMain->mapToGlobal(QPoint(0, 0))));
        if (place.mainTopLeft != outer.topLeft()) pMain->move(place.mainTopLeft);
        setGeometry(place.curve.marginsRemoved(frame));
        m_bPlaced = true;
    }
    if (isVisible()) raise();  // reopened from the menu: bring it forward
    show();
}

void TrainingCurveWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect plot = rect();
    if (!m_strProgress.isEmpty()) {
        // A line of its own above the plot: how far the run is.
        painter.fillRect(rect(), Qt::white);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        const int nLine = QFontMetrics(bold).height() + 6;
        painter.setPen(Qt::black);
        painter.drawText(QRect(8, 0, width() - 16, nLine), Qt::AlignLeft | Qt::AlignVCenter, m_strProgress);
        plot.setTop(nLine);
        painter.setFont(font());
    }
    DrawTrainingCurve(painter, plot, m_curve, m_strTitle);
}

void TrainingCurveWindow::keyPressEvent(QKeyEvent* pEvent) {
    if (pEvent->key() == Qt::Key_Escape) {
        emit EscapePressed();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

CurvePlacement PlaceCurveWindow(const QRect& screen, const QRect& mainFrame, const QSize& size, const QSize& minimum,
                                const QRect& freeArea) {
    constexpr int kGap = 8;
    // The room on each side of a main window's frame, in the order tried.
    const auto sidesOf = [&](const QRect& main) {
        return std::array<QRect, 4>{
            QRect(QPoint(main.right() + 1 + kGap, screen.top()), screen.bottomRight()),
            QRect(screen.topLeft(), QPoint(main.left() - 1 - kGap, screen.bottom())),
            QRect(QPoint(screen.left(), main.bottom() + 1 + kGap), screen.bottomRight()),
            QRect(screen.topLeft(), QPoint(screen.right(), main.top() - 1 - kGap)),
        };
    };
    // Whole where it fits, else as large as the room allows.
    const auto beside = [&](const QRect& main) -> std::optional<QRect> {
        const std::array<QRect, 4> sides = sidesOf(main);
        for (bool bShrink : {false, true}) {
            for (size_t i = 0; i < sides.size(); ++i) {
                const QRect& room = sides[i];
                const QSize placed = bShrink ? size.boundedTo(room.size()) : size;
                if (placed.width() < minimum.width() || placed.height() < minimum.height() ||
                    placed.width() > room.width() || placed.height() > room.height())
                    continue;
                // Next to the main window's edge, slid along it to stay on the room.
                QRect place(room.topLeft(), placed);
                if (i < 2) {
                    place.moveTop(std::clamp(main.top(), room.top(), room.bottom() + 1 - placed.height()));
                    if (i == 1) place.moveRight(room.right());
                } else {
                    place.moveLeft(std::clamp(main.left(), room.left(), room.right() + 1 - placed.width()));
                    if (i == 3) place.moveBottom(room.bottom());
                }
                return place;
            }
        }
        return std::nullopt;
    };
    if (std::optional<QRect> place = beside(mainFrame)) return {*place, mainFrame.topLeft()};
    // No side has room: the main window goes to the left edge, else to the
    // top, keeping its other coordinate on the screen.
    const auto clampInto = [](int nPos, int nLow, int nHigh) { return std::max(nLow, std::min(nPos, nHigh)); };
    const QPoint toLeft(screen.left(),
                        clampInto(mainFrame.top(), screen.top(), screen.bottom() + 1 - mainFrame.height()));
    const QPoint toTop(clampInto(mainFrame.left(), screen.left(), screen.right() + 1 - mainFrame.width()),
                       screen.top());
    for (const QPoint& moved : {toLeft, toTop}) {
        if (std::optional<QRect> place = beside(mainFrame.translated(moved - mainFrame.topLeft())))
            return {*place, moved};
    }
    return {QRect(freeArea.topLeft(), size.boundedTo(freeArea.size())), mainFrame.topLeft()};
}
