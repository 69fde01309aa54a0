#include "Unit1_run.h"

#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "GLFileOBSP.h"
#include "common/data_folder.h"
#include "common/key_characters.h"
#include "common/unicode_path.h"
#include "Unit1.h"
#include "run_options.h"
#include "input_script.h"
#include "Unit1_trace.h"
#include "common/bench_measures.h"
#include "scene/core/paced_loop.h"
#include "scene/effects/effects_render.h"
#include "scene/render/screenshot.h"
#include "scene/viewer/keyboard.h"
#include "scene/viewer/message_box.h"
#include "scene/viewer/viewer.h"

namespace krellshot {
namespace {

namespace fs = std::filesystem;
using scene::viewer::TGLFullScreenViewer;
using scene::viewer::TViewerMode;

std::string Absolute(const std::string& path) {
    return path.empty() ? path : common::Utf8FromPath(fs::absolute(common::PathFromUtf8(path)));
}

// An error's message followed by those of the errors it was thrown for.
std::string WithCauses(const std::exception& error) {
    std::string text = error.what();
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& cause) {
        text += " (" + WithCauses(cause) + ")";
    } catch (...) {
    }
    return text;
}

// A timer on game time (see TGameRun::RunTimers).
struct TGameClockTimer {
    double interval;
    double next;
    bool Due(double now) {
        if (now + 1e-9 < next) return false;
        while (next <= now + 1e-9) next += interval;
        return true;
    }
};

class TGameRun {
public:
    TGameRun(const TRunOptions& options, TRunTimings* timings, const TLoopHooks* hooks)
        : options_(options),
          timings_(timings),
          hooks_(hooks),
          clock_(hooks ? hooks->Clock : scene::TLoopClock::Real()),
          paced_(Paced(options, hooks)) {}

    // Start-up: the hooks, the script, the game and its viewer. Throws with
    // the message the player is shown.
    void Start(const std::string& gameFolder) {
        scene::viewer::SetScriptedKeys({}, Scripted());
        game_.Hooks.IsCharKeyDown = [](char32_t c) { return scene::viewer::IsCharKeyDown(c); };
        game_.Hooks.SetPointerPosition = [this](int x, int y) {
            if (!viewer_ || viewer_->Headless() || Scripted() || !pointerCaptured_) return false;
            viewer_->SetCursorPosition(x, y);
            return true;
        };
        game_.Hooks.FramesPerSecond = [this] { return PicturesPerSecond(); };
        game_.Hooks.ResetFrameMeasure = [this] { ResetPictureMeasure(); };
        game_.Hooks.DeactivateViewer = [this] {
            if (viewer_) viewer_->SetActive(false);
        };
        if (!options_.inputFile.empty()) events_ = ReadInputScript(options_.inputFile);
        RegisterOBSPVectorFile();
        scene::effects::RegisterEffectRenderers();
        game_.ConfigFile = options_.configFile;
        game_.StartUp(gameFolder, 800, 600);
        // The particles are all that is random in the game.
        if (options_.seed) game_.GLPerlinPFXManager1.Random().Seed(*options_.seed);
        OpenViewer();
        DrawEffectsOnce();
        // Last: a start that fails leaves no trace behind.
        if (!options_.traceFile.empty()) {
            trace_.open(common::PathFromUtf8(options_.traceFile), std::ios::binary);
            if (!trace_) throw std::runtime_error("cannot write " + common::ShownPath(options_.traceFile));
        }
    }

private:
    // Play (a window or the full screen, no --fixed-step) runs in real time;
    // replays and headless runs take one step per loop as fast as they can.
    static bool Paced(const TRunOptions& options, const TLoopHooks* hooks) {
        if (hooks) return true;
        return !options.headless && !options.fixedStep;
    }

    // The frame-rate text counts the pictures drawn, on the loop's clock.
    double PicturesPerSecond() const {
        if (!pictureMeasureStarted_ || !loop_) return 0.0;
        const double elapsed = std::chrono::duration<double>(loop_->FrameTime() - pictureMeasureStart_).count();
        return elapsed > 0 ? static_cast<double>(picturesMeasured_) / elapsed : 0.0;
    }
    void ResetPictureMeasure() {
        if (!loop_) return;
        picturesMeasured_ = 0;
        pictureMeasureStart_ = loop_->FrameTime();
        pictureMeasureStarted_ = true;
    }
    void CountPicture() {
        if (!pictureMeasureStarted_) ResetPictureMeasure();
        ++picturesMeasured_;
    }

