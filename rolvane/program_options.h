#pragma once
// The opt-in flags for tests, demos and bug reports: the ones every game
// takes, and rolvane's own --fixed-step.
#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"

namespace rolvane {

struct TProgramOptions : common::RunOptions {
    std::optional<double> FixedStep;
};

// The command line with rolvane's own flags, filling options.
common::CommandLine ProgramCommandLine(TProgramOptions& options);

// Throws common::UsageError for a wrong command line.
TProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments);

// How the loop cuts time into cadencer steps. Play takes fixed steps of game
// time, as many as the real clock holds, and draws between them at the
// display's rate; replays (--fixed-step) and headless runs take one step and
// its picture per frame as fast as they can.
struct TLoopPace {
    bool Paced = false;
    double Step = 0.0;  // game seconds per step
};
inline constexpr double kGameStep = 0.02;
TLoopPace LoopPaceFor(const TProgramOptions& options);

}  // namespace rolvane
