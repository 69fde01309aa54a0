// krellshot in a web page: main starts the game and returns; the browser
// then calls one frame at a time, each one frame of the game's paced loop
// (the steps real time holds, then a picture: the browser's frame callback
// waits for the display). The end of the game is told to the page.
#include <emscripten.h>

#include "Unit1_run.h"
#include "platform_sdl/web_page.h"

namespace {

krellshot::TKrellshotSession& Session() {
    static krellshot::TKrellshotSession session;
    return session;
}

void Frame() {
    if (Session().Frame()) {
        platform_sdl::ReportPictureShown();
        return;
    }
    emscripten_cancel_main_loop();
    platform_sdl::ReportGameEnded(Session().ExitCode());
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto end = Session().Start(argc, argv, scene::TDisplayPace{true, 60.0})) {
        platform_sdl::ReportGameEnded(*end);
        return *end;
    }
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
