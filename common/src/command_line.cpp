/*
 * Turns a game's arguments into RunOptions and writes its help text. One table of shared flags
 * serves both jobs, joined by the flags the game lists in its CommandLine, so a row added there is
 * both parsed and shown in the help. ReadCommandLine is the outer call: it runs ParseCommandLine,
 * where a mistake is thrown as UsageError, and turns that into a message and an exit code.
 * SecondsUpToOne stands apart, as a checker for a flag's value that refuses in the same way.
 */
#include "common/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/project_version.h"
#include "common/float_chars.h"

namespace common {
namespace {

// The message quotes the value as typed, for example: --seed wants a number from 0 to 4294967295,
// not "-1".
[[noreturn]] void Refuse(const std::string& flag, const std::string& wanted, const std::string& value) {
    throw UsageError(flag + " wants " + wanted + ", not \"" + value + "\"");
}

// Digits only: no sign, no blanks, no empty text, nothing above Number's range.
template <typename Number>
std::optional<Number> WholeNumber(const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    const auto [last, problem] = std::from_chars(text.data(), end, value);
    // Both tests are needed: 4294967296 is out of range for a 32-bit Number, while 12x converts to
    // 12 and stops before the end.
    if (problem != std::errc() || last != end) return std::nullopt;
    return value;
}

// A list like 1,50,99: every item a number of at least first, none empty.
std::set<std::uint64_t> StepList(const std::string& flag, const std::string& text, const CommandLine& line) {
    const std::string wanted =
        line.stepWord + "s like 1,100 (each " + std::to_string(line.firstStep) + " or more, no empty item)";
    std::set<std::uint64_t> steps;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const auto step =
            WholeNumber<std::uint64_t>(text.substr(start, comma == std::string::npos ? comma : comma - start));
        // An empty item fails here: 1,,5 has one in the middle, and a comma at the end of the list
        // leaves an empty last one.
        if (!step || *step < line.firstStep) Refuse(flag, wanted, text);
        // The set sorts the steps and drops repeats, so 50,1,50 gives 1 and 50.
        steps.insert(*step);
        if (comma == std::string::npos) return steps;
        start = comma + 1;
    }
}

// One flag every game takes: its name, its value's name (empty for a
// switch), its meaning for --help and what it does.
struct SharedFlag {
    const char* name;
    const char* valueName;
    const char* meaning;
    void (*apply)(RunOptions& options, const std::string& value, const CommandLine& line);
};

const SharedFlag kSharedFlags[] = {
    {"--window", "", "a window instead of full screen",
     [](RunOptions& o, const std::string&, const CommandLine&) { o.window = true; }},
    {"--headless", "", "no window and no audio device; as fast as it can",
     [](RunOptions& o, const std::string&, const CommandLine&) { o.headless = true; }},
    {"--frames", "N", "stop after N ticks or steps",
     [](RunOptions& o, const std::string& value, const CommandLine& line) {
         const auto frames = WholeNumber<std::uint64_t>(value);
         if (!frames || *frames == 0) Refuse("--frames", "a count of " + line.stepWord + "s of 1 or more", value);
         o.frames = frames;
     }},
    {"--seed", "N", "seed the random generator with N (0 to 4294967295)",
     [](RunOptions& o, const std::string& value, const CommandLine&) {
         o.seed = WholeNumber<std::uint32_t>(value);
         // 0 is a valid seed, so the test is whether a number was read and not whether it is zero.
         if (!o.seed) Refuse("--seed", "a number from 0 to 4294967295", value);
     }},
    {"--input", "FILE", "scripted input",
     [](RunOptions& o, const std::string& value, const CommandLine&) { o.inputFile = value; }},
    {"--trace", "FILE", "one JSON line of game state per tick or step",
     [](RunOptions& o, const std::string& value, const CommandLine&) { o.traceFile = value; }},
    {"--screenshot-at", "LIST", "PNG pictures after the listed ticks or steps (with --screenshot-dir)",
     [](RunOptions& o, const std::string& value, const CommandLine& line) {
         o.screenshotAt = StepList("--screenshot-at", value, line);
     }},
    {"--screenshot-dir", "DIR", "the folder the pictures go to",
     [](RunOptions& o, const std::string& value, const CommandLine&) { o.screenshotDir = value; }},
    {"--data", "DIR", "read the game's files from DIR",
     [](RunOptions& o, const std::string& value, const CommandLine&) { o.dataDir = value; }},
    {"--version", "", "print the version and exit",
     [](RunOptions& o, const std::string&, const CommandLine&) { o.version = true; }},
    {"--help", "", "print the flags and exit",
     [](RunOptions& o, const std::string&, const CommandLine&) { o.help = true; }},
};

// A shared flag's meaning in the game's words: "ticks or steps" becomes
// the game's own.
std::string InGamesWords(std::string meaning, const std::string& stepWord) {
    // With the step word tick, "stop after N ticks or steps" becomes "stop after N ticks"; a
    // meaning with neither phrase comes back unchanged.
    const std::string plural = "ticks or steps", single = "tick or step";
    if (const std::size_t at = meaning.find(plural); at != std::string::npos)
        meaning.replace(at, plural.size(), stepWord + "s");
    else if (const std::size_t one = meaning.find(single); one != std::string::npos)
        meaning.replace(one, single.size(), stepWord);
    return meaning;
}

std::string FlagWithValue(const std::string& name, const std::string& valueName) {
    return valueName.empty() ? name : name + " " + valueName;
}

}  // namespace

