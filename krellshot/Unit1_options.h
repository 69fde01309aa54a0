#pragma once
// Command-line options for tests, demos and bug reports.
#include <optional>
#include <set>
#include <string>

namespace krellshot {

struct TRunOptions {
    bool window = false;
    bool headless = false;
    std::optional<long long> frames;
    std::optional<unsigned> seed;
    std::optional<double> fixedStep;
    std::string inputFile;
    std::string traceFile;
    std::set<long long> screenshotAt;
    std::string screenshotDir = ".";
    std::string dataDir;
    bool help = false;
    bool version = false;
    std::string configFile;  // chosen at start-up from the data folder, not a flag
};

// The flags, for --help and for a bad argument.
const char* RunOptionsUsage();

// Throws std::runtime_error with a usage message on a bad argument.
TRunOptions ParseRunOptions(int argc, char** argv);

}  // namespace krellshot
