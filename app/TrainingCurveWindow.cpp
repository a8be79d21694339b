#include "TrainingCurveWindow.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "CurvePlot.h"

TrainingCurveWindow::TrainingCurveWindow(QWidget* pParent) : QWidget(pParent, Qt::Window) {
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
        const QRect place = PlaceCurveWindow(pMain->screen()->availableGeometry(), outer, size().grownBy(frame),
                                             freeArea.translated(pMain->mapToGlobal(QPoint(0, 0))));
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

QRect PlaceCurveWindow(const QRect& screen, const QRect& mainFrame, const QSize& size, const QRect& freeArea) {
    constexpr int kGap = 8;
    const QPoint beside[] = {
        {mainFrame.right() + 1 + kGap, mainFrame.top()},
        {mainFrame.left() - kGap - size.width(), mainFrame.top()},
        {mainFrame.left(), mainFrame.bottom() + 1 + kGap},
        {mainFrame.left(), mainFrame.top() - kGap - size.height()},
    };
    for (const QPoint& at : beside) {
        // Slid along the main window's edge, it may still fit the screen.
        QRect place(at, size);
        if (place.bottom() > screen.bottom()) place.moveBottom(screen.bottom());
        if (place.right() > screen.right()) place.moveRight(screen.right());
        if (place.top() < screen.top()) place.moveTop(screen.top());
        if (place.left() < screen.left()) place.moveLeft(screen.left());
        if (screen.contains(place) && !place.intersects(mainFrame)) return place;
    }
    return QRect(freeArea.topLeft(), size.boundedTo(freeArea.size()));
}
