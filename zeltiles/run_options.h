#pragma once
// The opt-in flags for tests, demos and bug reports. Without flags the game
// runs full screen as it always did.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RunOptions {
    bool window = false;
    bool headless = false;
    bool debug = false;
    std::optional<std::uint64_t> frames;
    std::optional<std::uint32_t> seed;
    std::string inputFile;
    std::string traceFile;
    std::vector<std::uint64_t> screenshotTicks;
    std::string screenshotDir;
    std::string dataDir;  // empty: the game looks for its folder (common::FindDataFolder)
    bool help = false;
    bool version = false;
};

// On failure returns false with a message in error.
bool ParseRunOptions(const std::vector<std::string>& arguments, RunOptions& options, std::string& error);

const char* RunOptionsUsage();
