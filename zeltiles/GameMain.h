#pragma once
// The program's entry: the window, the message loop and the tick dispatch.
// A tick is count, ReadInput, UpdateGame, RenderFrame, in this order; no
// tick runs before LoadAssets has finished, and none inside another.
#include <cstdint>
#include <stdexcept>

#include "platform/window.h"
#include "run_options.h"

// The input script or an output file of the run is unusable: the program's
// entry prints the message and exits with common::kExitStartFailed.
class RunSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the game until QuitRequested; the platform must be started. Returns
// 0; throws RunSetupError, and FatalReadError for a file the game cannot read.
int GameMain(const RunOptions& options);
// Releases the game's shared state, input, sound, display and the platform,
// in their shutdown order (after GameMain, however it ended).
void ReleaseModules();

std::intptr_t MainWindowProc(platform::WindowHandle window, platform::MessageKind kind, std::uintptr_t param);

// Ticks run since start-up, the first being 1 (scripted input and the
// trace count with it).
std::uint64_t TickNumber();

// Seams for tests: the three calls of a tick, what runs after each tick,
// and whether assets are ready.
struct TickHandlers {
    void (*ReadInput)();
    void (*UpdateGame)();
    void (*RenderFrame)();
};
void SetTickHandlers(const TickHandlers& handlers);
void ResetTickHandlers();
void SetAfterTickHook(void (*hook)(std::uint64_t tick));
void SetAssetsReady(bool ready);
void ResetTickDispatcher();
