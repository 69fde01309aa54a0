#pragma once
// Scripted keys for replays: one event per line, "TIME key-down K" or
// "TIME key-up K", K one of d a w - ESC в ф ц; "#" starts a comment; blank
// lines are skipped. An event applies before the first step whose time
// reaches TIME.
#include <string>
#include <string_view>
#include <vector>

namespace rolvane {

struct TInputEvent {
    double Time = 0.0;
    bool Down = false;
    char32_t Key = 0;  // the character the key types; Escape is common::kEscapeCharacter
    int Line = 0;
};

// Throws common::FormatError naming the file and line of the first bad line.
// Events come back sorted by time (stable, so lines at one time keep order).
std::vector<TInputEvent> ParseInputScript(std::string_view text, const std::string& fileName);

}  // namespace rolvane
