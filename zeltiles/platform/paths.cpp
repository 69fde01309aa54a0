/*
 * Keeps the game folder in one static string and joins file names to it, turning backslashes into
 * slashes first; names that then start with a slash bypass the folder.
 */
#include "platform/paths.h"

#include <algorithm>

namespace platform {

namespace {
std::string& FolderSetting() {
    static std::string folder = ".";
    return folder;
}
}  // namespace

void SetGameFolder(const std::string& folder) { FolderSetting() = folder.empty() ? std::string(".") : folder; }

const std::string& GameFolder() { return FolderSetting(); }

std::string GamePath(const std::string& name) {
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (!relative.empty() && relative.front() == '/') return relative;
    const std::string& folder = GameFolder();
    if (folder == ".") return relative;
    // SetGameFolder stores "." for an empty name, so back() has a character to read.
    return folder.back() == '/' ? folder + relative : folder + "/" + relative;
}

}  // namespace platform
