#pragma once
// Turns the four lists of a ".tl" file into one readable JSON document.
#include <string>

#include "level_file.h"

std::string LevelToJson(const TLevelFileData& level);
