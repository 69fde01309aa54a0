// The curtain: phase lengths, walkers, cell frames and drawing.
#include <gtest/gtest.h>

#include "Core_Graphic.h"
#include "curtain.h"
#include "defs.h"
#include "engine_fixture.h"

using enginetest::BackPixel;
using enginetest::HeadlessDisplay;

namespace {

// One tick as the game runs it: the counter first, then the step.
CurtainStepResult Tick() {
    ++FrameCounter;
    if (FrameCounter == 300) FrameCounter = 0;
    return CurtainStep();
}

// Steps until the phase ends; counts the steps, the first one included.
int StepsUntilEnd(bool firstStepInStartTick) {
    int steps = 0;
    if (firstStepInStartTick) {
        ++steps;
        if (CurtainStep() != CurtainStepResult::Running) return steps;
    }
    while (true) {
        ++steps;
        if (Tick() != CurtainStepResult::Running) return steps;
        if (steps > 400) return -1;
    }
}

TEST(FlowCurtain, PhasesLast76StepsWhenTheFirstRunsInTheStartTick) {
    ResetCurtain(CurtainOpening, CellWhole);
    EXPECT_EQ(StepsUntilEnd(true), 76);
    EXPECT_EQ(CurtainState, CurtainOpen);
    ResetCurtain(CurtainClosing, CellEmpty);
    EXPECT_EQ(StepsUntilEnd(true), 76);
    // A closing's end leaves the decision to the flow.
    EXPECT_EQ(CurtainState, CurtainClosing);
}

TEST(FlowCurtain, AnOpeningAfterAClosingTakes75Steps) {
    ResetCurtain(CurtainOpening, CellWhole);
    EXPECT_EQ(StepsUntilEnd(false), 75);
}

TEST(FlowCurtain, FirstOpeningStepMarksTheFourMiddleCells) {
    ResetCurtain(CurtainOpening, CellWhole);
    EXPECT_EQ(CurtainCell(9, 6), CellWhole);
    CurtainStep();
    // Each walker steps into another's start cell and marks it 0; the same
    // step shows its first crumb.
    for (auto [c, r] : {std::pair{9, 6}, {10, 6}, {9, 7}, {10, 7}}) EXPECT_EQ(CurtainCell(c, r), 1) << c << "," << r;
    EXPECT_EQ(Walkers[0].X, 9);
    EXPECT_EQ(Walkers[0].Y, 6);
    EXPECT_EQ(Walkers[2].Y, 7);
    int touched = 0;
    for (auto cell : CurtainGrid) touched += cell != CellWhole;
    EXPECT_EQ(touched, 4);
}

TEST(FlowCurtain, CellFramesCrumbleWhenOpeningAndBuildUpWhenClosing) {
    ResetCurtain(CurtainOpening, CellWhole);
    Walkers = {TWalker{WalkerStopped, 0, 0, 0}, TWalker{WalkerStopped, 0, 0, 0}, TWalker{WalkerStopped, 0, 0, 0},
               TWalker{WalkerStopped, 0, 0, 0}};
    CurtainCell(3, 3) = 0;
    for (int frame = 1; frame <= 7; ++frame) {
        Tick();
        EXPECT_EQ(CurtainCell(3, 3), frame);
    }
    Tick();
    EXPECT_EQ(CurtainCell(3, 3), CellEmpty);
    Tick();
    EXPECT_EQ(CurtainCell(3, 3), CellEmpty);
    EXPECT_EQ(CurtainCell(4, 4), CellWhole);

    ResetCurtain(CurtainClosing, CellEmpty);
    Walkers = {TWalker{WalkerStopped, 0, 0, 0}, TWalker{WalkerStopped, 0, 0, 0}, TWalker{WalkerStopped, 0, 0, 0},
               TWalker{WalkerStopped, 0, 0, 0}};
    CurtainCell(3, 3) = 7;
    for (int i = 0; i < 7; ++i) Tick();
    EXPECT_EQ(CurtainCell(3, 3), 0);
    Tick();
    EXPECT_EQ(CurtainCell(3, 3), 0);
    EXPECT_EQ(CurtainCell(4, 4), CellEmpty);
}

TEST(FlowCurtain, WalkersTurnLeftRightUpDownAndStopWhenBoxedIn) {
    ResetCurtain(CurtainOpening, CellWhole);
    // On the left edge heading left: left is outside, so it turns right.
    Walkers[0] = TWalker{0, 5, -1, 0};
    // On the bottom edge heading down, with left and right already taken:
    // it turns up.
    Walkers[1] = TWalker{15, 13, 0, 1};
    CurtainCell(14, 13) = CellEmpty;
    CurtainCell(16, 13) = CellEmpty;
    // Boxed in by cells that no longer hold a whole block: it stops.
    Walkers[2] = TWalker{5, 10, 0, 1};
    for (auto [c, r] : {std::pair{4, 10}, {6, 10}, {5, 9}, {5, 11}}) CurtainCell(c, r) = CellEmpty;
    Walkers[3] = TWalker{WalkerStopped, 0, 0, 0};
    CurtainStep();
    EXPECT_EQ(Walkers[0].X, 1);
    EXPECT_EQ(Walkers[0].DX, 1);
    EXPECT_EQ(Walkers[0].DY, 0);
    EXPECT_EQ(Walkers[1].X, 15);
    EXPECT_EQ(Walkers[1].Y, 12);
    EXPECT_EQ(Walkers[1].DY, -1);
    EXPECT_EQ(Walkers[2].X, WalkerStopped);
    // The others go on; the stopped one stays stopped.
    CurtainStep();
    EXPECT_EQ(Walkers[0].X, 2);
    EXPECT_EQ(Walkers[1].Y, 11);
    EXPECT_EQ(Walkers[2].X, WalkerStopped);
}

TEST(FlowCurtain, DrawsBlocksAndFramesButNotEmptyCells) {
    HeadlessDisplay display;
    CubesSurface = platform::CreateSurface(128, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 128; ++x)
            CubesSurface->pixels[y * 128 + x] = static_cast<std::uint16_t>(((y << 8) | x) + 2);
    platform::ColorFill(*BackBuffer(), nullptr, 1);
    ResetCurtain(CurtainClosing, CellEmpty);
    CurtainCell(0, 0) = CellWhole;
    CurtainCell(1, 0) = 0;
    CurtainCell(2, 5) = 3;
    CurtainCell(19, 13) = CellWhole;
    DrawCurtain();
    // The top row is cut by 7 pixels: screen (0, 0) shows source row 7.
    EXPECT_EQ(BackPixel(0, 0), (7 << 8) + 0 + 2);
    // 255 and 0 use the same rectangle.
    EXPECT_EQ(BackPixel(16, 0), (7 << 8) + 0 + 2);
    EXPECT_EQ(BackPixel(32 + 4, 16 * 5 - 7 + 2), (2 << 8) + 48 + 4 + 2);
    // The bottom right cell ends with y 216, above the status bar.
    EXPECT_EQ(BackPixel(319, 216), (15 << 8) + 15 + 2);
    EXPECT_EQ(BackPixel(319, 217), 1);
    EXPECT_EQ(BackPixel(40, 100), 1);
    EXPECT_EQ(CubeRect(CellWhole).left, CubeRect(0).left);
    EXPECT_EQ(CubeRect(7).left, 112);
}

}  // namespace
