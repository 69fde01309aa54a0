#pragma once
// Replays an input script: before each step, the keys whose events the
// step's time has reached go down or up in the scripted keyboard.
#include <cstddef>
#include <set>
#include <vector>

#include "input_script.h"

namespace rolvane {

class TScriptedKeys {
public:
    // Switches the keyboard queries to the scripted state (nothing held).
    explicit TScriptedKeys(std::vector<TInputEvent> events);
    void ApplyUntil(double time);
    // Time of the last event (0 for an empty script).
    double LastEventTime() const;

private:
    std::vector<TInputEvent> events_;
    std::size_t next_ = 0;
    std::set<char32_t> down_;
};

}  // namespace rolvane
