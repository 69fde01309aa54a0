// Which key events a message box ignores because the key was down as it
// appeared, and which keys SDL's own box is given.
#include <SDL.h>

#include <gtest/gtest.h>

#include "platform_sdl/message_box.h"

namespace platform_sdl {
namespace {

constexpr unsigned kSpace = 0x20, kEnter = 0x0D;

// One filter takes the steps in order, because its answer depends on what went before: kSpace down
// is swallowed while the first press lasts, but not after its release.
TEST(MessageBoxKeys, AKeyHeldAsTheBoxAppearsIsIgnoredUntilItsReleaseHasCome) {
    std::array<bool, 256> held{};
    held[kSpace] = true;
    THeldKeyFilter filter(held);
    // kEnter was not down in held, so both its events pass. The last key, 300, lies beyond the 256
    // entries of held and must come back as not swallowed.
    struct Step {
        const char* what;
        bool down;
        unsigned key;
        bool swallowed;
    } steps[] = {
        {"the held key repeats", true, kSpace, true},    {"another key goes down", true, kEnter, false},
        {"the held key is let go", false, kSpace, true}, {"it is pressed anew", true, kSpace, false},
        {"and let go again", false, kSpace, false},      {"another key is let go", false, kEnter, false},
        {"a code out of range", true, 300, false},
    };
    for (const Step& step : steps) EXPECT_EQ(filter.Swallow(step.down, step.key), step.swallowed) << step.what;
}

TEST(MessageBoxKeys, SdlsBoxIsNotClosedByAKeyHeldAsItAppears) {
    const std::uint32_t enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT,
                        escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // A held key loses its own flag and leaves the other: Enter held gives escape alone, and both
    // held give 0, so neither key has a button.
    struct Case {
        bool enterHeld, escapeHeld;
        std::uint32_t keys;
    } cases[] = {
        {false, false, enter | escape},
        {true, false, escape},
        {false, true, enter},
        {true, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxButtonKeys(c.enterHeld, c.escapeHeld), c.keys) << c.enterHeld << " " << c.escapeHeld;
}

}  // namespace
}  // namespace platform_sdl
