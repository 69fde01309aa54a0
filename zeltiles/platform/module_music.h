#pragma once
// Music modules played by the game's own audio device, for the web page,
// where no outside player can run: the same module files and the same
// looping playback as the desktop's music player. Silence, without an
// error, when the device is not open (headless, or no audio).
#include <string>

namespace platform {

// Plays the module at path (a file of the game folder), looping; a module
// still playing stops first. False when it cannot be played.
bool StartModuleMusic(const std::string& path);
// Stops the module playing; nothing when none plays.
void StopModuleMusic();
bool ModuleMusicPlaying();

}  // namespace platform
