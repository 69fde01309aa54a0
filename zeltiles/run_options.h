#pragma once
// The opt-in flags for tests, demos and bug reports: the ones every game
// takes, and zeltiles' own --debug. Without flags the game runs full screen
// as it always did.
#include <string>
#include <vector>

#include "common/command_line.h"

struct RunOptions : common::RunOptions {
    bool debug = false;  // bitmap-loading debug texts on stderr
};

// The command line with zeltiles' own flags, filling options.
common::CommandLine RunCommandLine(RunOptions& options);

// Throws common::UsageError for a wrong command line.
RunOptions ParseRunOptions(const std::vector<std::string>& arguments);
