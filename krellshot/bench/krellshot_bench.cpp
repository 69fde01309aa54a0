// Frames per second of the shooter at 800 × 600 with the default config
// (Shadows 1, Lighting 2, Quality 1), drawn offscreen over the scripted
// course (running, jumping, shooting two bots), and the time from start to
// the first frame. Goals: at least 100 frames per second, first frame
// within 1.5 s. CPU time of all threads is printed too: on a shared
// machine it says more than the wall clock.
#include <cstdio>
#include <string>
#include <vector>

#include "Unit1_run.h"
#include "common/bench_measures.h"

int main(int argc, char** argv) {
    krellshot::TRunTimings timings;
    const std::string frames = argc > 1 ? argv[1] : "1140";
    std::vector<std::string> arguments = {argv[0], "--headless", "--fixed-step", "0.0166667", "--frames", frames,
                                          "--input", KRELLSHOT_COURSE, "--data", KRELLSHOT_GAME_DIR};
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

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
    return 0;
}
