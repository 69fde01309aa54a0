// The background music in a web page: the module plays inside the page
// through the game's audio device, started and stopped where the desktop
// starts and ends its music player. Nothing runs beside the game, so there
// is nothing to reap.
#include "music_control.h"
#include "platform/module_music.h"
#include "platform/paths.h"

void StartMusicPlayer(const std::string& moduleName) {
    platform::StartModuleMusic(platform::GamePath(std::string(MusicFolder) + moduleName));
}

void StopMusicPlayer() { platform::StopModuleMusic(); }

void ReapEndedMusicPlayers() {}

void FinishMusicPlayers() { platform::StopModuleMusic(); }

bool MusicPlayerRunning() { return platform::ModuleMusicPlaying(); }

int MusicPlayerPid() { return -1; }

std::size_t EndingMusicPlayers() { return 0; }
