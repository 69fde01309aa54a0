#include "Unit1_run.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "GLFileOBSP.h"
#include "Unit1.h"
#include "Unit1_options.h"
#include "Unit1_script.h"
#include "Unit1_trace.h"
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

std::string ProgramFolder(const char* argv0) {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) exe = fs::absolute(argv0);
    return exe.parent_path().string();
}

std::string Absolute(const std::string& path) { return path.empty() ? path : fs::absolute(path).string(); }

// Game-time timers for replays with a fixed step, so a replay is the same
// on every machine; otherwise the real timers run.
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
    TGameRun(const TRunOptions& options, TRunTimings* timings) : options_(options), timings_(timings) {}

    int Run(const std::string& gameFolder) {
        try {
            scene::viewer::SetScriptedKeys({}, Scripted());
            game_.Hooks.IsCharKeyDown = [](char32_t c) { return scene::viewer::IsCharKeyDown(c); };
            game_.Hooks.SetPointerPosition = [this](int x, int y) {
                if (!viewer_ || viewer_->Headless()) return false;
                viewer_->SetCursorPosition(x, y);
                return true;
            };
            game_.Hooks.FramesPerSecond = [this] { return viewer_ ? viewer_->Buffer.FramesPerSecond() : 0.0; };
            game_.Hooks.ResetFrameMeasure = [this] {
                if (viewer_) viewer_->Buffer.ResetPerformanceMonitor();
            };
            game_.Hooks.DeactivateViewer = [this] {
                if (viewer_) viewer_->SetActive(false);
            };
            if (!options_.inputFile.empty()) events_ = ReadInputScript(options_.inputFile);
            RegisterOBSPVectorFile();
            scene::effects::RegisterEffectRenderers();
            game_.StartUp(gameFolder, 800, 600);
            OpenViewer();
        } catch (const std::exception& error) {
            std::cerr << "krellshot: " << error.what() << "\n";
            scene::viewer::ShowMessage("krellshot", error.what(), options_.headless);
            return 1;
        }
        return Loop();
    }

