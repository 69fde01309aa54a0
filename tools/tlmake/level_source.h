#pragma once
// The text source of a zeltiles level and its translation into the four
// lists of a ".tl" file. The format is described in README.md next to this
// file.
#include <string>

#include "level_file.h"

struct LevelSourceResult {
    bool ok = false;
    std::string error;  // "line N: ..." when not ok
    TLevelFileData level;
};

LevelSourceResult CompileLevelSource(const std::string& text);
