/*
 * Helpers for file names that may use backslashes: each converts them to forward slashes before
 * looking at the name.
 */
#include "scene/core/paths.h"

#include <algorithm>
#include <filesystem>

#include "common/text_case.h"
#include "common/unicode_path.h"

namespace scene {

std::string NativePath(const std::string& name) {
    std::string result = name;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    // The error_code overload answers false where the other would throw, for instance on an
    // unreadable folder.
    return std::filesystem::is_regular_file(common::PathFromUtf8(NativePath(path)), error);
}

std::string FileExtension(const std::string& name) {
    const std::string native = NativePath(name);
    const auto dot = native.find_last_of('.');
    const auto slash = native.find_last_of('/');
    // A dot inside a folder name is no extension: "pack.v2/readme" gives "".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return common::ToLowerAscii(std::string_view(native).substr(dot + 1));
}

std::string FileFolder(const std::string& name) {
    const std::string native = NativePath(name);
    const auto slash = native.find_last_of('/');
    // The slash is kept, so a file name can be appended directly: "maps/a.bsp" gives "maps/".
    return slash == std::string::npos ? "" : native.substr(0, slash + 1);
}

}  // namespace scene
