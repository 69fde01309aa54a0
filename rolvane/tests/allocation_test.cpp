// Steady play allocates nothing: a stretch of the winning route (rolling,
// jumping, the camera following, the sky, the gems turning) drawn offscreen
// step by step, with every operator new of this thread counted.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "common/allocation_count.h"
#include "headless_game.h"

namespace {

TEST(SteadyPlay, StepsAndFramesAllocateNothing) {
    rolvane::THeadlessGame game(ROLVANE_DATA_DIR, std::string(ROLVANE_SCRIPTS_DIR) + "win.txt", 320, 240,
                                [](const std::string& text) { ADD_FAILURE() << "the game ended: " << text; });
    rolvane::TForm1& form = game.form;

    // Two seconds to start up (first frames, first gems turning), then four
    // of play along the route: the hero rolls and jumps the steps.
    constexpr int kWarmUp = 100, kCounted = 200;
    int allocatingSteps = 0;
    float startX = 0.0f;
    for (int step = 0; step < kWarmUp + kCounted && !form.Terminated(); ++step) {
        // Counted in steady play only, so ALLOCATION_COUNT_BACKTRACE=1
        // shows just the allocations that fail the test.
        const auto counted = [&](auto&& work) -> std::int64_t {
            if (step >= kWarmUp) return common::AllocationsIn(work);
            work();
            return 0;
        };
        game.ApplyKeys(step);
        const std::int64_t inStep = counted([&] { game.Step(); });
        bool drawn = false;
        const std::int64_t inFrame = counted([&] { drawn = game.Draw(); });
        ASSERT_TRUE(drawn) << "step " << step;
        if (step < kWarmUp) continue;
        if (step == kWarmUp) startX = form.DCPlayer->Position.x;
        if (inStep || inFrame) ++allocatingSteps;
        EXPECT_EQ(inStep, 0) << "the game's step " << step << " allocated";
        EXPECT_EQ(inFrame, 0) << "the frame drawn after step " << step << " allocated";
        if (allocatingSteps >= 3) break;  // the first few say where
    }
    EXPECT_GT(std::abs(form.DCPlayer->Position.x - startX), 2.0f) << "the hero did not roll along the route";
}

}  // namespace
