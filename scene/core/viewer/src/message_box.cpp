#include "scene/viewer/message_box.h"

#include <cstdio>

#include <SDL.h>

namespace scene::viewer {

void ShowMessage(const std::string& caption, const std::string& text, bool headless) {
    if (!headless && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr) == 0)
        return;
    std::printf("%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stdout);
}

}  // namespace scene::viewer
