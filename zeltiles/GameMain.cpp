/*
 * Drives the game from window messages. GameSession prepares folder, script and recorder, Start
 * creates the window and loads the assets, and Handle dispatches each message to MainWindowProc,
 * where timer messages become ticks. The dispatcher state is global, because the window procedure
 * and the hooks are plain functions. Closing the window only sets QuitRequested; Handle sees it
 * after the dispatch, stops the music and ends the loop.
 */
#include "GameMain.h"

#include "Core_Graphic.h"
#include "Core_Input.h"
#include "Core_Sound.h"
#include "common/data_folder.h"
#include "ddutil.h"
#include "defs.h"
#include "fatal_error.h"
#include "game_random.h"
#include "input_script.h"
#include "mainengine.h"
#include "music_control.h"
#include "platform/paths.h"
#include "run_recorder.h"
#include "tick_events.h"

namespace {

constexpr unsigned TickTimerId = 1;
constexpr unsigned TickPeriodMs = 30;

const TickHandlers GameTickHandlers{ReadInput, UpdateGame, RenderFrame};

struct DispatcherState {
    TickHandlers handlers = GameTickHandlers;
    void (*afterTick)(std::uint64_t) = nullptr;
    bool assetsReady = false;
    bool inTick = false;
    std::uint64_t ticks = 0;
};

DispatcherState Dispatcher;

// Clears the in-tick mark however the tick is left (a fatal read error
// unwinds through it).
struct TickScope {
    TickScope() { Dispatcher.inTick = true; }
    ~TickScope() { Dispatcher.inTick = false; }
};

void RunTick() {
    // A message box opened during start-up or inside a tick runs its own
    // message loop, which can deliver the timer here.
    if (!Dispatcher.assetsReady || Dispatcher.inTick) return;
    TickScope scope;
    // Counted before the handlers run, so input read in this tick already sees its number and a
    // script starts at tick 1.
    ++Dispatcher.ticks;
    ++FrameCounter;
    // FrameCounter runs from 0 to 299; the handlers never see 300.
    if (FrameCounter == 300) FrameCounter = 0;
    Dispatcher.handlers.ReadInput();
    Dispatcher.handlers.UpdateGame();
    Dispatcher.handlers.RenderFrame();
    if (Dispatcher.afterTick) Dispatcher.afterTick(Dispatcher.ticks);
    // Sounds and music calls of start-up belong to the first tick's report.
    ClearTickEvents();
}

// The after-tick hook carries no context, so RecordTick finds the session's recorder through this
// pointer.
RunRecorder* ActiveRecorder = nullptr;

void RecordTick(std::uint64_t tick) {
    if (ActiveRecorder) ActiveRecorder->AfterTick(tick);
}

}  // namespace

std::intptr_t MainWindowProc(platform::WindowHandle window, platform::MessageKind kind, std::uintptr_t) {
    switch (kind) {
        case platform::MessageKind::Create:
            LoadTitleLevel();
            // The timer may fire before the assets are loaded; RunTick ignores it until then.
            platform::SetTimer(window, TickTimerId, TickPeriodMs);
            return 0;
        case platform::MessageKind::Timer: RunTick(); return 0;
        case platform::MessageKind::Destroy:
            platform::KillTimer(window, TickTimerId);
            QuitRequested = 1;
            return 0;
    }
    return 0;
}

std::uint64_t TickNumber() { return Dispatcher.ticks; }

void SetTickHandlers(const TickHandlers& handlers) { Dispatcher.handlers = handlers; }
void ResetTickHandlers() { Dispatcher.handlers = GameTickHandlers; }
void SetAfterTickHook(void (*hook)(std::uint64_t)) { Dispatcher.afterTick = hook; }
void SetAssetsReady(bool ready) { Dispatcher.assetsReady = ready; }
// Also clears the tick count, the hook and the ready mark, so no tick runs until
// SetAssetsReady(true).
void ResetTickDispatcher() { Dispatcher = DispatcherState{}; }

GameSession::GameSession(const RunOptions& options) : options_(options) {
    platform::SetGameFolder(common::FindDataFolder(options.dataDir, "zeltiles").path);
    DdutilDebugTexts = options.debug;

    if (!options.inputFile.empty()) {
        std::string error;
        if (!script_.TryLoad(options.inputFile, error)) throw RunSetupError(error);
        UseInputScript(&script_);
    }
    {
        std::string error;
        if (!recorder_.Open(options, error)) {
            // A constructor that throws gets no destructor call, so the pointer to script_ must be
            // withdrawn here before that member is destroyed.
            UseInputScript(nullptr);
            throw RunSetupError(error);
        }
    }
    ActiveRecorder = &recorder_;
    SetAfterTickHook(RecordTick);
}

GameSession::~GameSession() {
    // The globals let go of the recorder and script before the members themselves are destroyed.
    ActiveRecorder = nullptr;
    SetAfterTickHook(nullptr);
    UseInputScript(nullptr);
}

bool GameSession::Start() {
    MainWindow = platform::CreateMainWindow("Zelvoran", MainWindowProc);
    if (!MainWindow) QuitRequested = 1;
    if (options_.seed) {
        // A given seed makes the random sequence repeatable; it is set before the assets load.
        SeedRandom(*options_.seed);
    } else {
        Randomize();
    }
    LoadAssets();
    SetAssetsReady(true);
    // Without a window no timer can ever wake the loop.
    return MainWindow != nullptr;
}

bool GameSession::Handle(const platform::Message& message) {
    platform::DispatchMessage(message);
    // A player asked to end in a tick is reaped here once it has gone.
    ReapEndedMusicPlayers();
    // Checked after the dispatch, so with a limit of 100 tick 100 still runs in full. The
    // QuitRequested test avoids a second Destroy when that tick already ended the game.
    if (options_.frames && message.kind == platform::MessageKind::Timer && TickNumber() >= *options_.frames &&
        !QuitRequested) {
        // The run ends the way a closed window ends it.
        platform::DispatchMessage(platform::Message{MainWindow, platform::MessageKind::Destroy, 0});
    }
    if (QuitRequested) {
        StopMusic();
        FinishMusicPlayers();
        return false;
    }
    return true;
}

int GameMain(const RunOptions& options) {
    GameSession session(options);
    if (!session.Start()) return 0;
    platform::Message message;
    while (platform::GetMessage(message)) {
        if (!session.Handle(message)) return 0;
    }
    return 0;
}

// The platform goes last because the sound and display releases still call into it.
void ReleaseModules() {
    ReleaseSharedState();
    ReleaseInput();
    ReleaseSound();
    ReleaseDisplay();
    platform::ShutdownPlatform();
}