void ParseCommandLine(const std::vector<std::string>& arguments, const CommandLine& line, RunOptions& options) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        // Moves i on to the value, so the loop does not read it as a flag. The next argument is
        // taken whatever it looks like, even one starting with --; a switch leaves i alone.
        auto value = [&](const std::string& valueName) -> std::string {
            if (valueName.empty()) return {};
            if (i + 1 >= arguments.size()) throw UsageError(flag + " needs a value (" + valueName + ")");
            return arguments[++i];
        };
        bool known = false;
        for (const SharedFlag& shared : kSharedFlags) {
            if (flag != shared.name) continue;
            shared.apply(options, value(shared.valueName), line);
            known = true;
            break;
        }
        // known is already set when a shared flag matched, so a game's flag of the same name is
        // never applied.
        for (const GameFlag& own : line.gameFlags) {
            if (known || flag != own.name) continue;
            own.apply(value(own.valueName));
            known = true;
        }
        if (!known) throw UsageError("unknown flag \"" + flag + "\"");
    }
    // Checked after the loop, so the two flags may come in either order. A folder without a list
    // is accepted.
    if (!options.screenshotAt.empty() && options.screenshotDir.empty())
        throw UsageError("--screenshot-at needs --screenshot-dir");
}

std::string UsageText(const CommandLine& line) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const SharedFlag& shared : kSharedFlags)
        rows.emplace_back(FlagWithValue(shared.name, shared.valueName), InGamesWords(shared.meaning, line.stepWord));
    for (const GameFlag& own : line.gameFlags) rows.emplace_back(FlagWithValue(own.name, own.valueName), own.meaning);
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    std::string text = "usage: " + line.program + " [flags]\n";
    // width is the longest flag column, so at least 2 blanks follow each flag: with a longest of
    // 20, --help (6) gets 16 before its meaning.
    for (const auto& [flag, meaning] : rows)
        text += "  " + flag + std::string(width + 2 - flag.size(), ' ') + meaning + "\n";
    return text;
}

// An exit code tells the caller to stop, nullopt to go on and play. argc must be at least 1, since
// the program name is skipped.
std::optional<int> ReadCommandLine(int argc, const char* const* argv, const CommandLine& line, RunOptions& options) {
    try {
        ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, options);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "%s: %s\n%s", line.program.c_str(), error.what(), UsageText(line).c_str());
        return kExitUsage;
    }
    // Reached only when the whole line parsed, so --help beside an unknown flag is still a usage
    // error. Help wins over --version.
    if (options.help) {
        std::fputs(UsageText(line).c_str(), stdout);
        return kExitPlayed;
    }
    if (options.version) {
        std::printf("%s %s\n", line.program.c_str(), kProjectVersion);
        return kExitPlayed;
    }
    return std::nullopt;
}

double SecondsUpToOne(const std::string& flag, const std::string& text) {
    double seconds = 0;
    const char* end = text.data() + text.size();
    const auto [last, problem] = FloatFromChars(text.data(), end, seconds);
    // NaN is caught by neither comparison, so isfinite has to refuse it. 0.05 and 1 are accepted;
    // 0, 1.5 and 0.5s are not.
    if (text.empty() || problem != std::errc() || last != end || !std::isfinite(seconds) || seconds <= 0 || seconds > 1)
        Refuse(flag, "seconds above 0 and at most 1", text);
    return seconds;
}

}  // namespace common
