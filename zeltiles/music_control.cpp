#include "music_control.h"

#include "platform/child_process.h"
#include "platform/paths.h"

namespace {

// A static owner: however the program ends (Escape, --frames, a fatal read
// error unwinding to the entry), its destructor ends the player.
platform::ChildProcess& Player() {
    static platform::ChildProcess player;
    return player;
}

}  // namespace

void StartMusicPlayer(const std::string& moduleName) {
    Player().Start(MusicPlayerProgram, {std::string(MusicFolder) + moduleName}, platform::GameFolder());
}

void StopMusicPlayer() { Player().Stop(); }

bool MusicPlayerRunning() { return Player().Holding(); }

int MusicPlayerPid() { return Player().Holding() ? static_cast<int>(Player().Pid()) : -1; }
