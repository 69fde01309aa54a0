// tfmxplay MODULE: plays a 4-channel tracker module in a loop until it is
// sent SIGTERM (or SIGINT), then stops the sound and exits with 0.
// A module that cannot be played gives a message on stderr and exit code 1.
#include <SDL.h>
#include <SDL_mixer.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/unicode_path.h"
#include "module_check.h"

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

void OnStopSignal(int) { g_stopRequested = 1; }

void InstallStopHandlers() {
#if defined(_WIN32)
    // The game ends the player with TerminateProcess; Ctrl+C in a console
    // still stops it cleanly.
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
#else
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
#endif
}

int Fail(const char* what, const char* detail) {
    std::fprintf(stderr, "tfmxplay: %s: %s\n", what, detail);
    return 1;
}

struct SdlAudio {
    bool ok = SDL_Init(SDL_INIT_AUDIO) == 0;
    ~SdlAudio() { SDL_Quit(); }
};
struct MixerDevice {
    bool ok = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) == 0;
    ~MixerDevice() {
        if (ok) Mix_CloseAudio();
        Mix_Quit();
    }
};
struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};

}  // namespace

int main(int argc, char** argv) {
    // Handlers first: the game may end the player at any moment after starting it.
    InstallStopHandlers();
    // The module's path as UTF-8 (on Windows from the wide command line).
    const std::vector<std::string> arguments = common::ProgramArguments(argc, argv);
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: tfmxplay MODULE\n");
        return 2;
    }
    const char* path = arguments[0].c_str();
    const auto bytes = common::ReadFileBytes(path);
    if (!bytes) return Fail(path, "cannot read the file");
    if (const std::string reason = tfmxplay::CheckFourChannelModule(*bytes); !reason.empty())
        return Fail(path, reason.c_str());

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SdlAudio sdl;
    if (!sdl.ok) return Fail("audio", SDL_GetError());
    Mix_Init(MIX_INIT_MOD);
    MixerDevice device;
    if (!device.ok) return Fail("audio device", Mix_GetError());
    std::unique_ptr<Mix_Music, MusicDeleter> music(Mix_LoadMUS(path));
    if (!music) return Fail(path, Mix_GetError());
    if (Mix_PlayMusic(music.get(), -1) != 0) return Fail(path, Mix_GetError());

    while (!g_stopRequested) SDL_Delay(20);
    Mix_HaltMusic();
    return 0;
}
