#pragma once
// Turns a song text (samples to synthesise, patterns of notes per channel,
// the order of patterns) into a tracker module. Format: README.md beside this file.
#include <string>

#include "common/source_error.h"
#include "mod_writer.h"

namespace modmaker {

// Throws common::SourceError naming the source and line on any mistake.
Module ParseSong(const std::string& text, const std::string& sourceName);

}  // namespace modmaker
