#pragma once
// Alt+Enter switches between the full screen and a window, in every game. The
// chord's Enter is the switch's, not the game's, until it is let go.
union SDL_Event;

namespace platform_sdl {

// What a key event is to the switch.
enum class TDisplayKey {
    Other,       // not the switch's: the game's (or a message box's) to handle
    Toggle,      // the Alt+Enter press: the caller switches
    ChordEnter,  // a repeat or the release of that Enter: nobody's key
};
// Sorts the event, and follows the chord's Enter up again.
TDisplayKey TakeDisplayKey(const SDL_Event& event);

// True when the event is the Alt+Enter press; the caller then switches.
// Also follows the chord's Enter up again.
bool TakeDisplayToggle(const SDL_Event& event);
// Whether Enter is down as part of the chord, so it must not count as a key.
bool EnterHeldByToggle();

}  // namespace platform_sdl
