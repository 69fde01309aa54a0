#pragma once
// Writes 4-channel "M.K." tracker modules.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/source_error.h"

namespace modmaker {

constexpr int kChannels = 4;
constexpr int kRows = 64;
constexpr int kMaxSamples = 31;

struct Cell {
    std::uint16_t period = 0;  // 0 = no note
    std::uint8_t sample = 0;   // 1..31, 0 = none
    std::uint8_t effect = 0;   // 0..15
    std::uint8_t param = 0;
};

using Pattern = std::array<std::array<Cell, kChannels>, kRows>;  // [row][channel]

struct Sample {
    std::string name;
    std::vector<std::int8_t> data;  // even length
    std::uint8_t volume = 64;       // 0..64
    std::size_t loopStart = 0;      // bytes, even
    std::size_t loopLength = 0;     // bytes, even; 0 = no loop
};

struct Module {
    std::string title;
    std::vector<Sample> samples;  // sample i is number i + 1
    std::vector<Pattern> patterns;
    std::vector<std::uint8_t> order;
};

// Throws common::SourceError when the module does not fit the format.
std::vector<std::uint8_t> EncodeMod(const Module& module);

// Period of a note in the three-octave range: octave 1..3, semitone 0 (C)..11 (B);
// std::invalid_argument outside it.
std::uint16_t NotePeriod(int octave, int semitone);

}  // namespace modmaker
