/*
 * Turns the command line into a TRunOptions in one pass from left to right. Flags with a value
 * take the following argument, and numbers are checked as they are read. Every bad argument ends
 * in Usage, which throws the reason together with the usage text, so a caller gets complete
 * options or an exception.
 */
#include "Unit1_options.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace krellshot {
namespace {

[[noreturn]] void Usage(const std::string& why) { throw std::runtime_error(why + "\n" + RunOptionsUsage()); }

long long WholeNumber(const std::string& text, const std::string& flag) {
    std::size_t used = 0;
    // Starts at -1 so that empty text is refused: stoll throws, used is 0 and equals the empty
    // size, and only the negative value gives it away. For "12x" used is 2 against a size of 3.
    long long value = -1;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || value < 0) Usage(flag + " needs a whole number, not \"" + text + "\"");
    return value;
}

}  // namespace

const char* RunOptionsUsage() {
    return "usage: krellshot [--window] [--headless] [--frames N] [--seed N] [--fixed-step S]"
           " [--input FILE] [--trace FILE] [--screenshot-at LIST] [--screenshot-dir DIR]"
           " [--data DIR] [--help] [--version]";
}

TRunOptions ParseRunOptions(int argc, char** argv) {
    TRunOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Moves i past the value, so the loop does not read it again as a flag. The value is taken
        // as it stands, even if it begins with "--".
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) Usage(flag + " needs a value");
            return argv[++i];
        };
        // Parsing goes on after --help and --version, so a bad argument behind them still throws.
        if (flag == "--help")
            options.help = true;
        else if (flag == "--version")
            options.version = true;
        else if (flag == "--window")
            options.window = true;
        else if (flag == "--headless")
            options.headless = true;
        else if (flag == "--frames")
            options.frames = WholeNumber(next(), flag);
        else if (flag == "--seed")
            options.seed = static_cast<unsigned>(WholeNumber(next(), flag));
        else if (flag == "--fixed-step") {
            const std::string text = next();
            std::size_t used = 0;
            double seconds = 0;
            try {
                seconds = std::stod(text, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stod accepts "nan" and "inf", hence the finite test; empty text passes the length
            // test and is refused as 0.
            if (used != text.size() || !std::isfinite(seconds) || seconds <= 0 || seconds > 1)
                Usage("--fixed-step needs seconds in (0, 1], not \"" + text + "\"");
            options.fixedStep = seconds;
        } else if (flag == "--input")
            options.inputFile = next();
        else if (flag == "--trace")
            options.traceFile = next();
        else if (flag == "--screenshot-at") {
            // Empty items are skipped and the set drops repeats: "10,,20,10" gives 10 and 20. A
            // second --screenshot-at adds to the first, while other repeated values replace the
            // earlier one.
            std::istringstream list(next());
            std::string item;
            while (std::getline(list, item, ','))
                if (!item.empty()) options.screenshotAt.insert(WholeNumber(item, flag));
        } else if (flag == "--screenshot-dir")
            options.screenshotDir = next();
        else if (flag == "--data")
            options.dataDir = next();
        else
            Usage("unknown argument \"" + flag + "\"");
    }
    return options;
}

}  // namespace krellshot
