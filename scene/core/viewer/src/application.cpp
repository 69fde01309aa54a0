#include "scene/viewer/application.h"

#include <cstdlib>

#include <SDL.h>

namespace scene::viewer {

void SetApplicationTitle(const std::string& title) {
    // SDL names the X11 window class after this variable (else after the
    // executable) when it opens a window: SDL 2.26 reads the environment,
    // later versions the hint of the same name. A class the user set stays.
    // The environment changes before any thread is started.
#if !defined(_WIN32)  // no X11 window class on Windows
    setenv("SDL_VIDEO_X11_WMCLASS", title.c_str(), 0);
#endif
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", title.c_str());
    SDL_SetHint(SDL_HINT_APP_NAME, title.c_str());
}

}  // namespace scene::viewer
