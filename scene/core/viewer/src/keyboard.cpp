/*
 * Answers whether a key is down now, by character or by Windows virtual-key code. While a script
 * is active it alone decides, and neither SDL nor the pads are asked. Otherwise a query needs
 * SDL's video started, pumps events so the key state is current, and counts a key as down when the
 * keyboard or a pad holds it. The script is shared by the whole process and stays until
 * SetScriptedKeys replaces it.
 */
#include "scene/viewer/keyboard.h"

#include <cwctype>

#include <SDL.h>

#include "common/key_characters.h"
#include "platform_sdl/display_toggle.h"
#include "scene/viewer/gamepad.h"

namespace scene::viewer {

namespace {
struct Script {
    bool active = false;
    std::set<char32_t> down;
};
Script& Scripted() {
    static Script script;
    return script;
}

// Scripted characters are stored in this form and queries folded the same way, so 'W' finds 'w'
// and 0x410 finds 0x430.
char32_t Lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c - U'A' + U'a';
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;  // Cyrillic capitals
    return c;
}

bool ScancodeDown(SDL_Scancode scancode) {
    if (scancode == SDL_SCANCODE_UNKNOWN) return false;
    // Enter pressed with Alt switches the display; it is no key of the game's.
    if (platform_sdl::EnterHeldByToggle() && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER))
        return false;
    // The array is indexed by scancode and count is its length, so a scancode past the end reads
    // as up.
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    return state && scancode < count && state[scancode];
}
}  // namespace

void SetScriptedKeys(const std::set<char32_t>& charactersDown, bool useScript) {
    Scripted().active = useScript;
    Scripted().down.clear();
    for (char32_t c : charactersDown) Scripted().down.insert(Lower(c));
}

bool IsCharKeyDown(char32_t c) {
    c = Lower(c);
    if (Scripted().active) return Scripted().down.count(c) > 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_PumpEvents();
    // SDL key codes of printable keys are their characters in the current layout.
    return ScancodeDown(SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(c))) || GamepadHoldsCharacter(c);
}

bool IsVirtualKeyDown(int virtualKey) {
    if (Scripted().active) {
        // The script holds characters, so Escape is looked up as the character standing for it and
        // 'D' as 'd'.
        if (virtualKey == kVirtualKeyEscape) return Scripted().down.count(common::kEscapeCharacter) > 0;
        if (virtualKey >= 'A' && virtualKey <= 'Z')
            return Scripted().down.count(Lower(static_cast<char32_t>(virtualKey))) > 0;
        return Scripted().down.count(static_cast<char32_t>(virtualKey)) > 0;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_PumpEvents();
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    switch (virtualKey) {
        case kVirtualKeyEscape: scancode = SDL_SCANCODE_ESCAPE; break;
        case kVirtualKeySpace: scancode = SDL_SCANCODE_SPACE; break;
        case kVirtualKeyEnter: scancode = SDL_SCANCODE_RETURN; break;
        case kVirtualKeyLeft: scancode = SDL_SCANCODE_LEFT; break;
        case kVirtualKeyUp: scancode = SDL_SCANCODE_UP; break;
        case kVirtualKeyRight: scancode = SDL_SCANCODE_RIGHT; break;
        case kVirtualKeyDown: scancode = SDL_SCANCODE_DOWN; break;
        case kVirtualKeyShift: return ScancodeDown(SDL_SCANCODE_LSHIFT) || ScancodeDown(SDL_SCANCODE_RSHIFT);
        case kVirtualKeyControl: return ScancodeDown(SDL_SCANCODE_LCTRL) || ScancodeDown(SDL_SCANCODE_RCTRL);
        default:
            // Scancodes name key positions, so 'D' is SDL_SCANCODE_A + 3 whatever the layout types
            // there. SDL places 0 after 9, so it needs its own case.
            if (virtualKey >= 'A' && virtualKey <= 'Z')
                scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (virtualKey - 'A'));
            else if (virtualKey >= '1' && virtualKey <= '9')
                scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (virtualKey - '1'));
            else if (virtualKey == '0')
                scancode = SDL_SCANCODE_0;
            break;
    }
    return ScancodeDown(scancode) || GamepadHoldsVirtualKey(virtualKey);
}

}  // namespace scene::viewer
