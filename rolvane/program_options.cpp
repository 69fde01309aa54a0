#include "program_options.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace rolvane {

namespace {

template <typename T>
T Number(const std::string& flag, const std::string& text) {
    T value{};
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || rest != text.data() + text.size())
        throw std::runtime_error(flag + ": not a number: \"" + text + "\"");
    return value;
}

}  // namespace

const char* ProgramOptionsUsage() {
    return "usage: rolvane [--window] [--headless] [--frames N] [--seed N] [--fixed-step S] [--input FILE]\n"
           "               [--trace FILE] [--screenshot-at S1,S2,... --screenshot-dir DIR] [--data DIR]\n"
           "               [--help] [--version]\n";
}

TProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments) {
    TProgramOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        auto next = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw std::runtime_error(flag + " needs a value");
            return arguments[++i];
        };
        if (flag == "--help") {
            options.Help = true;
        } else if (flag == "--version") {
            options.Version = true;
        } else if (flag == "--window") {
            options.Window = true;
        } else if (flag == "--headless") {
            options.Headless = true;
        } else if (flag == "--frames") {
            options.Frames = Number<std::int64_t>(flag, next());
            if (*options.Frames < 0) throw std::runtime_error("--frames must not be negative");
        } else if (flag == "--seed") {
            options.Seed = Number<std::uint32_t>(flag, next());
        } else if (flag == "--fixed-step") {
            options.FixedStep = Number<double>(flag, next());
            if (!std::isfinite(*options.FixedStep) || *options.FixedStep <= 0.0 || *options.FixedStep > 1.0)
                throw std::runtime_error("--fixed-step must be a number of seconds above 0 and at most 1");
        } else if (flag == "--input") {
            options.InputFile = next();
        } else if (flag == "--trace") {
            options.TraceFile = next();
        } else if (flag == "--screenshot-at") {
            const std::string& list = next();
            std::size_t start = 0;
            while (start <= list.size()) {
                const std::size_t comma = std::min(list.find(',', start), list.size());
                options.ScreenshotAt.insert(Number<std::int64_t>(flag, list.substr(start, comma - start)));
                start = comma + 1;
            }
        } else if (flag == "--screenshot-dir") {
            options.ScreenshotDir = next();
        } else if (flag == "--data") {
            options.DataDir = next();
        } else {
            throw std::runtime_error("unknown flag \"" + flag + "\"");
        }
    }
    if (!options.ScreenshotAt.empty() && options.ScreenshotDir.empty())
        throw std::runtime_error("--screenshot-at needs --screenshot-dir");
    return options;
}

TLoopPace LoopPaceFor(const TProgramOptions& options) {
    if (options.FixedStep) return {false, *options.FixedStep};
    return {!options.Headless, kGameStep};
}

}  // namespace rolvane
