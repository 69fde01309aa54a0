// Light selection by distance and the frame-rate text.
#include <gtest/gtest.h>

#include <cmath>

#include "Unit1_lights.h"

namespace krellshot {
namespace {

using V = scene::TAffineVector;

// The squared distances are 810000 and 902500, both beyond the shining bound of 700000. The
// nearest is still reported, but neither is close enough to be second.
TEST(LightSelection, FarLightsStillGiveShadowLightZero) {
    const TLightSelection s = SelectLights({V(900, 0, 0), V(0, 950, 0)}, V(0));
    EXPECT_EQ(s.shining, (std::vector<bool>{false, false}));
    EXPECT_EQ(s.nearest, 0);
    EXPECT_EQ(s.second, -1);
}

// All three lie at squared distance 10000: the last index wins nearest, the first wins second.
TEST(LightSelection, TiesLaterNearestEarlierSecond) {
    const TLightSelection s = SelectLights({V(100, 0, 0), V(0, 100, 0), V(0, 0, 100)}, V(0));
    EXPECT_EQ(s.nearest, 2);
    EXPECT_EQ(s.second, 0);
}

// In order the squared distances are 700000, 700601, 300000, 299801 and 100.
TEST(LightSelection, Thresholds) {
    // Squared distances exactly on the bounds: 700000 shines, 300000 is
    // not a second-light candidate.
    const TLightSelection s =
        SelectLights({V(600, 500, 300), V(600, 500, 301), V(500, 200, 100), V(500, 200, 99), V(10, 0, 0)}, V(0));
    EXPECT_EQ(s.shining, (std::vector<bool>{true, false, true, true, true}));
    EXPECT_EQ(s.nearest, 4);
    EXPECT_EQ(s.second, 3);
    const TLightSelection onBound = SelectLights({V(10, 0, 0), V(500, 200, 100)}, V(0));
    EXPECT_EQ(onBound.second, -1);
    const TLightSelection empty = SelectLights({}, V(0));
    EXPECT_EQ(empty.nearest, -1);
    EXPECT_EQ(empty.second, -1);
}

TEST(FrameRateText, CutTowardsZero) {
    EXPECT_EQ(FrameRateText(59.9), "59");
    EXPECT_EQ(FrameRateText(0.4), "0");
    EXPECT_EQ(FrameRateText(120.0), "120");
    // Converting NaN to an integer is undefined in C++, so it needs a result of its own.
    EXPECT_EQ(FrameRateText(std::nan("")), "0");
}

}  // namespace
}  // namespace krellshot
