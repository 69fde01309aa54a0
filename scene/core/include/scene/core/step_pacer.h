#pragma once
// Cuts real time into fixed game steps: each loop asks how many steps the
// time since the last loop holds and runs them. The pace is then the same on
// a slow software renderer and on a fast graphics card. Pictures are not tied
// to steps: a loop draws whenever a frame is due, blending the last two game
// states by how far real time has gone towards the next step, so every
// display refresh shows a new picture.
#include <chrono>

namespace scene {

class TStepPacer {
public:
    using TClock = std::chrono::steady_clock;

    // step: seconds of game time per step; maxStepsPerLoop bounds the catch-up
    // after a long stall (the rest of the stall is dropped, not played).
    explicit TStepPacer(double step, int maxStepsPerLoop = 5);

    double Step() const { return step_; }

    // Steps due at `now`. The first call starts the clock and returns 1, so
    // the game's first step (delta 0) runs at once.
    int StepsDue(TClock::time_point now);
    int StepsDue() { return StepsDue(TClock::now()); }

    // Forgets the time since the last call, e.g. the time a modal message box
    // stayed open, which is not game time.
    void Discard(TClock::time_point now);
    void Discard() { Discard(TClock::now()); }

    // Real time left until the next step is due (zero when one is due).
    TClock::duration UntilNextStep(TClock::time_point now) const;

    // How far real time at `now` has gone from the last step towards the
    // next, 0 to 1: the blend a picture drawn now shows.
    float Blend(TClock::time_point now) const;

    // Frames: with vertical sync presenting a picture waits for the display,
    // so a frame is due on every loop; without it (a software renderer, a
    // virtual display) the cap keeps the loop from drawing thousands a second.
    static constexpr double kMaxFramesPerSecond = 300.0;
    bool FrameDue(TClock::time_point now) const;
    void FrameDrawn(TClock::time_point now);
    // When the loop next has something to do, a step or a frame: it sleeps
    // until then when it has neither.
    TClock::time_point NextWake(TClock::time_point now) const;

private:
    double step_;
    int maxSteps_;
    bool started_ = false;
    TClock::time_point last_{};
    double owed_ = 0.0;  // seconds of real time not yet played
    bool drawn_ = false;
    TClock::time_point lastFrame_{};
};

}  // namespace scene