    bool Scripted() const { return options_.headless || !options_.inputFile.empty(); }
    bool InWindow() const { return viewer_ && viewer_->HasWindow() && !viewer_->FillsScreen(); }

    void OpenViewer() {
        const TViewerMode mode = options_.headless ? TViewerMode::Headless
                                 : options_.window ? TViewerMode::Window
                                                   : TViewerMode::FullScreen;
        try {
            viewer_ = std::make_unique<TGLFullScreenViewer>(mode, 800, 600, "krellshot");
        } catch (const std::exception&) {
            // The player is shown the game's own words; the cause goes along
            // for the line on stderr.
            std::throw_with_nested(std::runtime_error("Unsupported video mode"));
        }
        viewer_->Scene = &game_.GLScene1;
        viewer_->Camera = game_.GLCamera1;
        viewer_->Buffer.BackgroundColor = scene::clrBlack;
        viewer_->Buffer.AmbientColor = {0, 0, 0, 1};
        viewer_->Buffer.ClearColour = false;
        viewer_->Buffer.Lighting = game_.SceneLighting;
        viewer_->OnKeyPress = [this](char key) { game_.GLFullScreenViewer1KeyPress(key); };
        viewer_->OnCloseQuery = [this](bool& canClose) { game_.GLFullScreenViewer1CloseQuery(canClose); };
        // A script plays the mouse as it plays the keys: the real one is
        // neither heard nor moved, so a scripted run is the same in a window
        // and headless.
        if (Scripted()) return;
        if (!viewer_->Headless()) {
            viewer_->SetCursorPosition(game_.CentreX, game_.CentreY);
            viewer_->SetCursorVisible(false);
        }
        viewer_->OnMouseDown = [this](scene::viewer::TMouseButton b, int x, int y) {
            if (!pointerCaptured_) {
                // The click that brings the pointer back only takes it back.
                CapturePointer();
                swallowedButton_ = b;
                return;
            }
            game_.GLFullScreenViewer1MouseDown(b == scene::viewer::mbLeft, x, y);
        };
        viewer_->OnMouseUp = [this](scene::viewer::TMouseButton b, int x, int y) {
            if (swallowedButton_ == b) {
                swallowedButton_.reset();
                return;
            }
            game_.GLFullScreenViewer1MouseUp(b == scene::viewer::mbLeft, x, y);
        };
        viewer_->OnMouseMove = [this](int x, int y) {
            if (pointerCaptured_) game_.GLFullScreenViewer1MouseMove(x, y);
        };
        viewer_->OnFocusChange = [this](bool focused) {
            if (!focused && InWindow()) ReleasePointer();
        };
        // A switch of the display, like a change of focus, moves nothing in
        // the game: the pointer's moves against the window it causes are not aim.
        viewer_->OnWindowShifted = [this] { game_.Pointer.Settle(); };
    }

    // What bullets, their smoke and explosions need to be drawn (their
    // textures, the smoke's noise picture, their shader variants, the room
    // in the lists that hold them) is made here, by drawing every kept
    // bullet and then every kept explosion once before play, and not in the
    // step where they first appear. They stand behind the backdrop, hidden
    // by the map, and are gone before the first step. The first picture is
    // drawn without culling, so that the textures of every bot, however far
    // down the level, are made now as well.
    void DrawEffectsOnce() {
        static_assert(TDataModule1::kSpareExplosions <= TDataModule1::kSpareBullets);
        // World units from the player: 400 behind the view (the backdrop is
        // about 100 behind the player's line), level with the view's centre.
        const scene::TAffineVector kBehindTheBackdrop{400, 50, 120};
        const scene::TAffineVector behindTheBackdrop = game_.main_actor->AbsolutePosition() + kBehindTheBackdrop;
        std::array<TGLSprite*, TDataModule1::kSpareBullets> flying{};
        for (TGLSprite*& bullet : flying) {
            bullet = &game_.FireBullet();
            bullet->SetAbsolutePosition(behindTheBackdrop);
        }
        game_.GLPerlinPFXManager1.CreateParticle(behindTheBackdrop, {0, 0, 0}, 0, 1);
        const scene::TGLVisibilityCulling culling = game_.GLScene1.VisibilityCulling;
        game_.GLScene1.VisibilityCulling = scene::TGLVisibilityCulling::vcNone;
        viewer_->Render();
        game_.GLScene1.VisibilityCulling = culling;
        for (std::size_t i = 0; i < flying.size(); ++i) {
            if (i < TDataModule1::kSpareExplosions)
                game_.ExplodeBullet(*flying[i], false);
            else
                game_.PutAwayBullet(*flying[i]);
        }
        viewer_->Render();
        game_.GLPerlinPFXManager1.ClearParticles();
        while (game_.explosions->Count() > 0)
            game_.PutAwayExplosion(dynamic_cast<scene::TGLAnimatedSprite&>(game_.explosions->Children(0)));
    }

