/*
 * Loads WAV files into shared buffers and plays them. Both play functions ignore an empty buffer
 * and pass the name of each sound they start to the tick events.
 */
#include "Core_Sound.h"

#include "common/file_bytes.h"
#include "fatal_error.h"
#include "platform/paths.h"
#include "tick_events.h"
#include "wave_file.h"

void InitSound(platform::WindowHandle) {
    ReleaseSound();
    platform::OpenSoundDevice();
}

void ReleaseSound() { platform::CloseSoundDevice(); }

void LoadWave(const std::string& fileName, SoundBuffer& buffer) {
    const auto file = common::ReadFileBytes(platform::GamePath(fileName));
    if (!file) RaiseFatalReadError(fileName, IoErrorFileNotFound, "cannot open the file");
    const TWaveContents wave = ReadWaveContents(*file, fileName);
    if (!wave.IsRiffWave) return;
    // Dropped only after the file proved to be RIFF/WAVE; from here on a failure leaves the
    // variable empty, without the earlier sound.
    buffer.reset();
    if (wave.Samples.empty()) return;  // a format that cannot play leaves the variable empty
    auto loaded = std::make_shared<TSoundBuffer>();
    loaded->Name = fileName;
    loaded->Buffer =
        platform::CreateSoundBuffer(wave.Format, std::vector<std::uint8_t>(wave.Samples.begin(), wave.Samples.end()));
    if (loaded->Buffer) buffer = std::move(loaded);
}

void PlaySound(const SoundBuffer& buffer) {
    if (!buffer || !buffer->Buffer) return;
    platform::PlayBuffer(*buffer->Buffer, true);
    NoteSoundStarted(buffer->Name);
}

void PlayUnlessPlaying(const SoundBuffer& buffer) {
    if (!buffer || !buffer->Buffer) return;
    // Returning here also keeps a sound that is still running from being noted as started again.
    if (platform::BufferIsPlaying(*buffer->Buffer)) return;
    platform::PlayBuffer(*buffer->Buffer, false);
    NoteSoundStarted(buffer->Name);
}
