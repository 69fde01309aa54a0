#include "scene/core/step_pacer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace scene {

TStepPacer::TStepPacer(double step, int maxStepsPerFrame) : step_(step), maxSteps_(maxStepsPerFrame) {
    if (!(step > 0.0) || !std::isfinite(step)) throw std::invalid_argument("step must be a positive number of seconds");
    if (maxStepsPerFrame < 1) throw std::invalid_argument("at least one step per frame");
}

int TStepPacer::StepsDue(TClock::time_point now) {
    if (!started_) {
        started_ = true;
        last_ = now;
        owed_ = 0.0;
        return 1;
    }
    owed_ += std::max(0.0, std::chrono::duration<double>(now - last_).count());
    last_ = now;
    // A hair of tolerance so 0.06 s of real time is three steps of 0.02 s.
    const double due = std::floor(owed_ / step_ + 1e-9);
    if (due >= maxSteps_) {
        owed_ = 0.0;  // a stall: play the bounded catch-up, drop the rest
        return maxSteps_;
    }
    const int steps = static_cast<int>(due);
    owed_ = std::max(0.0, owed_ - steps * step_);
    return steps;
}

void TStepPacer::Discard(TClock::time_point now) {
    last_ = now;
    owed_ = 0.0;
}

TStepPacer::TClock::duration TStepPacer::UntilNextStep(TClock::time_point now) const {
    if (!started_) return TClock::duration::zero();
    const double waited = std::max(0.0, std::chrono::duration<double>(now - last_).count());
    const double left = step_ - owed_ - waited;
    if (left <= 0.0) return TClock::duration::zero();
    // Rounded up: a wake a hair early would find no step due and sleep again.
    return std::chrono::ceil<TClock::duration>(std::chrono::duration<double>(left));
}

float TStepPacer::Blend(TClock::time_point now) const {
    if (!started_) return 1.0f;
    const double waited = std::max(0.0, std::chrono::duration<double>(now - last_).count());
    return static_cast<float>(std::clamp((owed_ + waited) / step_, 0.0, 1.0));
}

}  // namespace scene
