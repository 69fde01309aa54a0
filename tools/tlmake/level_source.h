#pragma once
// The text source of a zeltiles level and its translation into the four
// lists of a ".tl" file. The format is described in README.md next to this
// file.
#include <string>

#include "common/source_error.h"
#include "level_file.h"

// Throws common::SourceError naming the source (and line) of the first mistake.
TLevelFileData CompileLevelSource(const std::string& text, const std::string& sourceName);