private:
    bool Scripted() const { return options_.headless || !options_.inputFile.empty(); }

    void OpenViewer() {
        const TViewerMode mode = options_.headless ? TViewerMode::Headless
                                 : options_.window ? TViewerMode::Window
                                                   : TViewerMode::FullScreen;
        try {
            viewer_ = std::make_unique<TGLFullScreenViewer>(mode, 800, 600, "krellshot");
        } catch (const std::exception& error) {
            std::cerr << "krellshot: " << error.what() << "\n";
            throw std::runtime_error("Unsupported video mode");
        }
        viewer_->Scene = &game_.GLScene1;
        viewer_->Camera = game_.GLCamera1;
        viewer_->Buffer.BackgroundColor = scene::clrBlack;
        viewer_->Buffer.AmbientColor = {0, 0, 0, 1};
        viewer_->Buffer.ClearColour = false;
        viewer_->Buffer.Lighting = game_.SceneLighting;
        viewer_->OnKeyPress = [this](char key) { game_.GLFullScreenViewer1KeyPress(key); };
        viewer_->OnCloseQuery = [this](bool& canClose) { game_.GLFullScreenViewer1CloseQuery(canClose); };
        viewer_->OnMouseDown = [this](scene::viewer::TMouseButton b, int x, int y) {
            game_.GLFullScreenViewer1MouseDown(b == scene::viewer::mbLeft, x, y);
        };
        viewer_->OnMouseUp = [this](scene::viewer::TMouseButton b, int x, int y) {
            game_.GLFullScreenViewer1MouseUp(b == scene::viewer::mbLeft, x, y);
        };
        viewer_->OnMouseMove = [this](int x, int y) { game_.GLFullScreenViewer1MouseMove(x, y); };
        if (!viewer_->Headless()) {
            viewer_->SetCursorPosition(game_.CentreX, game_.CentreY);
            viewer_->SetCursorVisible(false);
        }
    }

    void ApplyScriptedEvents(double stepTime) {
        while (nextEvent_ < events_.size() && events_[nextEvent_].time <= stepTime + 1e-9) {
            const TInputEvent& event = events_[nextEvent_++];
            switch (event.kind) {
                case TInputKind::KeyDown:
                    if (event.key == 27) game_.GLFullScreenViewer1KeyPress(27);
                    else keysDown_.insert(static_cast<char32_t>(event.key));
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

    void RunTimers() {
        const double now = game_.GLCadencer1.CurrentTime();
        if (!options_.fixedStep) {
            scene::DispatchTimers();
            return;
        }
        if (game_.AsyncTimer1.Enabled() && timer1_.Due(now)) game_.AsyncTimer1Timer();
        if (game_.AsyncTimer3.Enabled() && timer3_.Due(now)) game_.AsyncTimer3Timer();
    }

    void Screenshot(long long step) {
        if (!options_.screenshotAt.count(step)) return;
        const std::string file = options_.screenshotDir + "/krellshot-step-" + std::to_string(step) + ".png";
        if (!scene::render::WriteScreenshot(file, viewer_->Screenshot()))
            std::cerr << "krellshot: cannot write " << file << "\n";
    }

    static double SecondsSince(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void MeasureFirstFrame() {
        viewer_->Screenshot();  // waits until the first frame is drawn
        firstFrameDone_ = std::chrono::steady_clock::now();
        timings_->firstFrameSeconds = SecondsSince(timings_->launched);
    }

    int Loop() {
        std::ofstream trace;
        if (!options_.traceFile.empty()) {
            trace.open(options_.traceFile, std::ios::binary);
            if (!trace) {
                std::cerr << "krellshot: cannot write " << options_.traceFile << "\n";
                return 1;
            }
        }
        if (options_.fixedStep) game_.GLCadencer1.SetFixedStep(options_.fixedStep);
        game_.GLCadencer1.Enabled = true;
        // With a fixed step the timers follow game time (see RunTimers).
        game_.AsyncTimer1.SetEnabled(true);
        game_.AsyncTimer3.SetEnabled(true);
        viewer_->SetActive(true);
        while (viewer_->Active()) {
            if (!viewer_->ProcessEvents()) break;
            if (Scripted()) ApplyScriptedEvents(NextStepTime());
            if (!viewer_->Active()) break;
            game_.GLCadencer1.Progress();
            viewer_->Render();
            if (timings_ && steps_ == 0) MeasureFirstFrame();
            RunTimers();
            if (trace.is_open()) trace << TraceLine(game_, steps_, game_.GLCadencer1.CurrentTime()) << '\n';
            Screenshot(steps_);
            ++steps_;
            if (options_.frames && steps_ >= *options_.frames) break;
        }
        if (timings_ && steps_ > 1) {
            viewer_->Screenshot();  // waits for the last frame
            timings_->laterFrames = steps_ - 1;
            timings_->laterSeconds = SecondsSince(firstFrameDone_);
        }
        viewer_->SetActive(false);
        game_.AsyncTimer1.SetEnabled(false);
        game_.AsyncTimer3.SetEnabled(false);
        game_.GLCadencer1.Enabled = false;
        return 0;
    }

    TRunOptions options_;
    TRunTimings* timings_;
    std::chrono::steady_clock::time_point firstFrameDone_;
    TDataModule1 game_;
    std::unique_ptr<TGLFullScreenViewer> viewer_;
    std::vector<TInputEvent> events_;
    std::size_t nextEvent_ = 0;
    std::set<char32_t> keysDown_;
    long long steps_ = 0;
    TGameClockTimer timer1_{1.0, 1.0};
    TGameClockTimer timer3_{0.1, 0.1};
};

}  // namespace

int RunKrellshot(int argc, char** argv, TRunTimings* timings) {
    TRunOptions options;
    try {
        options = ParseRunOptions(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "krellshot: " << error.what() << "\n";
        return 2;
    }
    // Paths given on the command line are meant from where the program was started.
    options.inputFile = Absolute(options.inputFile);
    options.traceFile = Absolute(options.traceFile);
    options.screenshotDir = Absolute(options.screenshotDir);
    const std::string folder = options.dataDir.empty() ? ProgramFolder(argv[0]) : Absolute(options.dataDir);
    std::error_code error;
    fs::current_path(folder, error);
    if (error) {
        std::cerr << "krellshot: cannot enter " << folder << ": " << error.message() << "\n";
        return 1;
    }
    TGameRun run(options, timings);
    return run.Run(folder + "/");
}

}  // namespace krellshot
