#pragma once

#include <string>

#include <QRect>
#include <QWidget>

#include "ControlPanel.h"
#include "TrainingCurve.h"

/// The training curve in a window of its own beside the main window: it
/// grows with a run, and shows a finished run read back from its logs.
class TrainingCurveWindow : public QWidget {
    Q_OBJECT

public:
    explicit TrainingCurveWindow(QWidget* pParent);

    /// Shows strTitle's curve from its first point on.
    void SetCurve(const TrainingCurve& curve, const std::string& strTitle);
    /// Adds a run's epoch, and shows how far the run is: "epoha N od M" and the time left.
    void AddEpoch(const EpochReport& report);
    /// The run has ended: the line keeps its epoch count, without a time left.
    void RunEnded();
    const TrainingCurve& Curve() const { return m_curve; }
    /// The line above the plot; empty for a curve read from the logs.
    const QString& ProgressText() const { return m_strProgress; }

    /// Shows the window without taking the keyboard from the main window,
    /// placed beside it the first time; freeArea is the part of the main
    /// window without controls, in its own coordinates.
    void ShowBeside(QWidget* pMain, const QRect& freeArea);

signals:
    /// Escape in this window; the main window decides what it means.
    void EscapePressed();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    TrainingCurve m_curve;
    std::string m_strTitle;
    QString m_strProgress;
    EpochReport m_lastEpoch{};
    bool m_bPlaced = false;
};

/// Where the curve window's frame and the main window's frame go.
struct CurvePlacement {
    QRect curve;
    QPoint mainTopLeft;  ///< the main window's frame, moved only to make room
};

/// Places the curve window's frame beside the main window's frame, never
/// over it and wholly on the screen: on the first side (right, left, below,
/// above) where the given size fits, else where the most of it down to the
/// minimum does. When no side has room for the minimum, the main window
/// moves to the screen's left (or top) edge and the curve takes the room
/// that leaves. Only a screen too small for both side by side gets the curve
/// over freeArea, the part of the main window without controls. All in
/// screen coordinates.
CurvePlacement PlaceCurveWindow(const QRect& screen, const QRect& mainFrame, const QSize& size, const QSize& minimum,
                                const QRect& freeArea);
