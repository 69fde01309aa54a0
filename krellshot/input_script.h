#pragma once
// Scripted input for replays and tests: lines "TIME EVENT".
#include <string>
#include <vector>

#include "Unit1_controls.h"

namespace krellshot {

enum class TInputKind { KeyDown, KeyUp, MouseDown, MouseUp, MouseMove };

struct TInputEvent {
    double time = 0.0;
    TInputKind kind = TInputKind::KeyDown;
    char key = 0;  // 'D', 'A', 'W', 'S' or common::kEscapeCharacter for ESC
    int x = 0, y = 0;
};

// Throws common::FormatError naming the file and the line of a malformed
// event. Events keep their order; times must not go backwards.
std::vector<TInputEvent> ParseInputScript(const std::string& text, const std::string& fileName);
// The same for a file; common::MissingFileError when it cannot be read.
std::vector<TInputEvent> ReadInputScript(const std::string& path);

}  // namespace krellshot
