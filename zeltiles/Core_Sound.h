#pragma once
// Sound effects: one static buffer per WAV file. PlaySound restarts its
// buffer, so an effect never overlaps itself; different effects mix.
#include <memory>
#include <string>

#include "platform/sound.h"
#include "platform/window.h"

struct TSoundBuffer {
    std::string Name;                    // the file name as the game gives it
    platform::SoundBufferHandle Buffer;  // empty when the format cannot play
};
// A reference-counted sound buffer reference; empty means no sound.
using SoundBuffer = std::shared_ptr<TSoundBuffer>;

void InitSound(platform::WindowHandle window);
void ReleaseSound();

// Reads the WAV file into a new buffer held by the variable. A file that is
// not RIFF/WAVE leaves the variable untouched; a missing or short file is
// the fatal read error.
void LoadWave(const std::string& fileName, SoundBuffer& buffer);

// Plays from the start.
void PlaySound(const SoundBuffer& buffer);
// Plays without rewinding: a playing sound goes on, an ended one starts over.
void PlayUnlessPlaying(const SoundBuffer& buffer);
