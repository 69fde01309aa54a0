#pragma once
// The viewers: Alt+Enter switches between the full screen and
// a window. The chord's Enter is the switch's, not the game's, until it is
// let go.
union SDL_Event;

namespace scene::viewer {

// True when the event is the Alt+Enter press; the caller then switches.
// Also follows the chord's Enter up again.
bool TakeDisplayToggle(const SDL_Event& event);
// Whether Enter is down as part of the chord, so it must not count as a key.
bool EnterHeldByToggle();

}  // namespace scene::viewer
