#include "scene/core/paced_loop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <utility>

namespace scene {

namespace {

int MaxStepsPerFrame(double step) {
    if (!(step > 0.0) || !std::isfinite(step)) throw std::invalid_argument("step must be a positive number of seconds");
    return std::max(1, static_cast<int>(std::floor(TPacedLoop::kMaxCatchUpSeconds / step + 1e-9)));
}

}  // namespace

TLoopClock TLoopClock::Real() {
    return {[] { return std::chrono::steady_clock::now(); }, [](TTime until) { std::this_thread::sleep_until(until); }};
}

TPacedLoop::TPacedLoop(double step, bool paced, TLoopCallbacks callbacks, TLoopClock clock)
    : step_(step),
      paced_(paced),
      callbacks_(std::move(callbacks)),
      clock_(std::move(clock)),
      pacer_(step, MaxStepsPerFrame(step)) {
    if (!callbacks_.Step || !callbacks_.Draw || !callbacks_.KeepGoing)
        throw std::invalid_argument("a loop needs a step, a picture and a keep-going test");
    if (!clock_.Now || !clock_.SleepUntil) throw std::invalid_argument("a loop needs a clock that can wait");
}

void TPacedLoop::Run() {
    while (!ended_) {
        const TFrameWork work = Frame();
        if (ended_) break;
        if (!work.stepped && !work.drew) clock_.SleepUntil(NextWake(work.now));
    }
}

bool TPacedLoop::RunFrame() {
    Frame();
    return !ended_;
}

void TPacedLoop::DiscardTime() { pacer_.Discard(clock_.Now()); }

bool TPacedLoop::TakeStep() {
    ++steps_;
    if (callbacks_.Step()) return true;
    ended_ = true;
    return false;
}

TPacedLoop::TFrameWork TPacedLoop::Frame() {
    TFrameWork work;
    if (ended_) return work;
    if (!callbacks_.KeepGoing()) {
        ended_ = true;
        return work;
    }
    work.now = clock_.Now();
    frameTime_ = work.now;
    if (!paced_) {
        // A replay or a headless run: the step and its own picture.
        const bool going = TakeStep();
        callbacks_.Draw(1.0f);
        ++pictures_;
        ended_ = !going;
        return {true, true, work.now};
    }
    const int due = pacer_.StepsDue(work.now);
    for (int i = 0; i < due; ++i) {
        work.stepped = true;
        if (!TakeStep()) return work;
    }
    if (PictureDue(work.now)) {
        callbacks_.Draw(pacer_.Blend(work.now));
        ++pictures_;
        PictureDrawn(work.now);
        work.drew = true;
    }
    return work;
}

TStepPacer::TClock::duration TPacedLoop::PictureInterval() const {
    const double rate = display_.refreshesPerSecond > 0.0 ? display_.refreshesPerSecond : 60.0;
    return std::chrono::ceil<TStepPacer::TClock::duration>(std::chrono::duration<double>(1.0 / rate));
}

bool TPacedLoop::PictureDue(TTime now) const {
    // Where presenting waits for the display, the wait paces the pictures.
    if (display_.presentWaits || !pictureDrawn_) return true;
    return now >= nextPicture_;
}

void TPacedLoop::PictureDrawn(TTime now) {
    const auto interval = PictureInterval();
    // One picture a refresh on the refreshes' own beat, so late wakes do not
    // add up to a lost refresh; a picture more than a refresh late starts the
    // beat anew rather than drawing the missed ones at once.
    if (!pictureDrawn_ || now - nextPicture_ >= interval)
        nextPicture_ = now + interval;
    else
        nextPicture_ += interval;
    pictureDrawn_ = true;
}

TPacedLoop::TTime TPacedLoop::NextWake(TTime now) const {
    const TTime step = now + pacer_.UntilNextStep(now);
    const TTime picture = PictureDue(now) ? now : nextPicture_;
    return std::min(step, picture);
}

}  // namespace scene
