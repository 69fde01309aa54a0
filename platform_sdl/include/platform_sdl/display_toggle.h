#pragma once
// Alt+Enter switches between the full screen and a window, in every game. The
// chord's Enter is the switch's, not the game's, until it is let go.
union SDL_Event;

namespace platform_sdl {

// True when the event is the Alt+Enter press; the caller then switches.
// Also follows the chord's Enter up again.
bool TakeDisplayToggle(const SDL_Event& event);
// Whether Enter is down as part of the chord, so it must not count as a key.
bool EnterHeldByToggle();

}  // namespace platform_sdl
