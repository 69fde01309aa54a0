/*
 * Plays one looping music module through SDL_mixer, held by a single static owner. Starting a
 * module first stops and frees the one before, and it needs the mixer device to be open already.
 */
#include "platform/module_music.h"

#include <SDL_mixer.h>

#include <cstdio>
#include <memory>

namespace platform {

namespace {

struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};

std::unique_ptr<Mix_Music, MusicDeleter>& Playing() {
    static std::unique_ptr<Mix_Music, MusicDeleter> music;
    return music;
}

bool DeviceOpen() { return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; }

}  // namespace

bool StartModuleMusic(const std::string& path) {
    StopModuleMusic();
    if (!DeviceOpen()) return false;
    Mix_Init(MIX_INIT_MOD);
    Playing().reset(Mix_LoadMUS(path.c_str()));
    if (!Playing()) {
        std::printf("zeltiles: no music from %s: %s\n", path.c_str(), Mix_GetError());
        return false;
    }
    // The -1 loops without end. A failed start drops the music, so ModuleMusicPlaying, which tests
    // the owner alone, answers false.
    if (Mix_PlayMusic(Playing().get(), -1) != 0) {
        Playing().reset();
        return false;
    }
    return true;
}

void StopModuleMusic() {
    if (!Playing()) return;
    if (DeviceOpen()) Mix_HaltMusic();
    Playing().reset();
}

bool ModuleMusicPlaying() { return Playing() != nullptr; }

}  // namespace platform
