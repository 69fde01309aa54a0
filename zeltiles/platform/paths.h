#pragma once
// The game names its files relative to its folder, with "\" or "/".
#include <string>

namespace platform {

// The folder that holds data/, sound/, levels/ and music/; default ".".
void SetGameFolder(const std::string& folder);
const std::string& GameFolder();

// "sound\Vorhang.wav" -> "<game folder>/sound/Vorhang.wav".
std::string GamePath(const std::string& name);

}  // namespace platform
