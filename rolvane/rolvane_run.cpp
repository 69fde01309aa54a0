// The program's run. In play the game advances in fixed steps of game time
// taken from the real clock, so its pace is the same on any machine, and
// pictures are drawn at the display's rate between the last two steps; a
// replay draws every step. The rules see steps: the win marker's view test
// runs on each step's own view, whatever is drawn between steps.
#include "rolvane_run.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/data_folder.h"
#include "common/file_bytes.h"
#include "common/unicode_path.h"
#include "fMain.h"
#include "input_script.h"
#include "platform_sdl/program_entry.h"
#include "program_options.h"
#include "scene/render/screenshot.h"
#include "scene/viewer/application.h"
#include "scene/viewer/message_box.h"
#include "scene/viewer/viewer.h"
#include "scripted_keys.h"
#include "trace_game_state.h"

namespace rolvane {
namespace {

std::string ProgramFolder(const TProgramOptions& options) {
    return common::FindDataFolder(options.dataDir, "rolvane").path + "/";
}

std::string ReadTextFile(const std::string& path) {
    std::optional<std::string> text = common::ReadFileText(path);
    if (!text) throw std::runtime_error("Cannot open file " + common::ShownPath(path));
    return std::move(*text);
}

// Timer1 counts game time from step 0, so a replay is repeatable.
constexpr scene::TLoopClock::TTime kGameClockStart{};

scene::TLoopClock::TTime GameClockAt(double seconds) {
    return kGameClockStart +
           std::chrono::duration_cast<scene::TLoopClock::TTime::duration>(std::chrono::duration<double>(seconds));
}

// One run of the game. Start-up and play throw; the entry reports it.
class TGameRun {
public:
    TGameRun(const TProgramOptions& options, const TLoopHooks* hooks) : options_(options), hooks_(hooks) {}

    // The script, the trace, the form and its window, then FormCreate.
    void Start() {
        const TProgramOptions& options = options_;
        const bool headless = options.headless;
        if (!options.inputFile.empty())
            script_ =
                std::make_unique<TScriptedKeys>(ParseInputScript(ReadTextFile(options.inputFile), options.inputFile));
        if (!options.traceFile.empty()) {
            trace_.open(common::PathFromUtf8(options.traceFile), std::ios::binary | std::ios::trunc);
            if (!trace_)
                throw std::runtime_error("Cannot write the trace file " + common::ShownPath(options.traceFile));
        }
        if (!options.screenshotDir.empty())
            std::filesystem::create_directories(common::PathFromUtf8(options.screenshotDir));

        scene::viewer::SetApplicationTitle(kApplicationTitle);
        form_ = std::make_unique<TForm1>(ProgramFolder(options));
        TForm1& form = *form_;
        UseViewerKeyboard(form);
        if (options.seed) {
            // Replays re-seed from a counter that starts at the given seed.
            form.GemSeedSource = [counter = *options.seed]() mutable { return counter++; };
        }
        viewer_ = std::make_unique<scene::viewer::TGLSceneViewer>(
            headless ? scene::viewer::TViewerMode::Headless : scene::viewer::TViewerMode::Window, form.Caption,
            form.ClientWidth, form.ClientHeight, scene::viewer::TWindowPlace{form.Left, form.Top});
        scene::viewer::TGLSceneViewer& viewer = *viewer_;
        viewer.Scene = &form.GLScene1;
        viewer.Camera = form.CamCamera;
        viewer.OnResize = [&form](int width, int height) {
            form.ClientWidth = width;
            form.ClientHeight = height;
            form.FormResize(width + kFormFrameWidth);
        };
        form.GLSceneViewer1 = &viewer;
        // A rule's box comes up when its step has ended (see ShowBoxes).
        form.ShowMessageBox = [this](const std::string& text) { boxes_.push_back(text); };

        formCreating_ = true;
        form.FormCreate();
        formCreating_ = false;
    }

    // A failure of FormCreate is shown in the game's window too; one before
    // the window exists, or in play, on stderr (on Windows the exit shows
    // that in a box).
    void ShowFailure(const std::string& text) {
        if (!formCreating_) return;
        scene::viewer::ShowMessage(*viewer_, kApplicationTitle, text);
        platform_sdl::NoteFailureShown();
    }

