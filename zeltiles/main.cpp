// zeltiles: the platformer's program entry.
#include <cstdio>
#include <string>
#include <vector>

#include "Core_Graphic.h"
#include "common/project_version.h"
#include "Core_Input.h"
#include "Core_Sound.h"
#include "GameMain.h"
#include "defs.h"
#include "fatal_error.h"
#include "platform/window.h"
#include "run_options.h"

namespace {

// Releases the devices in their shutdown order, however the run ended.
struct ModuleShutdown {
    ~ModuleShutdown() { ReleaseModules(); }
};

}  // namespace

int main(int argc, char** argv) {
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "zeltiles: %s\n%s", error.c_str(), RunOptionsUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(RunOptionsUsage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("zeltiles %s\n", common::kProjectVersion);
        return 0;
    }
    if (!platform::InitPlatform(platform::PlatformOptions{options.headless, options.window})) return 1;
    ModuleShutdown shutdown;
    // Start-up (and a file read later) throws; these are its only catches: the message, then its exit code.
    try {
        GameMain(options);
    } catch (const RunSetupError& error) {
        std::fprintf(stderr, "zeltiles: %s\n", error.what());
        return RunSetupFailed;
    } catch (const FatalReadError& fatal) {
        return ReportFatalReadError(fatal);
    }
    // The quit path ends with 0 whatever the loop returned.
    return 0;
}
