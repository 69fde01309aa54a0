#pragma once
// The program's entry: the window, the message loop and the tick dispatch.
// A tick is count, ReadInput, UpdateGame, RenderFrame, in this order; no
// tick runs before LoadAssets has finished, and none inside another.
#include <cstdint>
#include <stdexcept>

#include "input_script.h"
#include "platform/window.h"
#include "run_options.h"
#include "run_recorder.h"

// The input script or an output file of the run is unusable: the program's
// entry prints the message and exits with common::kExitStartFailed.
class RunSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the game until QuitRequested; the platform must be started. Returns
// 0; throws RunSetupError, and FatalReadError for a file the game cannot read.
int GameMain(const RunOptions& options);

// GameMain in parts, for a loop that is not the program's own (a web page
// hands each browser frame's messages to Handle): the run's input script
// and recorder live as long as the session. The constructor throws
// RunSetupError; Start and Handle throw FatalReadError.
class GameSession {
public:
    explicit GameSession(const RunOptions& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The window, the random seed and the assets; false when there is no
    // window (nothing can ever tick).
    bool Start();
    // Dispatches one message; false once the game has ended (the music
    // stopped and its players finished).
    bool Handle(const platform::Message& message);

private:
    RunOptions options_;
    InputScript script_;
    RunRecorder recorder_;
};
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
