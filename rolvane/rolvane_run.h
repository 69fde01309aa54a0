#pragma once
// The program's run: flags, the window, FormCreate and the game loop that
// steps the cadencer, dispatches the timer, applies the rules that read the
// view, draws and records replays; start-up and play inside one catch.
#include <functional>

#include "scene/core/paced_loop.h"

namespace rolvane {

class TForm1;

// What a test puts in place of the real clock and display. A run given
// these is paced by them even headless.
struct TLoopHooks {
    scene::TLoopClock Clock;
    scene::TDisplayPace Display;
    // Told of every step when it ends, with its number.
    std::function<void(long long step)> StepEnded;
    // Told of every picture of play, with the blend it was drawn at.
    std::function<void(const TForm1& form, float blend)> PictureDrawn;
};

// The program's exit code (the README's table).
int RunRolvane(int argc, char** argv, const TLoopHooks* hooks = nullptr);

}  // namespace rolvane
