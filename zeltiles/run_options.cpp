/*
 * Adds the game's own --debug flag to the shared command-line parser.
 */
#include "run_options.h"

// The flag's handler captures options by reference, so options must outlive the returned command
// line.
common::CommandLine RunCommandLine(RunOptions& options) {
    // The trace counts ticks from 1.
    return {
        "zeltiles", 1, "tick", {{"--debug", "", "bitmap-loading debug texts on stderr", [&options](const std::string&) {
                                     options.debug = true;
                                 }}}};
}

RunOptions ParseRunOptions(const std::vector<std::string>& arguments) {
    RunOptions options;
    common::ParseCommandLine(arguments, RunCommandLine(options), options);
    return options;
}
