// The program: flags, the window, FormCreate and the loop that steps the
// cadencer, dispatches the timer, repaints and records replays. In play the
// game advances in fixed steps of game time taken from the real clock, so
// its pace is the same on any machine, and pictures are drawn at the
// display's rate between the last two steps; a replay draws every step.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/data_folder.h"
#include "common/file_bytes.h"
#include "common/unicode_path.h"
#include "fMain.h"
#include "input_script.h"
#include "platform_sdl/program_entry.h"
#include "program_options.h"
#include "scripted_keys.h"
#include "scene/core/step_pacer.h"
#include "scene/render/screenshot.h"
#include "scene/viewer/application.h"
#include "scene/viewer/message_box.h"
#include "scene/viewer/viewer.h"
#include "trace_game_state.h"

namespace {

using namespace rolvane;

std::string ProgramFolder(const TProgramOptions& options) {
    return common::FindDataFolder(options.dataDir, "rolvane").path + "/";
}

std::string ReadTextFile(const std::string& path) {
    std::optional<std::string> text = common::ReadFileText(path);
    if (!text) throw std::runtime_error("Cannot open file " + common::ShownPath(path));
    return std::move(*text);
}

// One cadencer step with everything the game does between steps, in the
// order the scripted runs were made with: keys, step, timer, drawing,
// screenshot, trace line. It also shows the game's message boxes.
class TStepRunner {
public:
    TStepRunner(TForm1& form, scene::viewer::TGLSceneViewer& viewer, const TProgramOptions& options,
                TScriptedKeys* script, std::ofstream& trace, double step)
        : form_(form), viewer_(viewer), options_(options), script_(script), trace_(trace), step_(step) {
        // Timers count game time from step 0, so a replay is repeatable.
        form_.Timer1.Restart(kGameClockStart);
        form_.ShowMessageBox = [this](const std::string& text) {
            boxShown_ = true;
            // The win is seen while the scene is drawn: its box comes once the
            // picture is complete.
            if (drawing_)
                deferred_.push_back(text);
            else
                scene::viewer::ShowMessage(viewer_, kApplicationTitle, text);
        };
    }

    // drawAfter: the step's own picture is drawn after it (a replay).
    // traceLater: its trace line waits for WriteTrace (the next step, or the
    // loop's end), so that it carries what every picture drawn after the step
    // saw: the win is seen at a drawn place between two steps, in whichever
    // of their pictures gets there first, as a replay's line carries what the
    // step's own picture saw.
    void Run(std::int64_t step, std::int64_t loop, bool drawAfter, bool traceLater) {
        WriteTrace();
        if (script_) script_->ApplyUntil(static_cast<double>(step) * step_);
        form_.GLCadencer1.Progress();
        const double time = form_.GLCadencer1.CurrentTime();
        form_.Timer1.DispatchIfDue(kGameClockStart + std::chrono::duration_cast<scene::TStepPacer::TClock::duration>(
                                                         std::chrono::duration<double>(time)));
        const bool screenshot = options_.screenshotAt.count(static_cast<std::uint64_t>(step)) > 0;
        if (drawAfter || screenshot || form_.Terminated()) Draw();
        if (screenshot) {
            char name[64];
            std::snprintf(name, sizeof name, "/rolvane_%06lld.png", static_cast<long long>(step));
            if (!scene::render::WriteScreenshot(options_.screenshotDir + name, viewer_.Screenshot()))
                std::cerr << "rolvane: cannot write the screenshot " << options_.screenshotDir << name << "\n";
        }
        ShowDeferred();
        pending_ = {step, loop, time};
        if (!traceLater) WriteTrace();
    }

    // The trace line of the last step run, if it is not written yet.
    void WriteTrace() {
        if (!pending_) return;
        // Flushed line by line: tests follow a running game through its trace.
        if (trace_)
            trace_ << TraceGameState(form_, pending_->step, pending_->loop, pending_->time, form_.TakeShownMessages())
                   << std::endl;
        pending_.reset();
    }

    // A picture of play between the last two steps, blend as the pacer gives it.
    void DrawBetweenSteps(float blend) {
        drawing_ = true;
        viewer_.Render(blend);
        drawing_ = false;
        ShowDeferred();
    }

