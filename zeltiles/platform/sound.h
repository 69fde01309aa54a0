#pragma once
// Sound buffers: one per effect, each on a channel of its own, so playing a
// buffer again restarts it while different buffers mix. Without an audio
// device the buffers are silent but keep their playing state by the clock.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/result_codes.h"

namespace platform {

struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

struct SoundBufferData;
using SoundBufferHandle = std::shared_ptr<SoundBufferData>;

// Opens the audio device (not in headless runs). False when there is none;
// buffers then stay silent. No sound is no failure, so it is not thrown:
// a note on stderr says why the game is silent.
bool OpenSoundDevice();
void CloseSoundDevice();

// Whether a buffer of this format and size can be made: PCM of 8 or 16
// bits, 1 to 8 channels, 100 to 200000 samples a second, 4 bytes to 256 MB.
bool CanCreateSoundBuffer(const WaveFormat& format, std::uint32_t byteSize);

// A static buffer holding the samples in the given format; nullptr when
// the format cannot be played (not PCM, bad sizes, empty data).
SoundBufferHandle CreateSoundBuffer(const WaveFormat& format, std::vector<std::uint8_t> samples);

// Starts the buffer; with rewind it restarts from the beginning, without it
// a buffer that is playing goes on.
Result PlayBuffer(SoundBufferData& buffer, bool rewind);
bool BufferIsPlaying(const SoundBufferData& buffer);
std::uint32_t BufferByteSize(const SoundBufferData& buffer);
// How many times the buffer was started from its beginning (for tests).
std::uint32_t BufferStartCount(const SoundBufferData& buffer);

}  // namespace platform
