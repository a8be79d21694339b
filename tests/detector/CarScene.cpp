/*
 * Draws synthetic street scenes with known plate positions for the detector's tests and
 * benchmarks. RenderScene seeds one generator and paints the background clutter with it. For each
 * car it then draws an upright patch around a plate and moves that patch into the scene with one
 * affine matrix. The plate's four corners go through that same matrix, so the returned corners
 * line up with the drawn pixels. All randomness comes from that generator in a fixed order, so
 * within one build the same seed and cars give the same picture.
 */
#include "CarScene.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <opencv2/imgproc.hpp>

namespace {

// Width over height of a 520 x 110 mm plate, about 4.73; a plate 150 pixels wide comes out about
// 31.7 pixels tall.
constexpr float kPlateAspect = 520.0f / 110.0f;

void DrawClutter(cv::Mat& scene, std::mt19937& random) {
    const int w = scene.cols, h = scene.rows;
    // Each row gets one grey, from 90 at the top rising toward 200 at the bottom; in a 720-row
    // scene, row 360 is 145.
    for (int y = 0; y < h; ++y) scene.row(y).setTo(cv::Scalar::all(90 + 110.0 * y / h));
    std::uniform_int_distribution<int> x(0, w - 1), y(0, h - 1), grey(30, 230);
    // Long edges and flat boxes: kerbs, poles, windows, none of them text.
    for (int i = 0; i < 25; ++i)
        cv::line(scene, {x(random), y(random)}, {x(random), y(random)}, cv::Scalar::all(grey(random)),
                 1 + int(random() % 4));
    // Each box is a tenth of the scene's width by a twelfth of its height, and may run past the
    // scene's edge, where drawing clips it.
    for (int i = 0; i < 12; ++i) {
        const cv::Point corner(x(random), y(random));
        cv::rectangle(scene, corner, corner + cv::Point(w / 10, h / 12), cv::Scalar::all(grey(random)), cv::FILLED);
    }
}

}  // namespace

std::vector<PlateCorners> RenderScene(cv::Mat& scene, cv::Size size, const std::vector<SceneCar>& cars, unsigned nSeed) {
    std::mt19937 random(nSeed);
    scene.create(size, CV_8UC3);
    // The clutter is drawn first, so plates cover it, and it draws on the generator before any
    // car, so it depends only on the seed and size.
    DrawClutter(scene, random);

    std::vector<PlateCorners> plates;
    for (const SceneCar& car : cars) {
        const float fPlateHeight = car.fPlateWidth / kPlateAspect;
        // The car's back drawn upright around the plate, then turned into place.
        const cv::Size patchSize(int(car.fPlateWidth * 3.2f), int(fPlateHeight * 6.0f));
        cv::Mat patch(patchSize, CV_8UC3, cv::Scalar(45, 40, 40));
        const cv::Point2f middle(patchSize.width / 2.0f, patchSize.height / 2.0f);
        const float fStroke = std::max(1.0f, fPlateHeight / 12.0f);
        // A grille above and a tail light at each side.
        for (int bar = 0; bar < 5; ++bar) {
            // Bars sit 1.2, 1.7 and so on up to 3.2 plate heights above the patch's middle, each
            // two plate widths long.
            const int y = int(middle.y - fPlateHeight * (1.2f + 0.5f * bar));
            cv::line(patch, {int(middle.x - car.fPlateWidth), y}, {int(middle.x + car.fPlateWidth), y},
                     cv::Scalar::all(110), int(fStroke));
        }
        for (const float fSide : {-1.0f, 1.0f}) {
            // The lights sit 1.1 plate widths to each side and one plate height up; the colour is
            // red in BGR order.
            const cv::Point2f light(middle.x + fSide * car.fPlateWidth * 1.1f, middle.y - fPlateHeight);
            cv::rectangle(patch, light - cv::Point2f(car.fPlateWidth / 5, fPlateHeight / 2),
                          light + cv::Point2f(car.fPlateWidth / 5, fPlateHeight / 2), cv::Scalar(40, 40, 200), cv::FILLED);
        }
        const cv::Rect2f plate(middle.x - car.fPlateWidth / 2, middle.y - fPlateHeight / 2, car.fPlateWidth, fPlateHeight);
        cv::rectangle(patch, plate, cv::Scalar::all(235), cv::FILLED);
        cv::rectangle(patch, plate, cv::Scalar::all(20), std::max(1, int(fStroke / 2)));
        // The blue band of a European plate.
        cv::rectangle(patch, cv::Rect2f(plate.x, plate.y, plate.width * 0.08f, plate.height), cv::Scalar(160, 60, 10),
                      cv::FILLED);

        const int nThickness = std::max(1, int(fPlateHeight / 9.0f));
        int nBaseline = 0;
        // The text is measured at scale 1, then scaled to fill 68% of the plate's height or 84% of
        // its width, whichever is smaller, so long texts shrink to fit.
        const cv::Size textSize = cv::getTextSize(car.text, cv::FONT_HERSHEY_DUPLEX, 1.0, nThickness, &nBaseline);
        const double fTextScale = std::min(plate.height * 0.68 / textSize.height, plate.width * 0.84 / textSize.width);
        // The text starts 12% in, past the band; putText takes the baseline, which is set half the
        // scaled text height below the plate's middle to centre the text vertically.
        const cv::Point origin(int(plate.x + plate.width * 0.12f),
                               int(plate.y + plate.height / 2 + textSize.height * fTextScale / 2));
        cv::putText(patch, car.text, origin, cv::FONT_HERSHEY_DUPLEX, fTextScale, cv::Scalar::all(15), nThickness,
                    cv::LINE_AA);
        // Below 1 every channel is multiplied (0.5 halves it); above 1 a constant of 120 per unit
        // over 1 is added (1.4 adds 48), saturating at 255.
        if (car.fLight < 1.0) patch.convertTo(patch, -1, car.fLight);
        else patch.convertTo(patch, -1, 1.0, 120.0 * (car.fLight - 1.0));

        // OpenCV turns anticlockwise on screen for a positive angle, so the angle is negated to
        // turn clockwise; the added shift moves the patch's middle onto the car's centre.
        cv::Mat toScene = cv::getRotationMatrix2D(middle, -car.fAngle, 1.0);
        toScene.at<double>(0, 2) += car.centre.x - middle.x;
        toScene.at<double>(1, 2) += car.centre.y - middle.y;
        // A full mask warped with nearest-neighbour sampling marks only the pixels the turned
        // patch covers, so the clutter around it survives the copy.
        cv::Mat mask(patchSize, CV_8UC1, cv::Scalar(255)), sceneMask;
        cv::warpAffine(patch, patch, toScene, size);
        cv::warpAffine(mask, sceneMask, toScene, size, cv::INTER_NEAREST);
        patch.copyTo(scene, sceneMask);

        PlateCorners corners;
        const cv::Point2f cornersInPatch[4] = {plate.tl(), {plate.x + plate.width, plate.y}, plate.br(),
                                               {plate.x, plate.y + plate.height}};
        for (int i = 0; i < 4; ++i) {
            const cv::Point2f& p = cornersInPatch[i];
            // Applies the same 2x3 matrix as the warp to each corner, giving scene coordinates in
            // the header's order: top-left, top-right, bottom-right, bottom-left.
            corners[i] = {float(toScene.at<double>(0, 0) * p.x + toScene.at<double>(0, 1) * p.y + toScene.at<double>(0, 2)),
                          float(toScene.at<double>(1, 0) * p.x + toScene.at<double>(1, 1) * p.y + toScene.at<double>(1, 2))};
        }
        plates.push_back(corners);
    }
    return plates;
}