    // Whether a message box was shown since the last call.
    bool TakeBoxShown() { return std::exchange(boxShown_, false); }

private:
    static constexpr scene::TStepPacer::TClock::time_point kGameClockStart{};

    void Draw() {
        drawing_ = true;
        viewer_.DispatchRepaint();
        drawing_ = false;
    }

    void ShowDeferred() {
        if (deferred_.empty()) return;
        for (const std::string& text : std::exchange(deferred_, {}))
            scene::viewer::ShowMessage(viewer_, kApplicationTitle, text);
    }

    TForm1& form_;
    scene::viewer::TGLSceneViewer& viewer_;
    const TProgramOptions& options_;
    TScriptedKeys* script_;
    std::ofstream& trace_;
    double step_;
    bool boxShown_ = false;
    bool drawing_ = false;
    std::vector<std::string> deferred_;
    struct TStepDone {
        std::int64_t step, loop;
        double time;
    };
    std::optional<TStepDone> pending_;
};

// One run of the game. Start-up throws; the entry reports it.
class TGameRun {
public:
    explicit TGameRun(const TProgramOptions& options) : options_(options) {}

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
        const TProgramOptions& options = options_;
        TForm1& form = *form_;
        scene::viewer::TGLSceneViewer& viewer = *viewer_;
        const TLoopPace pace = LoopPaceFor(options);
        form.GLCadencer1.SetFixedStep(pace.Step);
        scene::TStepPacer pacer(pace.Step, kMaxStepsPerLoop);
        TStepRunner runner(form, viewer, options, script_.get(), trace_, pace.Step);
        std::int64_t step = 0;
        std::int64_t loop = 0;  // loops that ran steps
        auto framesDone = [&] { return options.frames && static_cast<std::uint64_t>(step) >= *options.frames; };
        while (!framesDone() && !form.Terminated()) {
            if (!viewer.ProcessEvents()) break;
            if (!pace.Paced) {
                runner.Run(step, loop, true, false);
                ++step;
                ++loop;
                continue;
            }
            // The steps real time holds, then a picture between the last two
            // of them when a frame is due; a wait only when neither is.
            const auto now = scene::TStepPacer::TClock::now();
            const int due = pacer.StepsDue(now);
            for (int i = 0; i < due && !framesDone() && !form.Terminated(); ++i) {
                const bool last = options.frames && static_cast<std::uint64_t>(step) + 1 >= *options.frames;
                runner.Run(step, loop, last, true);
                ++step;
                // The time a message box stayed open is not game time.
                if (runner.TakeBoxShown()) pacer.Discard();
            }
            if (due > 0) ++loop;
            if (framesDone() || form.Terminated()) break;
            if (pacer.FrameDue(now)) {
                runner.DrawBetweenSteps(pacer.Blend(now));
                pacer.FrameDrawn(now);
                if (runner.TakeBoxShown()) pacer.Discard();
            } else if (due == 0) {
                std::this_thread::sleep_until(pacer.NextWake(now));
            }
        }
        runner.WriteTrace();
        return 0;
    }

private:
    const TProgramOptions& options_;
    // Destroyed in the reverse order: the window before the form.
    std::unique_ptr<TScriptedKeys> script_;
    std::ofstream trace_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<scene::viewer::TGLSceneViewer> viewer_;
    bool formCreating_ = false;
};

int RunRolvane(int argc, char** argv) {
    TProgramOptions options;
    if (const auto end = common::ReadCommandLine(argc, argv, ProgramCommandLine(options), options)) return *end;
    TGameRun run(options);
    // Start-up (and play) throws; this is its one catch: the message on stderr (and FormCreate's in the window),
    // exit 1.
    try {
        run.Start();
        return run.Loop();
    } catch (const std::exception& error) {
        std::cerr << "rolvane: " << error.what() << "\n";
        run.ShowFailure(error.what());
        return common::kExitStartFailed;
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform_sdl::TProgramEntry entry(argc, argv, "rolvane");
    return entry.Finish(RunRolvane(entry.Count(), entry.Values()));
}
