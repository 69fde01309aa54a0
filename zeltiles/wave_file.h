#pragma once
// The WAV reading rules of the sound effects: a fixed 44-byte header whose
// format chunk must come first, chunks before "data" skipped by their stated
// size, block alignment and byte rate computed anew.
#include <cstdint>
#include <span>
#include <string>

#include "platform/sound.h"

struct TWaveContents {
    bool IsRiffWave = false;                // false: not a RIFF/WAVE file, nothing else is set
    platform::WaveFormat Format;            // with the computed block alignment and byte rate
    std::uint32_t DataSize = 0;             // the size the "data" chunk states
    std::span<const std::uint8_t> Samples;  // the data, when the format can play
};

// A file too short for a read (header, chunk skipping or samples) raises the
// fatal read error naming fileName. Samples stay empty when the format
// cannot be played; then the short-data check is not reached either.
TWaveContents ReadWaveContents(std::span<const std::uint8_t> bytes, const std::string& fileName);
