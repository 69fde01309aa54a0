#pragma once
// File names in the games' data use "\" and "/" as separators.
#include <string>

namespace scene {

// "\" -> "/".
std::string NativePath(const std::string& name);
bool FileExists(const std::string& path);
// Lower-cased extension without the dot ("obsp"), or "" when there is none.
std::string FileExtension(const std::string& name);
// Folder part with its trailing "/", or "" for a bare name.
std::string FileFolder(const std::string& name);

}  // namespace scene
