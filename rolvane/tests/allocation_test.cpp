// Steady play allocates nothing: a stretch of the winning route (rolling,
// jumping, the camera following, the sky, the gems turning) drawn offscreen
// step by step, with every operator new of this thread counted.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "common/allocation_count.h"
#include "common/file_bytes.h"
#include "fMain.h"
#include "input_script.h"
#include "scene/viewer/viewer.h"
#include "scripted_keys.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kStep = 0.02;

std::string ReadText(const std::string& path) {
    const auto bytes = common::ReadFileBytes(path);
    if (!bytes) ADD_FAILURE() << "cannot read " << path;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(SteadyPlay, StepsAndFramesAllocateNothing) {
    const std::string script = std::string(ROLVANE_SCRIPTS_DIR) + "win.txt";
    rolvane::TScriptedKeys keys(rolvane::ParseInputScript(ReadText(script), script));
    rolvane::TForm1 form(ROLVANE_DATA_DIR);
    rolvane::UseViewerKeyboard(form);
    form.ShowMessageBox = [](const std::string& text) { ADD_FAILURE() << "the game ended: " << text; };
    form.GemSeedSource = [counter = 1u]() mutable { return counter++; };
    scene::viewer::TGLSceneViewer viewer(scene::viewer::TViewerMode::Headless, form.Caption, 320, 240);
    viewer.Scene = &form.GLScene1;
    viewer.Camera = form.CamCamera;
    form.GLSceneViewer1 = &viewer;
    form.FormCreate();
    form.GLCadencer1.SetFixedStep(kStep);

    // Two seconds to start up (first frames, first gems turning), then four
    // of play along the route: the hero rolls and jumps the steps.
    constexpr int kWarmUp = 100, kCounted = 200;
    const auto timerEpoch = Clock::now();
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
        keys.ApplyUntil(static_cast<double>(step) * kStep);
        const std::int64_t inStep = counted([&] {
            form.GLCadencer1.Progress();
            form.Timer1.DispatchIfDue(timerEpoch + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(form.GLCadencer1.CurrentTime())));
        });
        bool drawn = false;
        const std::int64_t inFrame = counted([&] { drawn = viewer.DispatchRepaint(); });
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
