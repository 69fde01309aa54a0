#include "platform_sdl/display_toggle.h"

#include <SDL.h>

namespace platform_sdl {

namespace {
bool EnterHeld = false;
}  // namespace

bool TakeDisplayToggle(const SDL_Event& event) {
    const bool isEnter =
        event.type == SDL_KEYDOWN || event.type == SDL_KEYUP
            ? event.key.keysym.scancode == SDL_SCANCODE_RETURN || event.key.keysym.scancode == SDL_SCANCODE_KP_ENTER
            : false;
    if (!isEnter) return false;
    if (event.type == SDL_KEYUP) {
        EnterHeld = false;
        return false;
    }
    if (!(event.key.keysym.mod & KMOD_ALT)) return false;
    const bool toggles = !EnterHeld && !event.key.repeat;
    EnterHeld = true;
    return toggles;
}

bool EnterHeldByToggle() { return EnterHeld; }

}  // namespace platform_sdl
