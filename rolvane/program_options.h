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
};

// Throws std::runtime_error with a message naming the bad flag.
TProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments);

}  // namespace rolvane
