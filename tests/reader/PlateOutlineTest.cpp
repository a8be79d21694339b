#include <gtest/gtest.h>

#include "PlateOutline.h"

namespace {

Corners Box(float x, float y, float w, float h) { return {x, y, x + w, y, x + w, y + h, x, y + h}; }

PlateCut CutAt(const Corners& corners, const Corners& row) {
    PlateCut cut;
    cut.corners = corners;
    cut.rowCorners = row;
    return cut;
}

TEST(PlateOutline, ThePlateAroundARowFollowsItsSides) {
    // A level row 100 x 20: 10 pixels beside, 9 above and below.
    const Corners level = PlateAroundRow(Box(50, 40, 100, 20));
    const Corners want = Box(40, 31, 120, 38);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(level[i], want[i], 1e-4) << i;
    EXPECT_NEAR(QuadArea(level), 120.0 * 38.0, 1e-3);
    // A row turned a quarter: the ground stays beside and above it.
    const Corners turned = PlateAroundRow({20, 0, 20, 100, 0, 100, 0, 0});
    EXPECT_NEAR(QuadArea(turned), 120.0 * 38.0, 1e-3);
    // Nothing to widen.
    const Corners none{};
    EXPECT_EQ(PlateAroundRow(none), none);
}

TEST(PlateOutline, ALooseOutlineBecomesThePlateAroundTheRow) {
    const Corners row = Box(50, 40, 100, 20);
    PlateCut region = CutAt(Box(0, 0, 400, 200), row);  // a detector's region
    OutlineByRow(region);
    EXPECT_EQ(region.corners, PlateAroundRow(row));
    const Corners ownGround = Box(38, 28, 126, 42);      // the plate's own ground
    PlateCut plate = CutAt(ownGround, row);
    OutlineByRow(plate);
    EXPECT_EQ(plate.corners, ownGround);
    PlateCut noRow = CutAt(ownGround, {});
    OutlineByRow(noRow);
    EXPECT_EQ(noRow.corners, ownGround);
}

TEST(PlateOutline, ReadingsOfOnePlaceAreToldByTheLargerBox) {
    const PlateCut plate = CutAt(Box(100, 100, 120, 40), {});
    EXPECT_TRUE(SamePlace(plate, CutAt(Box(110, 105, 120, 40), {})));  // one plate, read twice
    EXPECT_FALSE(SamePlace(plate, CutAt(Box(300, 100, 120, 40), {})));  // the next car's
    // A reading over most of the photo holds the plate, but is not its place.
    EXPECT_FALSE(SamePlace(CutAt(Box(0, 0, 1280, 720), {}), plate));
    EXPECT_FALSE(SamePlace(CutAt(Box(0, 0, 0, 0), {}), CutAt(Box(0, 0, 0, 0), {})));
}

}  // namespace
