#pragma once

#include <array>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

/// One plate to draw into a scene, on the back of a dark car.
struct SceneCar {
    cv::Point2f centre;       ///< the plate's centre in the scene
    float fPlateWidth = 150;  ///< pixels; the plate is 520 x 110 mm
    float fAngle = 0;         ///< degrees, clockwise on screen
    double fLight = 1.0;      ///< below 1 a shaded car, above 1 one in glaring sun
    std::string text = "BX 4471 KR";
};

/// Corners of a drawn plate: top-left, top-right, bottom-right, bottom-left.
using PlateCorners = std::array<cv::Point2f, 4>;

/// Renders a BGR street scene of the given size: a grey gradient with
/// clutter (lines, boxes, a road), then each car with its white plate and
/// black characters. Returns the plates' corners in the order of cars.
std::vector<PlateCorners> RenderScene(cv::Mat& scene, cv::Size size, const std::vector<SceneCar>& cars,
                                      unsigned nSeed = 7);

/// The scenes the benchmarks time: a 1280 x 720 frame with one car, and a
/// 4000 x 3000 photo with three (one shaded, one in glaring sun).
inline const std::vector<SceneCar> kOneCarFrame = {{{700, 420}, 150, 3}};
inline const std::vector<SceneCar> kThreeCarsPhoto = {
    {{900, 2000}, 420}, {{2300, 1500}, 250, -5, 0.5}, {{3300, 2300}, 600, 4, 1.4}};
