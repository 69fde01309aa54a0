#include "platform_sdl/display_toggle.h"

#include <SDL.h>

namespace platform_sdl {

namespace {
bool EnterHeld = false;
}  // namespace

TDisplayKey TakeDisplayKey(const SDL_Event& event) {
    const bool isEnter =
        event.type == SDL_KEYDOWN || event.type == SDL_KEYUP
            ? event.key.keysym.scancode == SDL_SCANCODE_RETURN || event.key.keysym.scancode == SDL_SCANCODE_KP_ENTER
            : false;
    if (!isEnter) return TDisplayKey::Other;
    if (event.type == SDL_KEYUP) {
        const bool wasHeld = EnterHeld;
        EnterHeld = false;
        return wasHeld ? TDisplayKey::ChordEnter : TDisplayKey::Other;
    }
    if (EnterHeld) return TDisplayKey::ChordEnter;
    if (!(event.key.keysym.mod & KMOD_ALT)) return TDisplayKey::Other;
    EnterHeld = true;
    // A repeat whose press went unseen (the window had no focus) is the
    // chord held, but no new switch.
    return event.key.repeat ? TDisplayKey::ChordEnter : TDisplayKey::Toggle;
}

bool TakeDisplayToggle(const SDL_Event& event) { return TakeDisplayKey(event) == TDisplayKey::Toggle; }

bool EnterHeldByToggle() { return EnterHeld; }

}  // namespace platform_sdl
