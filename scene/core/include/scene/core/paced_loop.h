#pragma once
// The game loop of the 3D games: game logic in fixed steps of game time taken
// from a clock, pictures drawn between the last two steps as often as the
// display shows them. It has two ways of being driven: Run, a desktop loop
// that sleeps only when neither a step nor a picture is due, and RunFrame,
// one frame's worth of work that returns at once (what a browser's frame
// callback calls). Replays and headless runs (not paced) take one step and
// its picture per frame, as fast as they can.
#include <chrono>
#include <functional>

#include "scene/core/step_pacer.h"

namespace scene {

// The clock a loop runs by: the time now and a wait until a time. Tests give
// a fake one.
struct TLoopClock {
    using TTime = std::chrono::steady_clock::time_point;
    std::function<TTime()> Now;
    std::function<void(TTime until)> SleepUntil;

    // The steady clock and a real sleep.
    static TLoopClock Real();
};

// How the display takes pictures.
struct TDisplayPace {
    // Presenting a picture waits for the display's next refresh (vertical
    // sync, or a browser's frame callback): the presenting paces the loop.
    bool presentWaits = false;
    // Without that wait, pictures at most this many a second: a display
    // shows no more.
    double refreshesPerSecond = 60.0;
};

// What the loop runs. Each is called on the loop's thread, one at a time.
struct TLoopCallbacks {
    // One game step. False ends the loop (the game is over).
    std::function<bool()> Step;
    // One picture of play: blend 0 to 1 between the states before and after
    // the last step (1 is the last step's own state).
    std::function<void(float blend)> Draw;
    // Asked first in every frame (a window's events are handled there):
    // false ends the loop before any step.
    std::function<bool()> KeepGoing;
};

class TPacedLoop {
public:
    using TTime = TLoopClock::TTime;

    // The most game time one frame catches up after a slow frame: half a
    // second. A slow frame (a software renderer in a sanitizer build, a
    // loaded machine) loses no game time, while a longer stall (a debugger,
    // a suspended machine, a window dragged on some desktops) is dropped
    // rather than played in one burst the player never sees.
    static constexpr double kMaxCatchUpSeconds = 0.5;

    // step: game seconds per step (above 0). paced: steps from the clock and
    // pictures between them; otherwise one step and its picture (blend 1)
    // per frame.
    TPacedLoop(double step, bool paced, TLoopCallbacks callbacks, TLoopClock clock = TLoopClock::Real());

    // The display's pace; by default no wait at presenting and 60 pictures
    // a second.
    void SetDisplay(const TDisplayPace& display) { display_ = display; }
    const TDisplayPace& Display() const { return display_; }

    // Frames until the loop ends; sleeps only when neither a step nor a
    // picture is due.
    void Run();
    // One frame: the steps due now, then a picture if one is due. Never
    // sleeps. False once the loop has ended.
    bool RunFrame();
    bool Ended() const { return ended_; }

    // Forgets the real time since the last step: the time a modal message
    // box stood open is not game time.
    void DiscardTime();

    // The clock's time when the frame running now began.
    TTime FrameTime() const { return frameTime_; }

    double StepSeconds() const { return step_; }
    long long StepsTaken() const { return steps_; }
    long long PicturesDrawn() const { return pictures_; }

private:
    struct TFrameWork {
        bool stepped = false;
        bool drew = false;
        TTime now{};
    };
    TFrameWork Frame();
    bool TakeStep();
    bool PictureDue(TTime now) const;
    void PictureDrawn(TTime now);
    TStepPacer::TClock::duration PictureInterval() const;
    TTime NextWake(TTime now) const;

    double step_;
    bool paced_;
    TLoopCallbacks callbacks_;
    TLoopClock clock_;
    TDisplayPace display_;
    TStepPacer pacer_;
    bool ended_ = false;
    long long steps_ = 0;
    long long pictures_ = 0;
    bool pictureDrawn_ = false;
    TTime nextPicture_{};
    TTime frameTime_{};
};

}  // namespace scene
