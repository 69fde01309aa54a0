// The sound effects' WAV reader on arbitrary bytes: it either reads within
// the bytes or raises the fatal read error.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fatal_error.h"
#include "wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const TWaveContents wave = ReadWaveContents(std::span<const std::uint8_t>(data, size), "sound\\fuzz.wav");
        if (!wave.Samples.empty() &&
            (wave.Samples.data() < data || wave.Samples.data() + wave.Samples.size() > data + size))
            __builtin_trap();
    } catch (const FatalReadError&) {
    }
    return 0;
}
