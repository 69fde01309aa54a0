/*
 * Plays the recorded run inside the test process by handing fixed options and the caller's tick
 * handlers to GameMain. A handler can pass its work through AllocationsFromTick to leave the
 * warm-up ticks uncounted.
 */
#include "headless_playthrough.h"

#include "common/allocation_count.h"
#include "platform/window.h"

namespace playtest {

namespace {

// Releases what the run made, however it ends.
struct TRunRelease {
    ~TRunRelease() {
        ResetTickHandlers();
        ReleaseModules();
    }
};

}  // namespace

void PlayRecordedPlaythrough(std::uint64_t ticks, const TickHandlers& handlers, const std::string& distDir,
                             const std::string& keysFile) {
    RunOptions options;
    options.headless = true;
    options.frames = ticks;
    options.seed = 5;  // the seed the playthrough was recorded with
    options.inputFile = keysFile;
    options.dataDir = distDir;
    platform::InitPlatform(platform::PlatformOptions{true, false});
    // Declared after InitPlatform, so a failed start releases nothing, while a throw from
    // SetTickHandlers or GameMain still does.
    const TRunRelease release;
    SetTickHandlers(handlers);
    GameMain(options);
}

std::int64_t AllocationsFromTick(std::uint64_t from, void (*work)()) {
    // Tick from itself is already counted.
    if (TickNumber() >= from) return common::AllocationsIn(work);
    work();
    return 0;
}

}  // namespace playtest
