/*
 * Calls functions on the page's Module object; EM_ASM runs them before returning, so the string
 * pointers stay valid while UTF8ToString reads them.
 */
#include "platform_sdl/web_page.h"

#include <emscripten.h>

namespace platform_sdl {

void ShowPageMessage(const std::string& caption, const std::string& text) {
    EM_ASM({ Module["gameMessage"](UTF8ToString($0), UTF8ToString($1)); }, caption.c_str(), text.c_str());
}

void ReportPictureShown() {
    EM_ASM({ Module["gamePicture"](); });
}

void ReportGameEnded(int exitCode) {
    EM_ASM({ Module["gameEnded"]($0); }, exitCode);
}

}  // namespace platform_sdl
