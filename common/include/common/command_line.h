#pragma once
// The games' command line, written once: the opt-in flags for tests, demos
// and bug reports that every game takes, one table for parsing them and for
// --help, and each game's own flags added to the same table. A wrong command
// line ends the program with one message, the usage and exit code 2.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace common {

// The exit codes every game ends with (zeltiles adds its fatal read error's
// number for a file it cannot read).
inline constexpr int kExitPlayed = 0;       // played to the end, or --help / --version
inline constexpr int kExitStartFailed = 1;  // a start-up or data error
inline constexpr int kExitUsage = 2;        // a wrong command line

// A wrong command line; the message names the flag and what it wants.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The flags every game takes. Without any the game runs as it always did.
struct RunOptions {
    bool window = false;
    bool headless = false;
    std::optional<std::uint64_t> frames;  // at least 1
    std::optional<std::uint32_t> seed;
    std::string inputFile;
    std::string traceFile;
    std::set<std::uint64_t> screenshotAt;  // ticks or steps as the trace counts them
    std::string screenshotDir;             // given whenever screenshotAt is not empty
    std::string dataDir;                   // empty: the game looks for its folder (common::FindDataFolder)
    bool help = false;
    bool version = false;
};

// A flag only one game takes. apply gets the value (empty for a switch) and
// throws UsageError when it cannot use it.
struct GameFlag {
    std::string name;       // "--debug"
    std::string valueName;  // "S"; empty for a switch
    std::string meaning;    // one line for --help
    std::function<void(const std::string& value)> apply;
};

struct CommandLine {
    std::string program;          // "krellshot"
    std::uint64_t firstStep = 0;  // the number of the first tick or step in the trace
    std::string stepWord;         // "tick" or "step", for --help
    std::vector<GameFlag> gameFlags;
};

// Reads the arguments after the program name into options; game flags go
// through their apply. Throws UsageError.
void ParseCommandLine(const std::vector<std::string>& arguments, const CommandLine& line, RunOptions& options);

// "usage: PROGRAM [flags]" and one line per flag, the shared ones first.
std::string UsageText(const CommandLine& line);

// The start of a game's entry: parses argv into options. Returns the exit
// code when the program ends here: kExitPlayed after printing --help or
// --version on stdout, kExitUsage after printing "PROGRAM: message" and the
// usage on stderr. nullopt: go on and play.
std::optional<int> ReadCommandLine(int argc, const char* const* argv, const CommandLine& line, RunOptions& options);

// A value for a game flag: a number of seconds above 0 and at most 1
// (the 3D games' --fixed-step). Throws UsageError naming the flag.
double SecondsUpToOne(const std::string& flag, const std::string& text);

}  // namespace common
