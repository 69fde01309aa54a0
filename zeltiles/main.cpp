// zeltiles: the platformer's program entry.
#include <cstdio>
#include <string>
#include <vector>

#include "Core_Graphic.h"
#include "Core_Input.h"
#include "Core_Sound.h"
#include "GameMain.h"
#include "defs.h"
#include "fatal_error.h"
#include "platform/window.h"
#include "platform_sdl/program_entry.h"
#include "run_options.h"

namespace {

// Releases the devices in their shutdown order, however the run ended.
struct ModuleShutdown {
    ~ModuleShutdown() { ReleaseModules(); }
};

int RunZeltiles(int argc, char** argv) {
    RunOptions options;
    if (const auto end = common::ReadCommandLine(argc, argv, RunCommandLine(options), options)) return *end;
    // Outside the catch: the fatal read error's box needs the window.
    ModuleShutdown shutdown;
    // Start-up (and a file read later) throws; this is the one catch: the
    // message, then its exit code.
    try {
        platform::InitPlatform(platform::PlatformOptions{options.headless, options.window});
        GameMain(options);
    } catch (const FatalReadError& fatal) {
        return ReportFatalReadError(fatal);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeltiles: %s\n", error.what());
        return common::kExitStartFailed;
    }
    // The quit path ends with 0 whatever the loop returned.
    return common::kExitPlayed;
}

}  // namespace

int main(int argc, char** argv) {
    platform_sdl::TProgramEntry entry(argc, argv, "zeltiles");
    return entry.Finish(RunZeltiles(entry.Count(), entry.Values()));
}
