#include "TrainingCurveWindow.h"

#include <algorithm>

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "CurvePlot.h"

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
    setWindowTitle(QString::fromStdString(strTitle));
    update();
}

void TrainingCurveWindow::AddEpoch(const EpochReport& report) {
    m_curve.AddEpoch(report.fMeanError, report.bTested, report.fTestError);
    update();
}

void TrainingCurveWindow::ShowBeside(QWidget* pMain, const QRect& freeArea) {
    if (!m_bPlaced && pMain->screen()) {
        // This window's frame is not known before it shows; take the main window's.
        const QRect inner = pMain->geometry(), outer = pMain->frameGeometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        const QRect place =
            PlaceCurveWindow(pMain->screen()->availableGeometry(), outer, size().grownBy(frame),
                             minimumSize().grownBy(frame), freeArea.translated(pMain->mapToGlobal(QPoint(0, 0))));
        setGeometry(place.marginsRemoved(frame));
        m_bPlaced = true;
    }
    if (isVisible()) raise();  // reopened from the menu: bring it forward
    show();
}

void TrainingCurveWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawTrainingCurve(painter, rect(), m_curve, m_strTitle);
}

void TrainingCurveWindow::keyPressEvent(QKeyEvent* pEvent) {
    if (pEvent->key() == Qt::Key_Escape) {
        emit EscapePressed();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

QRect PlaceCurveWindow(const QRect& screen, const QRect& mainFrame, const QSize& size, const QSize& minimum,
                       const QRect& freeArea) {
    constexpr int kGap = 8;
    // The room on each side of the main window, in the order tried.
    const QRect sides[] = {
        QRect(QPoint(mainFrame.right() + 1 + kGap, screen.top()), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(mainFrame.left() - 1 - kGap, screen.bottom())),
        QRect(QPoint(screen.left(), mainFrame.bottom() + 1 + kGap), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(screen.right(), mainFrame.top() - 1 - kGap)),
    };
    // Whole where it fits, else as large as the room allows.
    for (bool bShrink : {false, true}) {
        for (const QRect& room : sides) {
            const QSize placed = bShrink ? size.boundedTo(room.size()) : size;
            if (placed.width() < minimum.width() || placed.height() < minimum.height() || placed.width() > room.width() ||
                placed.height() > room.height())
                continue;
            // Next to the main window's edge, slid along it to stay on the room.
            QRect place(room.topLeft(), placed);
            if (&room == &sides[0] || &room == &sides[1]) {
                place.moveTop(std::clamp(mainFrame.top(), room.top(), room.bottom() + 1 - placed.height()));
                if (&room == &sides[1]) place.moveRight(room.right());
            } else {
                place.moveLeft(std::clamp(mainFrame.left(), room.left(), room.right() + 1 - placed.width()));
                if (&room == &sides[3]) place.moveBottom(room.bottom());
            }
            return place;
        }
    }
    return QRect(freeArea.topLeft(), size.boundedTo(freeArea.size()));
}
