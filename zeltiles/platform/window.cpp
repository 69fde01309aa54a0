#include "platform/window.h"

#include <SDL.h>

#include <cstdio>
#include <memory>

#include "platform/display.h"
#include "platform/gamepad.h"
#include "platform/keyboard.h"
#include "platform/sdl_presenter.h"
#include "platform_sdl/display_toggle.h"
#include "platform_sdl/message_box.h"
#if defined(__EMSCRIPTEN__)
#include "platform_sdl/web_page.h"
#endif

namespace platform {

struct Window {
    std::string title;
    WindowProc procedure = nullptr;
    bool timerRunning = false;
    unsigned timerId = 0;
    unsigned periodMs = 0;
    std::uint64_t nextTickMs = 0;
};

namespace {

struct PlatformState {
    bool initialised = false;
    bool sdlStarted = false;
    PlatformOptions options;
    std::unique_ptr<Window> window;
    std::uint64_t virtualMs = 0;  // the headless clock
};

PlatformState& State() {
    static PlatformState state;
    return state;
}

bool TimerDue(const Window& window, std::uint64_t now) { return window.timerRunning && now >= window.nextTickMs; }

// The next tick follows the period; a late tick is not caught up.
void ScheduleNextTick(Window& window, std::uint64_t now) {
    window.nextTickMs += window.periodMs;
    if (window.nextTickMs <= now) window.nextTickMs = now + window.periodMs;
}

Message TimerMessage(Window& window) { return Message{&window, MessageKind::Timer, window.timerId}; }

// Turns one SDL event into a message; false when it is none of ours.
bool TranslateEvent(const SDL_Event& event, Message& message) {
    auto& state = State();
    if (platform_sdl::TakeDisplayToggle(event)) {
        ToggleFullScreen();
        // The picture goes as after a display loss and is restored with it.
        LoseAllSurfaces();
        return false;
    }
    // A press between two reads of the keyboard must not be lost.
    if (event.type == SDL_KEYDOWN && !event.key.repeat && !platform_sdl::EnterHeldByToggle())
        NoteKeyPress(event.key.keysym.scancode);
    HandleGamepadEvent(event);
    if (event.type == SDL_QUIT && state.window) {
        message = Message{state.window.get(), MessageKind::Destroy, 0};
        return true;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED && !state.options.windowed) {
        // Leaving the exclusive screen takes the surfaces away.
        LoseAllSurfaces();
    }
    return false;
}

bool GetHeadlessMessage(Message& message) {
    auto& state = State();
    Window* window = state.window.get();
    if (!window || !window->timerRunning) return false;
    state.virtualMs += window->periodMs;
    message = TimerMessage(*window);
    return true;
}

// The events waiting, then the timer when it is due; never waits.
bool PeekSdlMessage(Message& message) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (TranslateEvent(event, message)) return true;
    }
    Window* window = State().window.get();
    if (!window) return false;
    const std::uint64_t now = SDL_GetTicks64();
    if (!TimerDue(*window, now)) return false;
    ScheduleNextTick(*window, now);
    message = TimerMessage(*window);
    return true;
}

bool GetSdlMessage(Message& message) {
    auto& state = State();
    for (;;) {
        if (PeekSdlMessage(message)) return true;
        Window* window = state.window.get();
        if (!window) return false;
        SDL_Event event;
        const std::uint64_t now = SDL_GetTicks64();
        if (TimerDue(*window, now)) continue;  // fell due since the look above
        const int waitMs = window->timerRunning ? static_cast<int>(window->nextTickMs - now) : 100;
        if (SDL_WaitEventTimeout(&event, waitMs) && TranslateEvent(event, message)) return true;
    }
}

}  // namespace

void InitPlatform(const PlatformOptions& options) {
    auto& state = State();
    state.options = options;
    state.virtualMs = 0;
    if (!options.headless) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
            throw PlatformError(std::string("cannot start SDL: ") + SDL_GetError());
        state.sdlStarted = true;
        // Play goes on with the keyboard alone when pads cannot be used.
        if (!StartGamepads()) std::fprintf(stderr, "zeltiles: no game controllers: %s\n", SDL_GetError());
    }
    state.initialised = true;
}

void ShutdownPlatform() {
    auto& state = State();
    ClosePresenter();
    state.window.reset();
    StopGamepads();
    if (state.sdlStarted) SDL_Quit();
    state.sdlStarted = false;
    state.initialised = false;
}

bool IsHeadless() { return State().options.headless || !State().sdlStarted; }

WindowHandle CreateMainWindow(const std::string& title, WindowProc procedure) {
    auto& state = State();
    if (!state.initialised) return nullptr;
    if (!state.options.headless) OpenPresenter(title, state.options.windowed);
    state.window = std::make_unique<Window>();
    state.window->title = title;
    state.window->procedure = procedure;
    Window* window = state.window.get();
    if (procedure) procedure(window, MessageKind::Create, 0);
    return window;
}

void DestroyMainWindow(WindowHandle window) {
    auto& state = State();
    if (!window || window != state.window.get()) return;
    if (window->procedure) window->procedure(window, MessageKind::Destroy, 0);
    ClosePresenter();
    state.window.reset();
}

void SetTimer(WindowHandle window, unsigned id, unsigned periodMs) {
    if (!window) return;
    window->timerRunning = true;
    window->timerId = id;
    window->periodMs = periodMs == 0 ? 1 : periodMs;
    window->nextTickMs = NowMs() + window->periodMs;
}

void KillTimer(WindowHandle window, unsigned id) {
    if (window && window->timerId == id) window->timerRunning = false;
}

bool GetMessage(Message& message) { return IsHeadless() ? GetHeadlessMessage(message) : GetSdlMessage(message); }

bool PeekMessage(Message& message) { return IsHeadless() ? GetHeadlessMessage(message) : PeekSdlMessage(message); }

std::intptr_t DispatchMessage(const Message& message) {
    if (!message.window || !message.window->procedure) return 0;
    return message.window->procedure(message.window, message.kind, message.param);
}

void ShowErrorBox(WindowHandle owner, const std::string& text, const std::string& caption) {
    auto& state = State();
    if (IsHeadless()) {
        std::printf("[message box] %s: %s\n", caption.c_str(), text.c_str());
        std::fflush(stdout);
        // A modal box runs a message loop of its own: a due tick reaches the
        // window procedure while the box is open.
        Message message;
        if (state.window && state.window->timerRunning && GetHeadlessMessage(message)) DispatchMessage(message);
        return;
    }
#if defined(__EMSCRIPTEN__)
    // A page's box must not stop the browser: the page shows the text.
    (void)owner;
    platform_sdl::ShowPageMessage(caption, text);
#else
    SDL_Window* parent = owner ? PresenterWindow() : nullptr;
    platform_sdl::ShowMessageBox(parent, platform_sdl::TMessageBoxKind::Error, caption, text);
#endif
}

std::uint64_t NowMs() { return IsHeadless() ? State().virtualMs : SDL_GetTicks64(); }

}  // namespace platform
