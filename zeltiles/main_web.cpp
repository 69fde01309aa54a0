// zeltiles in a web page: the program entry starts the game and returns;
// the browser then calls one frame at a time, and each frame hands the
// messages due to the game (at most one tick: the timer never queues more),
// so the page never waits inside the game. The end of the game, however it
// comes, releases the devices and is told to the page.
#include <emscripten.h>

#include <cstdio>
#include <memory>

#include "GameMain.h"
#include "fatal_error.h"
#include "platform/window.h"
#include "platform_sdl/web_page.h"
#include "run_options.h"

namespace {

struct WebRun {
    RunOptions options;
    std::unique_ptr<GameSession> session;
};

WebRun& Run() {
    static WebRun run;
    return run;
}

void End(int exitCode) {
    emscripten_cancel_main_loop();
    Run().session.reset();
    ReleaseModules();
    platform_sdl::ReportGameEnded(exitCode);
}

int Failed(const std::exception& error) {
    std::fprintf(stderr, "zeltiles: %s\n", error.what());
    platform_sdl::ShowPageMessage("Zelvoran", error.what());
    return common::kExitStartFailed;
}

void Frame() {
    try {
        platform::Message message;
        while (platform::PeekMessage(message)) {
            if (!Run().session->Handle(message)) return End(common::kExitPlayed);
            // Every tick draws and presents its picture.
            if (message.kind == platform::MessageKind::Timer) platform_sdl::ReportPictureShown();
        }
    } catch (const FatalReadError& fatal) {
        End(ReportFatalReadError(fatal));
    } catch (const std::exception& error) {
        End(Failed(error));
    }
}

}  // namespace

int main(int argc, char** argv) {
    WebRun& run = Run();
    if (const auto end = common::ReadCommandLine(argc, argv, RunCommandLine(run.options), run.options)) {
        platform_sdl::ReportGameEnded(*end);
        return *end;
    }
    try {
        platform::InitPlatform(platform::PlatformOptions{run.options.headless, run.options.window});
        run.session = std::make_unique<GameSession>(run.options);
        if (!run.session->Start()) {
            End(common::kExitPlayed);
            return 0;
        }
    } catch (const FatalReadError& fatal) {
        End(ReportFatalReadError(fatal));
        return 0;
    } catch (const std::exception& error) {
        End(Failed(error));
        return 0;
    }
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
