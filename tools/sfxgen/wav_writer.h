#pragma once
// Writes mono PCM WAV files: RIFF header, a 16-byte "fmt " chunk, an optional
// "LIST"/"INFO" chunk, then "data".
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sfxgen {

struct WavInfo {
    int sampleRate = 22050;
    int bitsPerSample = 16;  // 8 (unsigned) or 16 (signed)
    // INFO entries such as {"INAM", "Laser shot"}; an empty list writes no LIST chunk.
    std::vector<std::pair<std::string, std::string>> info;
};

// samples in -1..1; values outside are clipped.
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, const WavInfo& info);

}  // namespace sfxgen