    // A window lets the pointer go when it loses the focus, so the player can
    // reach the rest of the desktop; a click into it takes the pointer back.
    // The full screen keeps it for the whole game.
    void ReleasePointer() {
        if (!pointerCaptured_) return;
        pointerCaptured_ = false;
        viewer_->SetCursorVisible(true);
    }

    void CapturePointer() {
        pointerCaptured_ = true;
        viewer_->SetCursorVisible(false);
        // Motion while the pointer was free is not aim.
        game_.Pointer.Reset(game_.CentreY);
        viewer_->SetCursorPosition(game_.CentreX, game_.CentreY);
    }

    void ApplyScriptedEvents(double stepTime) {
        while (nextEvent_ < events_.size() && events_[nextEvent_].time <= stepTime + 1e-9) {
            const TInputEvent& event = events_[nextEvent_++];
            switch (event.kind) {
                case TInputKind::KeyDown:
                    if (event.key == common::kEscapeCharacter)
                        game_.GLFullScreenViewer1KeyPress(common::kEscapeCharacter);
                    else
                        keysDown_.insert(static_cast<char32_t>(event.key));
                    break;
                case TInputKind::KeyUp: keysDown_.erase(static_cast<char32_t>(event.key)); break;
                case TInputKind::MouseDown: game_.GLFullScreenViewer1MouseDown(true, 0, 0); break;
                case TInputKind::MouseUp: game_.GLFullScreenViewer1MouseUp(true, 0, 0); break;
                case TInputKind::MouseMove: game_.GLFullScreenViewer1MouseMove(event.x, event.y); break;
            }
        }
        scene::viewer::SetScriptedKeys(keysDown_, true);
    }

    double NextStepTime() const {
        const scene::TGLCadencer& cadencer = game_.GLCadencer1;
        if (steps_ == 0) return 0.0;
        return cadencer.CurrentTime() + cadencer.FixedStep().value_or(0.0);
    }

    // With a fixed game step the timers follow game time, so a replay is the
    // same on every machine and play keeps their rate at any frame rate;
    // otherwise (a headless run on the clock) the real timers run.
    void RunTimers() {
        const double now = game_.GLCadencer1.CurrentTime();
        if (!game_.GLCadencer1.FixedStep()) {
            scene::DispatchTimers();
            return;
        }
        if (game_.AsyncTimer1.Enabled() && timer1_.Due(now)) game_.AsyncTimer1Timer();
        if (game_.AsyncTimer3.Enabled() && timer3_.Due(now)) game_.AsyncTimer3Timer();
    }

