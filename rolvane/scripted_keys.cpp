#include "scripted_keys.h"

#include <utility>

#include "scene/viewer/keyboard.h"

namespace rolvane {

namespace {
// Script times are written in decimals; a step time a hair below the
// written time still counts as reaching it.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

TScriptedKeys::TScriptedKeys(std::vector<TInputEvent> events) : events_(std::move(events)) {
    scene::viewer::SetScriptedKeys({}, true);
}

void TScriptedKeys::ApplyUntil(double time) {
    bool changed = false;
    while (next_ < events_.size() && events_[next_].Time <= time + kTimeTolerance) {
        const TInputEvent& e = events_[next_++];
        if (e.Down)
            down_.insert(e.Key);
        else
            down_.erase(e.Key);
        changed = true;
    }
    if (changed) scene::viewer::SetScriptedKeys(down_, true);
}

double TScriptedKeys::LastEventTime() const { return events_.empty() ? 0.0 : events_.back().Time; }

}  // namespace rolvane
