#include "music_control.h"

#include "platform/child_process.h"
#include "platform/paths.h"

namespace {

// A static owner: however the program ends (Escape, --frames, a fatal read
// error unwinding to the entry), its destructor ends the player and reaps it.
platform::ChildProcess& Player() {
    static platform::ChildProcess player;
    return player;
}

}  // namespace

void StartMusicPlayer(const std::string& moduleName) {
    Player().Start(MusicPlayerProgram, {std::string(MusicFolder) + moduleName}, platform::GameFolder());
}

void StopMusicPlayer() { Player().Stop(); }

void ReapEndedMusicPlayers() { Player().ReapEnded(); }

void FinishMusicPlayers() { Player().FinishEnding(); }

bool MusicPlayerRunning() { return Player().Holding(); }

int MusicPlayerPid() { return Player().Holding() ? static_cast<int>(Player().Pid()) : -1; }

std::size_t EndingMusicPlayers() { return Player().Ending(); }
