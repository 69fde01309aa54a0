// Frames per second of the shooter at 800 × 600 with the default config
// (Shadows 1, Lighting 2, Quality 1), drawn offscreen over the scripted
// course (the whole level: running, jumping, killing every bot), and the
// time from start to the first frame. Goals: at least 100 frames per
// second, first frame within 1.5 s, no frame longer than twice the median
// (an explosion, a bullet's smoke or a dying bot must not make its step
// hitch). CPU time of all threads is printed too: on a shared machine it
// says more than the wall clock. Heap allocations of the game's own code
// (operator new on the game's thread; the GL driver's mallocs are not seen)
// are counted from step 120 on, steps and drawn frames apart. Goal: none.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Unit1_run.h"
#include "common/allocation_count.h"
#include "common/bench_measures.h"

namespace {

// Median, 99th percentile and longest of the frames' times, and the frames
// over twice the median (one step per frame: frame i + 1 is step i + 1).
void PrintSpread(const char* measure, const std::vector<double>& seconds) {
    const common::FrameTimeSpread spread = common::SpreadOf(seconds);
    const auto worst = std::max_element(seconds.begin(), seconds.end());
    std::printf(
        "frame %s: median %.2f ms, 99th percentile %.2f ms, longest %.2f ms at step %lld"
        " (goal: longest <= 2 x median)\n",
        measure, spread.median * 1000.0, spread.p99 * 1000.0, spread.longest * 1000.0,
        static_cast<long long>(worst - seconds.begin()) + 1);
    std::string first;
    int count = 0;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        if (seconds[i] <= 2.0 * spread.median) continue;
        if (++count > 12) continue;
        first += ' ';
        first += std::to_string(i + 1);
    }
    std::printf("  %d frames over twice the median%s%s\n", count, count ? ", at steps" : "", first.c_str());
    // Sets a hitch (one step that loads or builds something) apart from a
    // run of steps that draw something big, such as smoke close to the eye.
    const common::FrameSpike spike = common::LongestSpikeOf(seconds);
    std::printf("  the step that stands out most, %zu, took %.1f x the median of the 8 steps around it\n",
                spike.frame + 1, spike.ratio);
}

}  // namespace

int main(int argc, char** argv) {
    krellshot::TRunTimings timings;
    // The course ends the game with Escape; the frame count only bounds it.
    const std::string frames = argc > 1 ? argv[1] : "3300";
    // The step the course's tests replay it with, so the same bots die.
    std::vector<std::string> arguments = {
        argv[0],   "--headless",     "--fixed-step", "0.016666666666666666", "--frames", frames,
        "--input", KRELLSHOT_COURSE, "--data",       KRELLSHOT_GAME_DIR};
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    // Start-up and the first two seconds of play (first shots, first
    // effects) may allocate; the rest of the course must not.
    timings.allocationsIn = &common::CountAllocationsIn;
    timings.steadyFrom = 120;
    const int status = krellshot::RunKrellshot(static_cast<int>(arguments.size()), pointers.data(), &timings);
    if (status != 0 || timings.laterFrames == 0) {
        std::fprintf(stderr, "krellshot_bench: the run failed (exit %d)\n", status);
        return 1;
    }
    const double cpu = common::ProcessCpuSeconds();
    std::printf("time to first frame: %.3f s (goal <= 1.5 s)\n", timings.firstFrameSeconds);
    std::printf("frames per second at 800x600: %.1f over %lld frames (goal >= 100)\n",
                static_cast<double>(timings.laterFrames) / timings.laterSeconds, timings.laterFrames);
    std::printf("%.2f ms wall per frame; %.1f s CPU in all threads for the whole run; load average %s\n",
                timings.laterSeconds * 1000.0 / static_cast<double>(timings.laterFrames), cpu,
                common::LoadAverage().c_str());
    const auto perEach = [](std::int64_t allocations, long long count) {
        return count ? static_cast<double>(allocations) / static_cast<double>(count) : 0.0;
    };
    std::printf(
        "heap allocations from step %lld on: %.2f per step, %.2f per frame (%lld in %lld steps, %lld in %lld "
        "frames; goal 0)\n",
        timings.steadyFrom, perEach(timings.stepAllocations, timings.steadySteps),
        perEach(timings.frameAllocations, timings.steadyFrames), static_cast<long long>(timings.stepAllocations),
        timings.steadySteps, static_cast<long long>(timings.frameAllocations), timings.steadyFrames);
    if (timings.firstAllocatingStep >= 0)
        std::printf("  the first step that allocated: %lld\n", timings.firstAllocatingStep);
    PrintSpread("time", timings.laterFrameSeconds);
    // CPU time is what a frame itself cost, whatever else the machine runs.
    PrintSpread("CPU time (all threads)", timings.laterFrameCpuSeconds);
    return 0;
}
