// Where a fixed-size picture lies in a window of any size, and which picture
// pixel a window point falls on: whole-number scaling for the 2D game,
// aspect kept with black bars for the 3D games.
#include <gtest/gtest.h>

#include "common/picture_fit.h"

namespace {

using common::FitRect;

TEST(FitWholeScale, LargestWholeFactorThatFitsCentred) {
    struct Case {
        int windowWidth, windowHeight;
        FitRect expected;
    } const cases[] = {
        {320, 240, {0, 0, 320, 240}},       {640, 480, {0, 0, 640, 480}},
        {1280, 1024, {0, 32, 1280, 960}},    // 4x, bars top and bottom
        {1920, 1080, {320, 60, 1280, 960}},  // 4x: height limits
        {959, 720, {159, 120, 640, 480}},    // just short of 3x stays 2x
        {2000, 500, {680, 10, 640, 480}},    // the narrow side decides
        {200, 100, {-60, -70, 320, 240}},    // never below 1x
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::FitWholeScale(c.windowWidth, c.windowHeight, 320, 240), c.expected)
            << c.windowWidth << "x" << c.windowHeight;
}

TEST(FitAspect, KeepsTheAspectWithBarsOnTheLongSide) {
    struct Case {
        int windowWidth, windowHeight;
        FitRect expected;
    } const cases[] = {
        {800, 600, {0, 0, 800, 600}},
        {1600, 1200, {0, 0, 1600, 1200}},
        {1920, 1080, {240, 0, 1440, 1080}},  // wide screen: bars left and right
        {1280, 1024, {0, 32, 1280, 960}},    // tall screen: bars top and bottom
        {400, 600, {0, 150, 400, 300}},
        {801, 600, {0, 0, 800, 600}},  // an odd pixel goes to the right bar
        {0, 600, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::FitAspect(c.windowWidth, c.windowHeight, 800, 600), c.expected)
            << c.windowWidth << "x" << c.windowHeight;
}

TEST(WindowPointToPicture, MapsThroughTheBarsAndBackAgain) {
    const FitRect tall = common::FitAspect(1280, 1024, 800, 600);  // 1.6x, 32 px bars
    struct Case {
        int windowX, windowY, pictureX, pictureY;
    } const cases[] = {
        {0, 32, 0, 0},         {640, 512, 400, 300},  // the centre
        {1279, 991, 799, 599},                        // the last pixel
        {639, 511, 399, 299},  {100, 0, 62, -20},     // on the top bar: above the picture
        {100, 31, 62, -1},                            // the bar's last row is just above the picture, not its first row
        {100, 1023, 62, 619},                         // on the bottom bar
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        common::WindowPointToPicture(tall, 800, 600, c.windowX, c.windowY, x, y);
        EXPECT_EQ(x, c.pictureX) << c.windowX << "," << c.windowY;
        EXPECT_EQ(y, c.pictureY) << c.windowX << "," << c.windowY;
    }
    // The pointer placed on a picture point reads back as that point, as the
    // shooter's aim needs when it puts the pointer back to the centre.
    for (const FitRect& fit : {tall, common::FitAspect(1920, 1080, 800, 600), common::FitAspect(1023, 767, 800, 600)}) {
        for (const auto& [px, py] : {std::pair{400, 300}, std::pair{0, 0}, std::pair{799, 599}, std::pair{123, 457}}) {
            int wx = 0, wy = 0, x = 0, y = 0;
            common::PicturePointToWindow(fit, 800, 600, px, py, wx, wy);
            common::WindowPointToPicture(fit, 800, 600, wx, wy, x, y);
            EXPECT_EQ(x, px) << fit.width;
            EXPECT_EQ(y, py) << fit.width;
        }
    }
}

}  // namespace
