#pragma once
// The opt-in flags for tests, demos and bug reports.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rolvane {

struct TProgramOptions {
    bool Window = false;  // the game is windowed anyway
    bool Headless = false;
    std::optional<std::int64_t> Frames;
    std::optional<std::uint32_t> Seed;
    std::optional<double> FixedStep;
    std::string InputFile;
    std::string TraceFile;
    std::set<std::int64_t> ScreenshotAt;
    std::string ScreenshotDir;
    std::string DataDir;
    bool Help = false;
    bool Version = false;
};

// The flags, one per line, for --help and for a bad flag.
const char* ProgramOptionsUsage();

// Throws std::runtime_error with a message naming the bad flag.
TProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments);

// How the loop cuts time into cadencer steps. Play takes fixed steps of game
// time, as many as the real clock holds, and draws once per loop; replays
// (--fixed-step) and headless runs take one step per loop as fast as they can.
struct TLoopPace {
    bool Paced = false;
    double Step = 0.0;  // game seconds per step
};
inline constexpr double kGameStep = 0.02;
// Catch-up after a slow loop: up to half a second of game time, so a slow
// frame (a loaded machine, a sanitizer build) loses none, while a long stall
// is dropped rather than played at once.
inline constexpr int kMaxStepsPerLoop = 25;

TLoopPace LoopPaceFor(const TProgramOptions& options);

}  // namespace rolvane
