#pragma once
// The program: start-up and play inside one catch with its error box, the
// game loop until the view closes, and the replay, trace and screenshot
// options.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "scene/core/paced_loop.h"

namespace krellshot {

// Game time per step in play: the step the scripted course and the replays
// are tuned on. In a window the loop takes as many of these steps as the real
// time since the last loop holds, so the pace is the same at any frame rate.
inline constexpr double kPlayStep = 1.0 / 60.0;

// What a benchmark wants to know of one run. The first frame is waited for
// (its pixels are read back) so its time includes the drawing.
struct TRunTimings {
    std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
    double firstFrameSeconds = 0.0;            // from launched to the first frame on screen
    long long laterFrames = 0;                 // frames drawn after the first
    double laterSeconds = 0.0;                 // the time they took, the last one finished
    std::vector<double> laterFrameSeconds;     // each later frame: its steps and its drawing
    std::vector<double> laterFrameCpuSeconds;  // the same in CPU time of every thread
    std::vector<long long> texturesUploaded;   // after each step, the textures sent to the card so far

    // A program that counts heap allocations sets this to its counter
    // (common::CountAllocationsIn): from step steadyFrom on, the game's steps
    // (cadencer, timers) and its drawn frames are counted apart. The scripted
    // input, the trace and the screenshots are the run's, not the game's, and
    // are not counted.
    std::int64_t (*allocationsIn)(void (*work)(void* context), void* context) = nullptr;
    long long steadyFrom = 0;
    long long steadySteps = 0;
    long long steadyFrames = 0;
    std::int64_t stepAllocations = 0;
    std::int64_t frameAllocations = 0;
    long long firstAllocatingStep = -1;  // the first steady step that allocated in its step or frame
};

// What a test puts in place of the real clock and display. A run given
// these is paced by them even headless.
struct TLoopHooks {
    scene::TLoopClock Clock;
    scene::TDisplayPace Display;
    // Told of every picture of play drawn between steps: the steps taken so
    // far and where the player's model was drawn (tests follow the blend).
    std::function<void(long long steps, const glm::vec3& playerDrawn)> FrameDrawn;
    // Told of every step when it ends, with its number (a test may throw
    // here: a fault in play).
    std::function<void(long long step)> StepEnded;
};

int RunKrellshot(int argc, char** argv, TRunTimings* timings = nullptr, const TLoopHooks* hooks = nullptr);

// The program driven one frame at a time from outside (a web page's frame
// callback) rather than by its own loop: Start reads the command line and
// starts the game, Frame runs one frame of the same paced loop, and once
// Frame is false ExitCode is the program's.
class TKrellshotSession {
public:
    TKrellshotSession();
    ~TKrellshotSession();
    TKrellshotSession(const TKrellshotSession&) = delete;
    TKrellshotSession& operator=(const TKrellshotSession&) = delete;

    // Nothing when the game is playing, else the exit code it ended with
    // (a wrong command line, --help, a failure at start-up).
    std::optional<int> Start(int argc, char** argv, const scene::TDisplayPace& display);
    bool Frame();
    int ExitCode() const;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

}  // namespace krellshot
