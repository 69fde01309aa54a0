// Frames per second of the ball game at 640 × 480, drawn offscreen, over a
// whole scripted game: the winning route (down the steps, the power gem,
// the monster, back to the start with the camera zoomed out) replayed with
// a fixed step, so every run draws the same frames. Also the time from
// start to the first drawn frame. Goals: at least 150 frames per second,
// first frame within 1 s.
//
// The machine is shared, so wall-clock figures alone say little: the bench
// also prints the CPU time of the whole process per frame (every thread,
// the software rasteriser's included) and the load average.
//
// Heap allocations of the game's own code (operator new on the game's
// thread; the GL driver's mallocs are not seen) are counted after the
// first kSteadyFrom steps, steps and drawn frames apart. Goal: none.
//
// Usage: rolvane_bench [--script FILE] [--frames N]
// Exits 1 when the game ends other than by the win after the script has
// played out (a fall would make the run short and the figures meaningless).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/allocation_count.h"
#include "common/bench_measures.h"
#include "headless_game.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kSteadyFrom = 100;  // start-up and the first two seconds of play may allocate

int Bench(const std::string& scriptPath, long maxFrames) {
    const auto start = Clock::now();
    const std::string loadAtStart = common::LoadAverage();
    std::string endMessage;
    rolvane::THeadlessGame game(ROLVANE_DATA_DIR, scriptPath, 640, 480,
                                [&endMessage](const std::string& text) { endMessage = text; });
    rolvane::TForm1& form = game.form;

    long step = 0;
    std::int64_t stepAllocations = 0, frameAllocations = 0;
    long steadySteps = 0, steadyFrames = 0, firstAllocatingStep = -1;
    // Counted in steady play only, so ALLOCATION_COUNT_BACKTRACE=1 shows
    // just the allocations that matter.
    const auto counted = [&](auto&& work) -> std::int64_t {
        if (step >= kSteadyFrom) return common::AllocationsIn(work);
        work();
        return 0;
    };
    auto runStep = [&]() -> bool {
        game.ApplyKeys(step);
        const std::int64_t inStep = counted([&] { game.Step(); });
        bool drawn = false;
        const std::int64_t inFrame = counted([&] { drawn = game.Draw(); });
        // The step that ends the game (its message) is not steady play.
        if (step >= kSteadyFrom && !form.Terminated()) {
            ++steadySteps;
            steadyFrames += drawn ? 1 : 0;
            stepAllocations += inStep;
            frameAllocations += inFrame;
            if ((inStep || inFrame) && firstAllocatingStep < 0) firstAllocatingStep = step;
        }
        ++step;
        return drawn;
    };
    runStep();
    const double firstFrameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double firstFrameCpu = common::ProcessCpuSeconds();

    const auto loopStart = Clock::now();
    long drawn = 0;
    std::vector<double> stepSeconds;  // each step with its drawing
    stepSeconds.reserve(static_cast<std::size_t>(std::min(maxFrames, 100000L)));
    while (step < maxFrames && !form.Terminated()) {
        const auto stepStart = Clock::now();
        drawn += runStep() ? 1 : 0;
        stepSeconds.push_back(std::chrono::duration<double>(Clock::now() - stepStart).count());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - loopStart).count();
    const double cpuSeconds = common::ProcessCpuSeconds() - firstFrameCpu;
    const double gameTime = form.GLCadencer1.CurrentTime();

    const glm::vec3 hero = form.DCPlayer->Position;
    std::printf("rolvane_bench: %ld steps (%.2f s of play), hero ended at (%.1f, %.1f); end: %s\n", step, gameTime,
                hero.x, hero.y, endMessage.empty() ? "frame limit" : endMessage.c_str());
    if (drawn == 0 || seconds <= 0.0) {
        std::fprintf(stderr, "rolvane_bench: no frames were drawn\n");
        return 1;
    }
    std::printf("rolvane_bench: time to first frame %.0f ms (%.0f ms CPU) (goal <= 1000 ms)\n",
                firstFrameSeconds * 1000.0, firstFrameCpu * 1000.0);
    std::printf("rolvane_bench: %.1f frames per second at 640x480 over %ld frames (goal >= 150)\n", drawn / seconds,
                drawn);
    std::printf(
        "rolvane_bench: %.2f ms wall and %.2f ms CPU (all threads) per frame; load average %s at start, %s "
        "at end\n",
        seconds * 1000.0 / static_cast<double>(drawn), cpuSeconds * 1000.0 / static_cast<double>(drawn),
        loadAtStart.c_str(), common::LoadAverage().c_str());
    const auto perEach = [](std::int64_t allocations, long count) {
        return count ? static_cast<double>(allocations) / static_cast<double>(count) : 0.0;
    };
    std::printf(
        "rolvane_bench: heap allocations from step %ld on: %.2f per step, %.2f per frame (%lld in %ld steps, "
        "%lld in %ld frames; goal 0)\n",
        kSteadyFrom, perEach(stepAllocations, steadySteps), perEach(frameAllocations, steadyFrames),
        static_cast<long long>(stepAllocations), steadySteps, static_cast<long long>(frameAllocations), steadyFrames);
    if (firstAllocatingStep >= 0)
        std::printf("rolvane_bench: the first step that allocated: %ld\n", firstAllocatingStep);
    const common::FrameTimeSpread spread = common::SpreadOf(stepSeconds);
    std::printf("rolvane_bench: frame time median %.2f ms, 99th percentile %.2f ms, longest %.2f ms\n",
                spread.median * 1000.0, spread.p99 * 1000.0, spread.longest * 1000.0);
    const common::FrameSpike spike = common::LongestSpikeOf(stepSeconds);
    std::printf("rolvane_bench: the frame that stands out most, %zu, took %.1f x its neighbours' median\n",
                spike.frame + 1, spike.ratio);
    // A run cut short by a fall (or Escape) measures a few seconds of
    // one corner of the level, not a game.
    const bool won = endMessage == rolvane::kWonText;
    if (form.Terminated() && (!won || gameTime < game.ScriptEnd())) {
        std::fprintf(stderr, "rolvane_bench: the game ended at %.2f s without the win (script's last key at %.2f s)\n",
                     gameTime, game.ScriptEnd());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script = ROLVANE_BENCH_SCRIPT;
    long frames = 100000;  // the win ends the run long before this
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--script" && i + 1 < argc) {
            script = argv[++i];
        } else if (arg == "--frames" && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: rolvane_bench [--script FILE] [--frames N]\n");
            return 2;
        }
    }
    try {
        return Bench(script, frames);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "rolvane_bench: %s\n", error.what());
        return 1;
    }
}
