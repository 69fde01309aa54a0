#pragma once
// The game as the scripted runs play it, without a window: keys from an
// input script, the gems seeded 1, 2, 3…, a headless viewer, steps of
// 0.02 s in the program's order (keys, step, timer, the view's rules,
// drawing). The
// allocation test and the bench play it, counting the step and the drawing
// apart.
#include <chrono>
#include <functional>
#include <string>

#include "fMain.h"
#include "scene/viewer/viewer.h"
#include "scripted_keys.h"

namespace rolvane {

class THeadlessGame {
public:
    static constexpr double kStep = 0.02;

    // showMessage gets every message box's text instead of a box. Throws
    // std::runtime_error when the script cannot be read, and what the
    // script reader and start-up throw.
    THeadlessGame(const std::string& dataDir, const std::string& scriptPath, int width, int height,
                  std::function<void(const std::string&)> showMessage);

    // The script's keys up to the step's game time.
    void ApplyKeys(long step) { keys_.ApplyUntil(static_cast<double>(step) * kStep); }
    // One cadencer step, then the timer at the game time reached and the
    // rules that read the step's view.
    void Step();
    // The time of the script's last key.
    double ScriptEnd() const { return keys_.LastEventTime(); }
    // The picture of the step; false when none was drawn.
    bool Draw() { return viewer_.DispatchRepaint(); }

    TForm1 form;

private:
    TScriptedKeys keys_;
    scene::viewer::TGLSceneViewer viewer_;
    std::chrono::steady_clock::time_point timerEpoch_;
};

}  // namespace rolvane
