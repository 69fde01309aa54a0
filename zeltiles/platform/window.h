#pragma once
// One window, its message loop and its timer, in the manner of the Windows
// API: messages arrive through GetMessage and are handed to the window
// procedure by DispatchMessage. The timer never queues more than one tick.
#include <cstdint>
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

// Starts the chosen backend; false with a message on stderr when SDL fails.
bool InitPlatform(const PlatformOptions& options);
void ShutdownPlatform();
bool IsHeadless();

// Creates the one window; the procedure gets Create before this returns.
WindowHandle CreateMainWindow(const std::string& title, WindowProc procedure);
// Sends Destroy to the window procedure, then removes the window.
void DestroyMainWindow(WindowHandle window);
void SetTimer(WindowHandle window, unsigned id, unsigned periodMs);
void KillTimer(WindowHandle window, unsigned id);

// Waits for the next message; false when none can ever come.
bool GetMessage(Message& message);
std::intptr_t DispatchMessage(const Message& message);

// A modal error box with the given caption and text. Like the system's
// modal loop, the headless box delivers a pending timer message to the
// window procedure before it closes, so re-entry guards are exercised.
void ShowErrorBox(WindowHandle owner, const std::string& text, const std::string& caption);

// Milliseconds since start; in headless runs it advances 30 ms per tick.
std::uint64_t NowMs();

}  // namespace platform
