/*
 * Plays a scripted game offscreen: the constructor wires keys, seeds and viewer to the form before
 * FormCreate runs, and each step then takes its time from the cadencer.
 */
#include "headless_game.h"

#include <stdexcept>
#include <utility>

#include "common/file_bytes.h"
#include "input_script.h"

namespace rolvane {

namespace {

TScriptedKeys ReadScript(const std::string& path) {
    const auto text = common::ReadFileText(path);
    if (!text) throw std::runtime_error("cannot read " + path);
    return TScriptedKeys(ParseInputScript(*text, path));
}

}  // namespace

THeadlessGame::THeadlessGame(const std::string& dataDir, const std::string& scriptPath, int width, int height,
                             std::function<void(const std::string&)> showMessage)
    : form(dataDir),
      keys_(ReadScript(scriptPath)),
      viewer_(scene::viewer::TViewerMode::Headless, form.Caption, width, height) {
    // The form's key queries go to the viewer's keyboard, which keys_ has already switched to the
    // scripted state.
    UseViewerKeyboard(form);
    form.ShowMessageBox = std::move(showMessage);
    form.GemSeedSource = [counter = 1u]() mutable { return counter++; };
    viewer_.Scene = &form.GLScene1;
    viewer_.Camera = form.CamCamera;
    form.GLSceneViewer1 = &viewer_;
    form.FormCreate();
    form.GLCadencer1.SetFixedStep(kStep);
    timerEpoch_ = std::chrono::steady_clock::now();
}

void THeadlessGame::Step() {
    // The cadencer goes first because the timer is given the time this step reaches: game time 1.0
    // is timerEpoch_ plus one second, however long the steps really took.
    form.GLCadencer1.Progress();
    form.Timer1.DispatchIfDue(timerEpoch_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(form.GLCadencer1.CurrentTime())));
    form.ViewStep();
}

}  // namespace rolvane
