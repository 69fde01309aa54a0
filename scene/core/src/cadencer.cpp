/*
 * Moves a scene forward in time and tells the listeners about it. Progress asks NextTime for the
 * new time, advances the scene, calls the subscribers in order of subscription, then OnProgress,
 * and empties the scene's graveyard once its own handlers have returned. Subscribing again with a
 * known key replaces the handler and moves it to the end.
 */
#include "scene/core/cadencer.h"

#include <algorithm>

#include "scene/core/scene.h"

namespace scene {

void TGLCadencer::Subscribe(const void* key, TProgressHandler handler) {
    Unsubscribe(key);
    subscribers_.emplace_back(key, std::make_shared<const TProgressHandler>(std::move(handler)));
}

void TGLCadencer::Unsubscribe(const void* key) {
    std::erase_if(subscribers_, [key](const auto& entry) { return entry.first == key; });
}

double TGLCadencer::NextTime() {
    // A fixed step of 0.5 gives 0, 0.5, 1.0 whatever the wall clock says.
    if (fixedStep_) return started_ ? currentTime_ + *fixedStep_ : 0.0;
    const auto now = std::chrono::steady_clock::now();
    if (!clockStart_) clockStart_ = now;
    return std::chrono::duration<double>(now - *clockStart_).count();
}

void TGLCadencer::Progress() {
    if (!Enabled) return;
    const double newTime = NextTime();
    const double delta = started_ ? std::max(0.0, newTime - currentTime_) : 0.0;
    started_ = true;
    currentTime_ = newTime;
    if (Scene) Scene->Progress(delta, newTime);
    // Everyone subscribed when the step began is called, even if unsubscribed
    // by an earlier one on the way.
    if (calling_.empty()) {
        // A non-empty calling_ marks a running step; refilling it from a nested one would break
        // the outer loop's iteration.
        calling_.assign(subscribers_.begin(), subscribers_.end());
        for (const TSubscriber& entry : calling_) (*entry.second)(*this, delta, newTime);
        calling_.clear();
    } else {
        const std::vector<TSubscriber> nested = subscribers_;  // a step inside a step's handler
        for (const TSubscriber& entry : nested) (*entry.second)(*this, delta, newTime);
    }
    if (OnProgress) {
        const TProgressHandler handler = OnProgress;
        handler(*this, delta, newTime);
    }
    if (Scene) Scene->EmptyGraveyard();
}

}  // namespace scene
