/*
 * Binds krellshot's own --fixed-step flag to the shared command-line parser, which fills one
 * TRunOptions with both kinds of option.
 */
#include "run_options.h"

namespace krellshot {

// The flag's handler holds a reference to options, which must therefore outlive the returned
// command line.
common::CommandLine RunCommandLine(TRunOptions& options) {
    // The trace counts steps from 0.
    return {"krellshot",
            0,
            "step",
            {{"--fixed-step", "S", "replays: cadencer steps of S seconds (above 0, at most 1)",
              [&options](const std::string& value) {
                  options.fixedStep = common::SecondsUpToOne("--fixed-step", value);
              }}}};
}

TRunOptions ParseRunOptions(const std::vector<std::string>& arguments) {
    TRunOptions options;
    common::ParseCommandLine(arguments, RunCommandLine(options), options);
    return options;
}

}  // namespace krellshot
