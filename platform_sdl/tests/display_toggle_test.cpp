// The Alt+Enter filter on made-up key events: which press switches, and
// which Enter events belong to the chord and so to nobody else.
#include <SDL.h>

#include <gtest/gtest.h>

#include "platform_sdl/display_toggle.h"

namespace platform_sdl {
namespace {

// Fills just the fields TakeDisplayKey reads: type, scancode, modifiers and repeat. The rest stays
// zero, so code that starts reading another field, such as the key symbol, needs it set here.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// The steps share the one held flag inside the switch, so their order matters. Alt+Enter sets it,
// which is why the later repeat without Alt is still ChordEnter, and Space in between neither
// takes the chord nor ends it. The release clears it, so the next plain Enter is Other again.
TEST(DisplayKey, TheChordsEnterIsNobodysKeyUntilItIsLetGo) {
    using enum TDisplayKey;
    struct Step {
        const char* what;
        SDL_Event event;
        TDisplayKey expected;
        bool enterHeld;  // by the chord, after the event
    } steps[] = {
        {"Enter alone", Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), Other, false},
        {"its release", Key(SDL_KEYUP, SDL_SCANCODE_RETURN), Other, false},
        {"Alt+Enter", Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT), Toggle, true},
        {"a repeat of it", Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, true), ChordEnter, true},
        {"Alt let go, Enter still down", Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_NONE, true), ChordEnter, true},
        {"another key meanwhile", Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, KMOD_LALT), Other, true},
        {"Enter let go", Key(SDL_KEYUP, SDL_SCANCODE_RETURN), ChordEnter, false},
        {"Enter alone again", Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), Other, false},
        {"and let go", Key(SDL_KEYUP, SDL_SCANCODE_RETURN), Other, false},
        {"Alt+keypad Enter", Key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, KMOD_RALT), Toggle, true},
        {"keypad Enter let go", Key(SDL_KEYUP, SDL_SCANCODE_KP_ENTER, KMOD_RALT), ChordEnter, false},
        {"a repeat whose press went unseen", Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, true), ChordEnter, true},
        {"its release", Key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT), ChordEnter, false},
    };
    for (const Step& step : steps) {
        // Must run before the check below, as this call is what moves the held flag.
        EXPECT_EQ(TakeDisplayKey(step.event), step.expected) << step.what;
        EXPECT_EQ(EnterHeldByToggle(), step.enterHeld) << step.what;
    }
    // The table ends with Enter released; were it still held, this press would count as ChordEnter
    // and not as the switch.
    const SDL_Event press = Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_TRUE(TakeDisplayToggle(press));
    // The release is no switch, but it clears the held flag, so nothing carries over into a later
    // test.
    EXPECT_FALSE(TakeDisplayToggle(Key(SDL_KEYUP, SDL_SCANCODE_RETURN)));
}

}  // namespace
}  // namespace platform_sdl
