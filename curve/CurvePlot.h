#pragma once

#include <string>

#include <QRectF>

#include "TrainingCurve.h"

class QPainter;

/// The stopping threshold of the test error, drawn as a line.
inline constexpr double kCurveThreshold = 0.05;

/// The ranges of a curve's axes: epochs from 0 to nEpochMax, errors from
/// 10^nDecadeLow to 10^nDecadeHigh on a logarithmic scale.
struct CurveAxes {
    int nEpochMax;
    int nEpochStep;  ///< distance of the epoch ticks
    int nDecadeLow;
    int nDecadeHigh;
};

/// Axes that hold every point of the curve and the threshold; the epoch axis
/// grows with the run in steps of 1, 2 and 5 times a power of ten. Errors of
/// 0 (or below the lowest decade shown) sit on the bottom of the plot.
CurveAxes AxesFor(const TrainingCurve& curve);

/// Draws the curve with its axes, threshold and legend into area; strTitle
/// names the network. The window, PNG and SVG pictures all come from here.
void DrawTrainingCurve(QPainter& painter, const QRectF& area, const TrainingCurve& curve, const std::string& strTitle);

/// Writes the drawing as a picture of the given size, PNG or SVG by the
/// file's extension (.png, .svg), replacing the file only when the whole
/// picture was made. False when the extension is neither or the file cannot
/// be written.
bool SaveTrainingCurve(const std::string& strPath, const TrainingCurve& curve, const std::string& strTitle,
                       int nWidth = 800, int nHeight = 500);

/// True when the path ends in .png or .svg (in any case).
bool IsCurvePictureName(const std::string& strPath);

/// The title of a network's curve: "Krivulja ucenja MLP" or "... MLP2".
std::string CurveTitle(bool bMlp2);
