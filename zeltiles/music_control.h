#pragma once
// The background music: an outside player program, started with the path of
// a music module whenever the music changes and ended when it stops. An
// absent player means silence; the game plays on.
#include <string>

// The player's path and the modules' folder, relative to the game folder.
inline constexpr const char* MusicPlayerProgram = "music/tfmxplay";
inline constexpr const char* MusicFolder = "music/";

// Starts the player for the module (e.g. "mdat.world_1") in the game folder
// with the one argument "music/" + module. A player still running is ended
// first, so at most one plays.
void StartMusicPlayer(const std::string& moduleName);

// Ends and reaps the last player started; nothing when none runs.
void StopMusicPlayer();

// Whether a player process is held (for tests).
bool MusicPlayerRunning();
int MusicPlayerPid();
