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
    void AddEpoch(const EpochReport& report);
    const TrainingCurve& Curve() const { return m_curve; }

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
    bool m_bPlaced = false;
};

/// Where the curve window's frame goes on screen: beside the main window's
/// frame (right, left, below, above) where the given size fits, else where
/// the most of it down to the minimum does; failing that over freeArea, the
/// part of the main window that holds no control. All in screen coordinates.
QRect PlaceCurveWindow(const QRect& screen, const QRect& mainFrame, const QSize& size, const QSize& minimum,
                       const QRect& freeArea);
