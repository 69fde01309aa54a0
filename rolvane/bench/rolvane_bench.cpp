// Frames per second of the ball game at 640 × 480 over a scripted run (the
// hero rolls right and jumps), drawn offscreen, and the time from start to
// the first drawn frame. Goals: at least 150 frames per second, first frame
// within 1 s.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "fMain.h"
#include "scene/viewer/keyboard.h"
#include "scene/viewer/viewer.h"

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    const auto start = Clock::now();
    rolvane::TForm1 form(ROLVANE_DATA_DIR);
    form.ShowMessageBox = [](const std::string&) {};
    form.GemSeedSource = [] { return 1u; };
    scene::viewer::TGLSceneViewer viewer(scene::viewer::TViewerMode::Headless, form.Caption, 640, 480);
    viewer.Scene = &form.GLScene1;
    viewer.Camera = form.CamCamera;
    form.GLSceneViewer1 = &viewer;
    form.FormCreate();
    form.GLCadencer1.SetFixedStep(1.0 / 60.0);
    scene::viewer::SetScriptedKeys({U'd'}, true);
    form.GLCadencer1.Progress();
    viewer.DispatchRepaint();
    const double firstFrame = std::chrono::duration<double>(Clock::now() - start).count();

    const auto loopStart = Clock::now();
    int drawn = 0;
    for (int i = 0; i < frames && !form.Terminated(); ++i) {
        scene::viewer::SetScriptedKeys(i % 90 == 45 ? std::set<char32_t>{U'd', U'w'} : std::set<char32_t>{U'd'}, true);
        form.GLCadencer1.Progress();
        drawn += viewer.DispatchRepaint();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - loopStart).count();
    const double fps = seconds > 0 ? drawn / seconds : 0.0;
    std::printf("time to first frame: %.3f s (goal <= 1 s)\n", firstFrame);
    std::printf("frames per second at 640x480: %.1f over %d frames (goal >= 150)\n", fps, drawn);
    return 0;
}
