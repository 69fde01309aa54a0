// The program: flags, the window, FormCreate and the loop that steps the
// cadencer, dispatches the timer, repaints and records replays.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fMain.h"
#include "input_script.h"
#include "program_options.h"
#include "scripted_keys.h"
#include "scene/render/screenshot.h"
#include "scene/viewer/message_box.h"
#include "scene/viewer/viewer.h"
#include "trace_game_state.h"

namespace {

using namespace rolvane;

std::string ProgramFolder(const TProgramOptions& options) {
    if (!options.DataDir.empty()) {
        std::string folder = options.DataDir;
        if (folder.back() != '/') folder += '/';
        return folder;
    }
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("./") : exe.parent_path().string() + "/";
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open file " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Run(const TProgramOptions& options) {
    const bool headless = options.Headless;
    std::unique_ptr<TScriptedKeys> script;
    if (!options.InputFile.empty())
        script = std::make_unique<TScriptedKeys>(ParseInputScript(ReadTextFile(options.InputFile), options.InputFile));
    std::ofstream trace;
    if (!options.TraceFile.empty()) {
        trace.open(options.TraceFile, std::ios::binary | std::ios::trunc);
        if (!trace) throw std::runtime_error("Cannot write the trace file " + options.TraceFile);
    }
    if (!options.ScreenshotDir.empty()) std::filesystem::create_directories(options.ScreenshotDir);

    TForm1 form(ProgramFolder(options));
    form.ShowMessageBox = [headless](const std::string& text) {
        scene::viewer::ShowMessage(kApplicationTitle, text, headless);
    };
    if (options.Seed) {
        // Replays re-seed from a counter that starts at the given seed.
        form.GemSeedSource = [counter = *options.Seed]() mutable { return counter++; };
    }
    scene::viewer::TGLSceneViewer viewer(headless ? scene::viewer::TViewerMode::Headless
                                                  : scene::viewer::TViewerMode::Window,
                                         form.Caption, form.Width, form.Height);
    viewer.Scene = &form.GLScene1;
    viewer.Camera = form.CamCamera;
    viewer.OnResize = [&form](int width, int) { form.FormResize(width); };
    form.GLSceneViewer1 = &viewer;

    try {
        form.FormCreate();
    } catch (const std::exception& error) {
        std::cerr << "rolvane: " << error.what() << "\n";
        scene::viewer::ShowMessage(kApplicationTitle, error.what(), headless);
        return 1;
    }

    if (options.FixedStep) form.GLCadencer1.SetFixedStep(*options.FixedStep);
    const auto timerEpoch = std::chrono::steady_clock::now();
    std::int64_t step = 0;
    while (!options.Frames || step < *options.Frames) {
        if (!viewer.ProcessEvents()) break;
        if (script) {
            const double stepTime = options.FixedStep ? static_cast<double>(step) * *options.FixedStep
                                                      : form.GLCadencer1.CurrentTime();
            script->ApplyUntil(stepTime);
        }
        form.GLCadencer1.Progress();
        const double time = form.GLCadencer1.CurrentTime();
        form.Timer1.DispatchIfDue(timerEpoch + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(time)));
        viewer.DispatchRepaint();
        if (options.ScreenshotAt.count(step)) {
            char name[64];
            std::snprintf(name, sizeof name, "/rolvane_%06lld.png", static_cast<long long>(step));
            if (!scene::render::WriteScreenshot(options.ScreenshotDir + name, viewer.Screenshot()))
                std::cerr << "rolvane: cannot write the screenshot " << options.ScreenshotDir << name << "\n";
        }
        if (trace) trace << TraceGameState(form, step, time, form.TakeShownMessages()) << '\n';
        ++step;
        if (form.Terminated()) break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    TProgramOptions options;
    try {
        options = ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "rolvane: " << error.what() << "\n";
        return 2;
    }
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::cerr << "rolvane: " << error.what() << "\n";
        return 1;
    }
}
