#pragma once
// Scripted keys for replays and tests. Text lines "TICK KEY ...": from tick
// TICK on (the first tick is 1) exactly the listed keys are held, until the
// next line. Keys: ESC SPACE LEFT RIGHT UP DOWN LCTRL. "#" starts a comment;
// a line with only a tick releases every key; ticks must rise.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"

class InputScript {
public:
    // On failure returns false and error names the file or the line; the
    // caller decides what a bad script means.
    bool Parse(const std::string& text, std::string& error);
    bool TryLoad(const std::string& path, std::string& error);

    // The keys held during the given tick.
    void KeysAt(std::uint64_t tick, platform::KeyboardState& state) const;

private:
    struct Entry {
        std::uint64_t tick = 0;
        std::vector<std::uint8_t> keys;
    };
    std::vector<Entry> entries_;
};
