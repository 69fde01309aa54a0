#pragma once
// Turns a song text (samples to synthesise, patterns of notes per channel,
// the order of patterns) into a tracker module. Format: README.md beside this file.
#include <stdexcept>
#include <string>

#include "mod_writer.h"

namespace modmaker {

struct SongError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Module ParseSong(const std::string& text, const std::string& sourceName);

}  // namespace modmaker