    // The loop, after Start, until the form ends or the frames are done.
    int Loop() {
        const TLoopPace pace = LoopPaceFor(options_);
        step_ = pace.Step;
        form_->GLCadencer1.SetFixedStep(pace.Step);
        form_->Timer1.Restart(kGameClockStart);
        scene::TPacedLoop loop(
            pace.Step, pace.Paced || hooks_,
            {[this] { return Step(); }, [this](float blend) { Draw(blend); }, [this] { return KeepGoing(); }},
            hooks_ ? hooks_->Clock : scene::TLoopClock::Real());
        loop.SetDisplay(hooks_ ? hooks_->Display : viewer_->DisplayPace());
        loop_ = &loop;
        loop.Run();
        loop_ = nullptr;
        return 0;
    }

private:
    bool FramesDone() const { return options_.frames && static_cast<std::uint64_t>(steps_) >= *options_.frames; }

    // Asked first in every frame: the window's events, and whether play goes on.
    bool KeepGoing() {
        ++frames_;
        return viewer_->ProcessEvents() && !FramesDone() && !form_->Terminated();
    }

    // One cadencer step with everything the game does with it, in the order
    // the scripted runs were made with: keys, step, timer, the rules that
    // read the view, screenshot, message boxes, trace line. False ends the
    // game.
    bool Step() {
        TForm1& form = *form_;
        const std::int64_t step = steps_;
        if (lastSteppedFrame_ != frames_) {
            lastSteppedFrame_ = frames_;
            ++loopsWithSteps_;
        }
        stepPictureDrawn_ = false;
        if (script_) script_->ApplyUntil(static_cast<double>(step) * step_);
        form.GLCadencer1.Progress();
        const double time = form.GLCadencer1.CurrentTime();
        form.Timer1.DispatchIfDue(GameClockAt(time));
        form.ViewStep();
        if (options_.screenshotAt.count(static_cast<std::uint64_t>(step)) > 0) {
            DrawStep();
            char name[64];
            std::snprintf(name, sizeof name, "/rolvane_%06lld.png", static_cast<long long>(step));
            if (!scene::render::WriteScreenshot(options_.screenshotDir + name, viewer_->Screenshot()))
                std::cerr << "rolvane: cannot write the screenshot " << options_.screenshotDir << name << "\n";
        }
        ShowBoxes();
        // Flushed line by line: tests follow a running game through its trace.
        if (trace_)
            trace_ << TraceGameState(form, step, loopsWithSteps_ - 1, time, form.TakeShownMessages()) << std::endl;
        ++steps_;
        if (hooks_ && hooks_->StepEnded) hooks_->StepEnded(step);
        return !FramesDone() && !form.Terminated();
    }

    // The step's own state, as a replay shows it.
    void DrawStep() {
        viewer_->Render(1.0f);
        stepPictureDrawn_ = true;
    }

    // A picture of play: blend as the loop gives it (1 in a replay). A step
    // that drew its own picture has it shown already.
    void Draw(float blend) {
        if (std::exchange(stepPictureDrawn_, false) && blend == 1.0f) return;
        viewer_->Render(blend);
        if (hooks_ && hooks_->PictureDrawn) hooks_->PictureDrawn(*form_, blend);
    }

    // The boxes the step's rules showed, over the step's own picture, once
    // the step has ended; the time they stand open is not game time.
    void ShowBoxes() {
        if (boxes_.empty()) return;
        if (!stepPictureDrawn_) DrawStep();
        for (const std::string& text : std::exchange(boxes_, {}))
            scene::viewer::ShowMessage(*viewer_, kApplicationTitle, text);
        if (loop_) loop_->DiscardTime();
    }

    const TProgramOptions& options_;
    const TLoopHooks* hooks_;
    // Destroyed in the reverse order: the window before the form.
    std::unique_ptr<TScriptedKeys> script_;
    std::ofstream trace_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<scene::viewer::TGLSceneViewer> viewer_;
    bool formCreating_ = false;
    scene::TPacedLoop* loop_ = nullptr;
    double step_ = kGameStep;
    std::int64_t steps_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t lastSteppedFrame_ = -1;
    std::int64_t loopsWithSteps_ = 0;  // frames that ran steps
    bool stepPictureDrawn_ = false;
    std::vector<std::string> boxes_;
};

}  // namespace

int RunRolvane(int argc, char** argv, const TLoopHooks* hooks) {
    TProgramOptions options;
    if (const auto end = common::ReadCommandLine(argc, argv, ProgramCommandLine(options), options)) return *end;
    TGameRun run(options, hooks);
    // Start-up and play throw; this is their one catch: the message on
    // stderr (and FormCreate's in the window), exit 1.
    try {
        run.Start();
        return run.Loop();
    } catch (const std::exception& error) {
        std::cerr << "rolvane: " << error.what() << "\n";
        run.ShowFailure(error.what());
        return common::kExitStartFailed;
    }
}

}  // namespace rolvane
