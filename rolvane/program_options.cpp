/*
 * Reads the command line into TProgramOptions and derives the loop's pace from it.
 */
#include "program_options.h"

namespace rolvane {

// The flag's handler keeps a reference to options, which must outlive the returned CommandLine.
common::CommandLine ProgramCommandLine(TProgramOptions& options) {
    // The trace counts steps from 0.
    return {"rolvane",
            0,
            "step",
            {{"--fixed-step", "S", "replays: cadencer steps of S seconds (above 0, at most 1)",
              [&options](const std::string& value) {
                  options.FixedStep = common::SecondsUpToOne("--fixed-step", value);
              }}}};
}

TProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments) {
    TProgramOptions options;
    common::ParseCommandLine(arguments, ProgramCommandLine(options), options);
    return options;
}

TLoopPace LoopPaceFor(const TProgramOptions& options) {
    // A given step wins over headless: 0.05 yields {false, 0.05}.
    if (options.FixedStep) return {false, *options.FixedStep};
    return {!options.headless, kGameStep};
}

}  // namespace rolvane