    static double SecondsSince(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // The picture of the last step's state (blend 1) or of play between the
    // last two steps. A step that drew its own picture for a screenshot has
    // it shown already.
    void Draw(float blend) {
        if (std::exchange(stepPictureDrawn_, false) && blend == 1.0f) {
            EndFrameMeasure();
            return;
        }
        const std::int64_t allocations = Counted(steps_ - 1, [&] { viewer_->Render(blend); });
        CountPicture();
        if (hooks_ && hooks_->FrameDrawn && paced_)
            hooks_->FrameDrawn(steps_, game_.main_actor->DrawnAbsoluteMatrix(blend)[3]);
        if (CountingAllocations(steps_ - 1)) {
            ++timings_->steadyFrames;
            timings_->frameAllocations += allocations;
            if (allocations && timings_->firstAllocatingStep < 0) timings_->firstAllocatingStep = steps_ - 1;
        }
        EndFrameMeasure();
    }

    bool CountingAllocations(long long step) const {
        return timings_ && timings_->allocationsIn && step >= timings_->steadyFrom;
    }

    // Runs work, under the bench's or test's allocation count in steady play.
    template <typename TWork>
    std::int64_t Counted(long long step, TWork&& work) {
        if (!CountingAllocations(step)) {
            work();
            return 0;
        }
        using TCall = std::remove_reference_t<TWork>;
        return timings_->allocationsIn([](void* context) { (*static_cast<TCall*>(context))(); }, &work);
    }

    // The bench's measures of a frame: the first one's time from the launch,
    // then each later frame's steps and picture.
    void EndFrameMeasure() {
        if (!timings_) return;
        if (!firstFrameMeasured_) {
            firstFrameMeasured_ = true;
            viewer_->Screenshot();  // waits until the first frame is drawn
            firstFrameDone_ = std::chrono::steady_clock::now();
            timings_->firstFrameSeconds = SecondsSince(timings_->launched);
            return;
        }
        timings_->laterFrameSeconds.push_back(SecondsSince(frameStart_));
        timings_->laterFrameCpuSeconds.push_back(common::ProcessCpuSeconds() - frameCpuStart_);
    }

    // Asked first in every frame: the window's events, and whether play goes on.
    bool KeepGoing() {
        if (timings_) {
            frameStart_ = std::chrono::steady_clock::now();
            frameCpuStart_ = common::ProcessCpuSeconds();
        }
        if (!viewer_->Active() || !viewer_->ProcessEvents()) return false;
        game_.Pointer.EventsTaken();
        return viewer_->Active();
    }

    // One game step: the script's input, the cadencer, the timers, the trace
    // line and a screenshot when one is asked for. False ends the game.
    bool Step() {
        stepPictureDrawn_ = false;
        if (Scripted()) ApplyScriptedEvents(NextStepTime());
        if (!viewer_->Active()) return false;
        const long long step = steps_;
        std::int64_t allocations = Counted(step, [&] { game_.GLCadencer1.Progress(); });
        allocations += Counted(step, [&] { RunTimers(); });
        if (timings_) timings_->texturesUploaded.push_back(viewer_->TexturesUploaded());
        if (CountingAllocations(step)) {
            ++timings_->steadySteps;
            timings_->stepAllocations += allocations;
            if (allocations && timings_->firstAllocatingStep < 0) timings_->firstAllocatingStep = step;
        }
        if (trace_.is_open()) trace_ << TraceLine(game_, step, game_.GLCadencer1.CurrentTime()) << '\n';
        Screenshot(step);
        ++steps_;
        if (hooks_ && hooks_->StepEnded) hooks_->StepEnded(step);
        return !(options_.frames && static_cast<std::uint64_t>(steps_) >= *options_.frames);
    }

    void Screenshot(long long step) {
        if (!options_.screenshotAt.count(static_cast<std::uint64_t>(step))) return;
        // The step's own state, whatever the loop draws next.
        viewer_->Render();
        CountPicture();
        stepPictureDrawn_ = true;
        const std::string file = options_.screenshotDir + "/krellshot-step-" + std::to_string(step) + ".png";
        if (!scene::render::WriteScreenshot(file, viewer_->Screenshot()))
            std::cerr << "krellshot: cannot write " << file << "\n";
    }

public:
    // The game loop, after Start: 0 when the game ends.
    int Loop() {
        BeginLoop(hooks_ ? hooks_->Display : viewer_->DisplayPace());
        loop_->Run();
        return EndLoop();
    }

    // The loop driven from outside, one frame a call (a web page's frame
    // callback): BeginLoop, Frame until it is false, then EndLoop.
    void BeginLoop(const scene::TDisplayPace& display) {
        if (paced_)
            game_.GLCadencer1.SetFixedStep(kPlayStep);
        else if (options_.fixedStep)
            game_.GLCadencer1.SetFixedStep(options_.fixedStep);
        game_.GLCadencer1.Enabled = true;
        game_.AsyncTimer1.SetEnabled(true);
        game_.AsyncTimer3.SetEnabled(true);
        viewer_->SetActive(true);
        // Play takes steps of kPlayStep from the clock; a replay or a headless
        // run takes one step and its picture per frame.
        loop_ = std::make_unique<scene::TPacedLoop>(
            kPlayStep, paced_,
            scene::TLoopCallbacks{[this] { return Step(); }, [this](float blend) { Draw(blend); },
                                  [this] { return KeepGoing(); }},
            clock_);
        loop_->SetDisplay(display);
    }

    bool Frame() { return loop_->RunFrame(); }

    // 0: the game has ended.
    int EndLoop() {
        loop_.reset();
        if (timings_ && steps_ > 1) {
            viewer_->Screenshot();  // waits for the last frame
            timings_->laterFrames = static_cast<long long>(timings_->laterFrameSeconds.size());
            timings_->laterSeconds = SecondsSince(firstFrameDone_);
        }
        viewer_->SetActive(false);
        game_.AsyncTimer1.SetEnabled(false);
        game_.AsyncTimer3.SetEnabled(false);
        game_.GLCadencer1.Enabled = false;
        return 0;
    }

private:
    TRunOptions options_;
    TRunTimings* timings_;
    const TLoopHooks* hooks_;
    scene::TLoopClock clock_;
    bool paced_;
    std::unique_ptr<scene::TPacedLoop> loop_;
    bool firstFrameMeasured_ = false;
    std::chrono::steady_clock::time_point firstFrameDone_;
    std::chrono::steady_clock::time_point frameStart_;
    double frameCpuStart_ = 0.0;
    bool stepPictureDrawn_ = false;
    bool pictureMeasureStarted_ = false;
    scene::TLoopClock::TTime pictureMeasureStart_{};
    long long picturesMeasured_ = 0;
    TDataModule1 game_;
    std::unique_ptr<TGLFullScreenViewer> viewer_;
    std::ofstream trace_;
    std::vector<TInputEvent> events_;
    std::size_t nextEvent_ = 0;
    std::set<char32_t> keysDown_;
    long long steps_ = 0;
    bool pointerCaptured_ = true;
    std::optional<scene::viewer::TMouseButton> swallowedButton_;
    TGameClockTimer timer1_{1.0, 1.0};
    TGameClockTimer timer3_{0.1, 0.1};
};

}  // namespace

namespace {

// Start-up up to the loop: the paths, the data folder, the config file, the
// game and its viewer. Throws with the message the player is shown.
std::unique_ptr<TGameRun> StartRun(TRunOptions& options, TRunTimings* timings, const TLoopHooks* hooks) {
    // Paths given on the command line are meant from where the program was started.
    options.inputFile = Absolute(options.inputFile);
    options.traceFile = Absolute(options.traceFile);
    options.screenshotDir = Absolute(options.screenshotDir);
    const common::DataFolder data =
        common::FindDataFolder(options.dataDir.empty() ? std::string() : Absolute(options.dataDir), "krellshot");
    const std::string& folder = data.path;
    options.configFile = common::FindConfigFile(data, "krellshot", "config.ini");
    auto run = std::make_unique<TGameRun>(options, timings, hooks);
    std::error_code error;
    fs::current_path(common::PathFromUtf8(folder), error);
    if (error) throw std::runtime_error("cannot enter " + common::ShownPath(folder) + ": " + error.message());
    run->Start(folder + "/");
    return run;
}

// The one report of a failure: the message once on stderr (with its cause)
// and in a box; exit 1.
int ReportFailure(const std::exception& error, const TRunOptions& options) {
    std::cerr << "krellshot: " << WithCauses(error) << "\n";
    scene::viewer::ShowMessage("krellshot", error.what(), options.headless);
    return common::kExitStartFailed;
}

}  // namespace

int RunKrellshot(int argc, char** argv, TRunTimings* timings, const TLoopHooks* hooks) {
    TRunOptions options;
    if (const auto end = common::ReadCommandLine(argc, argv, RunCommandLine(options), options)) return *end;
    // Start-up and play throw; this is their one catch.
    try {
        return StartRun(options, timings, hooks)->Loop();
    } catch (const std::exception& error) {
        return ReportFailure(error, options);
    }
}

struct TKrellshotSession::TState {
    TRunOptions options;
    std::unique_ptr<TGameRun> run;
    int exitCode = common::kExitPlayed;
};

TKrellshotSession::TKrellshotSession() : state_(std::make_unique<TState>()) {}

TKrellshotSession::~TKrellshotSession() = default;

std::optional<int> TKrellshotSession::Start(int argc, char** argv, const scene::TDisplayPace& display) {
    TRunOptions& options = state_->options;
    if (const auto end = common::ReadCommandLine(argc, argv, RunCommandLine(options), options)) return *end;
    try {
        state_->run = StartRun(options, nullptr, nullptr);
        state_->run->BeginLoop(display);
        return std::nullopt;
    } catch (const std::exception& error) {
        state_->run.reset();
        return ReportFailure(error, options);
    }
}

bool TKrellshotSession::Frame() {
    if (!state_->run) return false;
    try {
        if (state_->run->Frame()) return true;
        state_->exitCode = state_->run->EndLoop();
    } catch (const std::exception& error) {
        state_->exitCode = ReportFailure(error, state_->options);
    }
    state_->run.reset();
    return false;
}

int TKrellshotSession::ExitCode() const { return state_->exitCode; }

}  // namespace krellshot
