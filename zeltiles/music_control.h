#pragma once
// The background music: an outside player program, started with the path of
// a music module whenever the music changes and ended when it stops. An
// absent player means silence; the game plays on.
#include <cstddef>
#include <string>

// The player's path and the modules' folder, relative to the game folder.
inline constexpr const char* MusicPlayerProgram = "music/tfmxplay";
inline constexpr const char* MusicFolder = "music/";

// Starts the player for the module (e.g. "mdat.world_1") in the game folder
// with the one argument "music/" + module. A player still running is asked
// to end first, so at most one goes on playing.
void StartMusicPlayer(const std::string& moduleName);

// Asks the last player started to end, without waiting for it: a tick never
// stalls on the player. Nothing when none runs.
void StopMusicPlayer();

// Reaps the players that have ended since they were asked to, and kills one
// that is still running after its grace period. Never waits; the message
// loop calls it on every pass.
void ReapEndedMusicPlayers();

// Waits until every player asked to end is gone; on the way out.
void FinishMusicPlayers();

// Whether a player process is held, its pid, and how many players asked to
// end are not yet reaped (for tests).
bool MusicPlayerRunning();
int MusicPlayerPid();
std::size_t EndingMusicPlayers();
