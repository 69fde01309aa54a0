#pragma once
// The program: start-up with its error box, the game loop until the view
// closes, and the replay, trace and screenshot options.
#include <chrono>

namespace krellshot {

// What a benchmark wants to know of one run. The first frame is waited for
// (its pixels are read back) so its time includes the drawing.
struct TRunTimings {
    std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
    double firstFrameSeconds = 0.0;  // from launched to the first frame on screen
    long long laterFrames = 0;       // frames drawn after the first
    double laterSeconds = 0.0;       // the time they took, the last one finished
};

int RunKrellshot(int argc, char** argv, TRunTimings* timings = nullptr);

}  // namespace krellshot
