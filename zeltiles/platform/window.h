#pragma once
// One window, its message loop and its timer, in the manner of the Windows
// API: messages arrive through GetMessage and are handed to the window
// procedure by DispatchMessage. The timer never queues more than one tick.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

struct Window;
using WindowHandle = Window*;

enum class MessageKind { Create, Timer, Destroy };

struct Message {
    WindowHandle window = nullptr;
    MessageKind kind = MessageKind::Timer;
    std::uintptr_t param = 0;  // the timer identifier for Timer
};

using WindowProc = std::intptr_t (*)(WindowHandle window, MessageKind kind, std::uintptr_t param);

struct PlatformOptions {
    bool headless = false;  // no window, no audio, ticks without waiting
    bool windowed = false;  // a scaled window instead of full screen
};

// SDL cannot start, or the window cannot be made: the message says what
// failed and why. The program's entry reports it.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starts the chosen backend; throws PlatformError when SDL fails. Game
// controllers that cannot be used are no failure: play goes on with the
// keyboard, and a note on stderr says so.
void InitPlatform(const PlatformOptions& options);
void ShutdownPlatform();
bool IsHeadless();

// Creates the one window; the procedure gets Create before this returns.
// Throws PlatformError when the window or its picture cannot be made.
WindowHandle CreateMainWindow(const std::string& title, WindowProc procedure);
// Sends Destroy to the window procedure, then removes the window.
void DestroyMainWindow(WindowHandle window);
void SetTimer(WindowHandle window, unsigned id, unsigned periodMs);
void KillTimer(WindowHandle window, unsigned id);

// Waits for the next message; false when none can ever come.
bool GetMessage(Message& message);
// The next message when one is there now (an event, or the timer being due);
// false without waiting otherwise. A loop driven from outside (a browser's
// frames) calls it until it is false.
bool PeekMessage(Message& message);
std::intptr_t DispatchMessage(const Message& message);

// A modal error box with the given caption and text. Like the system's
// modal loop, the headless box delivers a pending timer message to the
// window procedure before it closes, so re-entry guards are exercised.
void ShowErrorBox(WindowHandle owner, const std::string& text, const std::string& caption);

// Milliseconds since start; in headless runs it advances 30 ms per tick.
std::uint64_t NowMs();

}  // namespace platform
