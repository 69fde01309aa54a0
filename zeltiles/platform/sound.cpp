/*
 * Plays sound effects through SDL_mixer, with one mixer channel for a buffer. CreateSoundBuffer
 * checks the format, wraps the samples in a WAV image and has the mixer load it as a chunk;
 * PlayBuffer and BufferIsPlaying then work on that buffer's channel. The shared DeviceState says
 * whether the device is open and which channel comes next. A buffer created while the device is
 * closed has no chunk and does not gain one later, so open the device first; its playing state
 * then comes from its start time and duration.
 */
#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

#include "common/byte_sink.h"
#include "platform/window.h"

namespace platform {

namespace {

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

// Channel numbers are handed out upwards and not taken back when a buffer dies; closing the device
// starts them at 0 again.
struct DeviceState {
    bool open = false;
    int channelsAllocated = 0;
    int nextChannel = 0;
};

DeviceState& Device() {
    static DeviceState device;
    return device;
}

// A canonical WAV image of the buffer, which SDL_mixer converts to the
// device's format.
std::vector<std::uint8_t> CanonicalWave(const WaveFormat& format, const std::vector<std::uint8_t>& samples) {
    common::ByteSink wave;
    wave.reserve(44 + samples.size());
    const auto size = static_cast<std::uint32_t>(samples.size());
    wave.text("RIFF");
    // The RIFF size leaves out the first 8 bytes of the image: 1000 bytes of samples make an image
    // of 1044 bytes and a size of 1036.
    wave.u32(36 + size);
    wave.text("WAVEfmt ");
    wave.u32(16);
    wave.u16(format.formatTag);
    wave.u16(format.channels);
    wave.u32(format.samplesPerSec);
    wave.u32(format.avgBytesPerSec);
    wave.u16(format.blockAlign);
    wave.u16(format.bitsPerSample);
    wave.text("data");
    wave.u32(size);
    wave.raw(samples.data(), samples.size());
    return wave.take();
}

}  // namespace

struct SoundBufferData {
    WaveFormat format;
    std::uint32_t byteSize = 0;
    std::uint64_t durationMs = 0;
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;  // none without a device
    int channel = -1;
    bool everStarted = false;
    std::uint64_t startedAtMs = 0;
    std::uint32_t startCount = 0;

    // The destructor body runs before the members are destroyed, so the channel has stopped by the
    // time the chunk is freed.
    ~SoundBufferData() {
        if (chunk && Device().open) Mix_HaltChannel(channel);
    }
};

bool OpenSoundDevice() {
    auto& device = Device();
    if (device.open) return true;
    if (IsHeadless()) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "zeltiles: no sound: %s\n", Mix_GetError());
        // Balances the SDL_InitSubSystem above, so a failed open leaves no audio subsystem running
        // and can be tried again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device.open = true;
    device.channelsAllocated = Mix_AllocateChannels(16);
    device.nextChannel = 0;
    return true;
}

void CloseSoundDevice() {
    auto& device = Device();
    if (!device.open) return;
    // Channel -1 means all channels.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = DeviceState{};
}

bool CanCreateSoundBuffer(const WaveFormat& format, std::uint32_t byteSize) {
    if (format.formatTag != 1) return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
    if (format.channels < 1 || format.channels > 8) return false;
    if (format.samplesPerSec < 100 || format.samplesPerSec > 200000) return false;
    // A sample frame holds one sample per channel: 16-bit stereo needs 16 / 8 * 2 = 4 bytes.
    if (format.blockAlign != format.bitsPerSample / 8 * format.channels) return false;
    return byteSize >= 4 && byteSize <= 0x0FFFFFFF;
}

SoundBufferHandle CreateSoundBuffer(const WaveFormat& format, std::vector<std::uint8_t> samples) {
    if (!CanCreateSoundBuffer(format, static_cast<std::uint32_t>(samples.size()))) return nullptr;
    auto buffer = std::make_shared<SoundBufferData>();
    buffer->format = format;
    buffer->byteSize = static_cast<std::uint32_t>(samples.size());
    // Rounds up to whole milliseconds: 100 bytes at 22050 bytes a second give (100000 + 22049) /
    // 22050 = 5. A rate of 0 gives duration 0, so by the clock such a buffer is not playing.
    buffer->durationMs = format.avgBytesPerSec ? (std::uint64_t(buffer->byteSize) * 1000 + format.avgBytesPerSec - 1) /
                                                     format.avgBytesPerSec
                                               : 0;
    auto& device = Device();
    if (device.open) {
        // Whole sample frames only; the mixer rejects a ragged end.
        samples.resize(samples.size() / format.blockAlign * format.blockAlign);
        const auto wave = CanonicalWave(format, samples);
        SDL_RWops* stream = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
        // The 1 makes the mixer close the stream. The WAV image is needed during this call alone,
        // since the chunk gets its own memory.
        buffer->chunk.reset(stream ? Mix_LoadWAV_RW(stream, 1) : nullptr);
        if (buffer->chunk) {
            // With 16 channels allocated, the 17th chunk finds nextChannel at 16 and doubles the
            // pool to 32.
            if (device.nextChannel >= device.channelsAllocated)
                device.channelsAllocated = Mix_AllocateChannels(device.channelsAllocated * 2);
            buffer->channel = device.nextChannel++;
        }
    }
    return buffer;
}

bool BufferIsPlaying(const SoundBufferData& buffer) {
    if (buffer.chunk && Device().open) return Mix_Playing(buffer.channel) != 0;
    return buffer.everStarted && NowMs() < buffer.startedAtMs + buffer.durationMs;
}

Result PlayBuffer(SoundBufferData& buffer, bool rewind) {
    // A buffer that goes on playing keeps its start time, and its start count does not rise.
    if (!rewind && BufferIsPlaying(buffer)) return ResultOk;
    // Recorded before the mixer is asked, so a silent buffer also counts its starts and runs by
    // the clock.
    buffer.everStarted = true;
    buffer.startedAtMs = NowMs();
    ++buffer.startCount;
    if (buffer.chunk && Device().open) {
        Mix_HaltChannel(buffer.channel);
        if (Mix_PlayChannel(buffer.channel, buffer.chunk.get(), 0) < 0) return ResultFail;
    }
    return ResultOk;
}

std::uint32_t BufferByteSize(const SoundBufferData& buffer) { return buffer.byteSize; }
std::uint32_t BufferStartCount(const SoundBufferData& buffer) { return buffer.startCount; }

}  // namespace platform
