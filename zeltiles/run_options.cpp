#include "run_options.h"

#include <charconv>

namespace {

template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [last, problem] = std::from_chars(text.data(), end, value);
    return !text.empty() && problem == std::errc() && last == end;
}

bool ParseTickList(const std::string& text, std::vector<std::uint64_t>& ticks) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::uint64_t tick = 0;
        if (!ParseNumber(item, tick) || tick == 0) return false;
        ticks.push_back(tick);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !ticks.empty();
}

}  // namespace

const char* RunOptionsUsage() {
    return "usage: zeltiles [--window] [--headless] [--frames N] [--seed N] [--input FILE] [--trace FILE]\n"
           "                [--screenshot-at T1,T2,... --screenshot-dir DIR] [--data DIR] [--debug]\n"
           "                [--help] [--version]\n";
}

bool ParseRunOptions(const std::vector<std::string>& arguments, RunOptions& options, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        auto nextValue = [&](std::string& value) {
            if (i + 1 >= arguments.size()) {
                error = flag + " needs a value";
                return false;
            }
            value = arguments[++i];
            return true;
        };
        std::string value;
        if (flag == "--help") {
            options.help = true;
        } else if (flag == "--version") {
            options.version = true;
        } else if (flag == "--window") {
            options.window = true;
        } else if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--debug") {
            options.debug = true;
        } else if (flag == "--frames") {
            std::uint64_t frames = 0;
            if (!nextValue(value)) return false;
            if (!ParseNumber(value, frames) || frames == 0) {
                error = "--frames wants a tick count of 1 or more, not \"" + value + "\"";
                return false;
            }
            options.frames = frames;
        } else if (flag == "--seed") {
            std::uint32_t seed = 0;
            if (!nextValue(value)) return false;
            if (!ParseNumber(value, seed)) {
                error = "--seed wants a number from 0 to 4294967295, not \"" + value + "\"";
                return false;
            }
            options.seed = seed;
        } else if (flag == "--input") {
            if (!nextValue(options.inputFile)) return false;
        } else if (flag == "--trace") {
            if (!nextValue(options.traceFile)) return false;
        } else if (flag == "--screenshot-at") {
            if (!nextValue(value)) return false;
            if (!ParseTickList(value, options.screenshotTicks)) {
                error = "--screenshot-at wants ticks like 1,100 (each 1 or more), not \"" + value + "\"";
                return false;
            }
        } else if (flag == "--screenshot-dir") {
            if (!nextValue(options.screenshotDir)) return false;
        } else if (flag == "--data") {
            if (!nextValue(options.dataDir)) return false;
        } else {
            error = "unknown argument \"" + flag + "\"";
            return false;
        }
    }
    if (!options.screenshotTicks.empty() && options.screenshotDir.empty()) {
        error = "--screenshot-at needs --screenshot-dir";
        return false;
    }
    return true;
}
