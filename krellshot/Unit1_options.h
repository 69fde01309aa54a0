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
};

// Throws std::runtime_error with a usage message on a bad argument.
TRunOptions ParseRunOptions(int argc, char** argv);

}  // namespace krellshot
