#pragma once
// Cuts real time into fixed game steps: each frame asks how many steps the
// time since the last frame holds and runs them. The pace is then the same
// on a slow software renderer and on a fast graphics card. A picture drawn
// between steps blends the last two game states by how far real time has
// gone towards the next step (TPacedLoop drives both).
#include <chrono>

namespace scene {

class TStepPacer {
public:
    using TClock = std::chrono::steady_clock;

    // step: seconds of game time per step; maxStepsPerFrame bounds the
    // catch-up after a long stall (the rest of the stall is dropped, not
    // played).
    TStepPacer(double step, int maxStepsPerFrame);

    double Step() const { return step_; }

    // Steps due at `now`. The first call starts the clock and returns 1, so
    // the game's first step (delta 0) runs at once.
    int StepsDue(TClock::time_point now);

    // Forgets the time since the last call, e.g. the time a modal message box
    // stayed open, which is not game time.
    void Discard(TClock::time_point now);

    // Real time left until the next step is due (zero when one is due).
    TClock::duration UntilNextStep(TClock::time_point now) const;

    // How far real time at `now` has gone from the last step towards the
    // next, 0 to 1: the blend a picture drawn now shows.
    float Blend(TClock::time_point now) const;

private:
    double step_;
    int maxSteps_;
    bool started_ = false;
    TClock::time_point last_{};
    double owed_ = 0.0;  // seconds of real time not yet played
};

}  // namespace scene
