#pragma once
// Command-line options for tests, demos and bug reports: the ones every game
// takes, and krellshot's own --fixed-step.
#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"

namespace krellshot {

struct TRunOptions : common::RunOptions {
    std::optional<double> fixedStep;
    std::string configFile;  // chosen at start-up from the data folder, not a flag
};

// The command line with krellshot's own flags, filling options.
common::CommandLine RunCommandLine(TRunOptions& options);

// Throws common::UsageError for a wrong command line.
TRunOptions ParseRunOptions(const std::vector<std::string>& arguments);

}  // namespace krellshot
