/*
 * Brings the platform up around each window test and gives tests two ways to wait: for one tick,
 * or for ticks until a condition holds. SetUp itself waits through TicksUntil, which runs
 * NextTick, so the timer must be started before the first wait. Messages are fetched but not
 * dispatched, so ticks do not reach the window procedure.
 */
#include "focused_window.h"

#include <chrono>
#include <cstdlib>

#include "platform/display.h"
#include "platform/sdl_presenter.h"

namespace platform_test {

namespace {
std::intptr_t IgnoreMessages(platform::WindowHandle, platform::MessageKind, std::uintptr_t) { return 0; }
}  // namespace

void FocusedWindowTest::SetUp() {
    // ctest runs window tests on an X server of their own.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display: run it through ctest";
    ASSERT_NO_THROW(platform::InitPlatform(platform::PlatformOptions{false, true}));
    window_ = platform::CreateMainWindow(title_, IgnoreMessages);
    ASSERT_NE(window_, nullptr);
    if (withDisplay_) {
        ASSERT_EQ(platform::OpenDisplay(window_), platform::ResultOk);
    }
    // Without a running timer NextTick would get no Timer message and the focus wait below would
    // hang.
    platform::SetTimer(window_, 1, 30);
    // No window manager gives the focus: ask for it until SDL has seen it arrive.
    SDL_Window* sdlWindow = platform::PresenterWindow();
    ASSERT_TRUE(TicksUntil([&] {
        SDL_SetWindowInputFocus(sdlWindow);
        return SDL_GetKeyboardFocus() == sdlWindow;
    })) << "the window did not get the keyboard";
}

// GoogleTest calls this even after a failed SetUp, when window_ may still be null;
// DestroyMainWindow then returns at once.
void FocusedWindowTest::TearDown() {
    if (withDisplay_) platform::CloseDisplay();
    platform::DestroyMainWindow(window_);
    platform::ShutdownPlatform();
}

void FocusedWindowTest::NextTick() {
    platform::Message message;
    do {
        // A failed assertion leaves only this function; the calling test goes on.
        ASSERT_TRUE(platform::GetMessage(message));
    } while (message.kind != platform::MessageKind::Timer);
}

bool FocusedWindowTest::TicksUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        // Checked between ticks only, so it cannot interrupt a NextTick that is still waiting.
        if (std::chrono::steady_clock::now() > deadline) return false;
        NextTick();
    }
    return true;
}

void PushKey(Uint32 type, SDL_Scancode scancode, Uint16 mod, Uint8 repeat) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

}  // namespace platform_test
