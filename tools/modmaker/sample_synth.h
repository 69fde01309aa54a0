#pragma once
// Synthesised 8-bit instrument samples.
#include <map>
#include <string>

#include "mod_writer.h"

namespace modmaker {

// kind: sine, square, saw, triangle (tonal, one cycle = `cycle` bytes, looped
// unless loop=no), noise, kick, snare, hat (one-shot drums).
// Options: cycle, cycles, vol, duty, decay (per second at the C-2 rate), loop, seed.
// Throws std::invalid_argument on unknown kinds or options.
Sample SynthesizeSample(const std::string& name, const std::string& kind,
                        const std::map<std::string, std::string>& options);

}  // namespace modmaker
