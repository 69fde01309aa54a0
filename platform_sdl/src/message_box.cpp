#include "platform_sdl/message_box.h"

#include <SDL.h>

#include "platform_sdl/program_entry.h"

#if defined(_WIN32)
#include <SDL_syswm.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "common/utf16_text.h"
#endif

namespace platform_sdl {
namespace {

#if defined(_WIN32)

std::wstring Wide(const std::string& text) {
    const std::u16string units = common::Utf16FromUtf8(text);
    return std::wstring(units.begin(), units.end());
}

// The box's filter while it is open; a box is modal on its thread, so one
// at a time.
THeldKeyFilter* g_filter = nullptr;

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// Sees every message the box's loop takes from the queue: a held key's
// events become WM_NULL, so neither the dialog nor its button gets them.
LRESULT CALLBACK HeldKeyHook(int code, WPARAM removal, LPARAM data) {
    if (code == HC_ACTION && removal == PM_REMOVE && g_filter) {
        MSG& message = *reinterpret_cast<MSG*>(data);
        const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
        if (IsKeyMessage(message.message) && g_filter->Swallow(down, static_cast<unsigned>(message.wParam & 0xFF)))
            message.message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, removal, data);
}

// Keyboard keys down for this thread (a release still queued counts) or on
// the keyboard; mouse buttons are left to the box.
std::array<bool, 256> KeysDown() {
    std::array<bool, 256> held{};
    for (int key = 0x08; key < 0xFF; ++key)
        held[key] = (GetKeyState(key) & 0x8000) != 0 || (GetAsyncKeyState(key) & 0x8000) != 0;
    return held;
}

HWND WindowOf(SDL_Window* window) {
    if (!window) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) ? info.info.win.window : nullptr;
}

#else

struct TBoxKeysDown {
    bool enter = false;
    bool escape = false;
};

// The keyboard as the X server has it: SDL knows only the keys its windows
// were told of, and a box may appear before the game's window had the focus.
// libX11 is SDL's own dependency, loaded as SDL loads it.
bool BoxKeysDownOnX11(TBoxKeysDown& down) {
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return false;
    using TOpen = void* (*)(const char*);
    using TQuery = int (*)(void*, char*);
    using TKeycode = unsigned char (*)(void*, unsigned long);
    using TClose = int (*)(void*);
    const auto open = reinterpret_cast<TOpen>(SDL_LoadFunction(x11, "XOpenDisplay"));
    const auto query = reinterpret_cast<TQuery>(SDL_LoadFunction(x11, "XQueryKeymap"));
    const auto keycode = reinterpret_cast<TKeycode>(SDL_LoadFunction(x11, "XKeysymToKeycode"));
    const auto close = reinterpret_cast<TClose>(SDL_LoadFunction(x11, "XCloseDisplay"));
    void* display = open && query && keycode && close ? open(nullptr) : nullptr;
    if (display) {
        char keys[32] = {};
        query(display, keys);
        const auto isDown = [&](unsigned long symbol) {
            const unsigned code = keycode(display, symbol);
            return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
        };
        constexpr unsigned long kReturn = 0xFF0D, kKeypadEnter = 0xFF8D, kEscape = 0xFF1B;
        down.enter = isDown(kReturn) || isDown(kKeypadEnter);
        down.escape = isDown(kEscape);
        close(display);
    }
    SDL_UnloadObject(x11);
    return display != nullptr;
}

TBoxKeysDown BoxKeysDown() {
    TBoxKeysDown down;
    if (BoxKeysDownOnX11(down)) return down;
    // Elsewhere SDL's keyboard state, once its video has started.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_PumpEvents();
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        down.enter = keys[SDL_SCANCODE_RETURN] || keys[SDL_SCANCODE_KP_ENTER];
        down.escape = keys[SDL_SCANCODE_ESCAPE];
    }
    return down;
}

#endif

}  // namespace

std::uint32_t BoxButtonKeys(bool enterHeld, bool escapeHeld) {
    std::uint32_t keys = 0;
    if (!enterHeld) keys |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (!escapeHeld) keys |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    return keys;
}

bool ShowMessageBox(SDL_Window* owner, TMessageBoxKind kind, const std::string& caption, const std::string& text) {
    NoteFailureShown();
#if defined(_WIN32)
    THeldKeyFilter filter(KeysDown());
    g_filter = &filter;
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, HeldKeyHook, nullptr, GetCurrentThreadId());
    const UINT icon = kind == TMessageBoxKind::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    const int pressed =
        MessageBoxW(WindowOf(owner), Wide(text).c_str(), Wide(caption).c_str(), MB_OK | icon | MB_SETFOREGROUND);
    if (hook) UnhookWindowsHookEx(hook);
    g_filter = nullptr;
    return pressed != 0;
#else
    const TBoxKeysDown down = BoxKeysDown();
    const SDL_MessageBoxButtonData button{BoxButtonKeys(down.enter, down.escape), 0, "OK"};
    const SDL_MessageBoxData box{kind == TMessageBoxKind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION,
                                 owner,
                                 caption.c_str(),
                                 text.c_str(),
                                 1,
                                 &button,
                                 nullptr};
    int pressed = -1;
    return SDL_ShowMessageBox(&box, &pressed) == 0;
#endif
}

}  // namespace platform_sdl
