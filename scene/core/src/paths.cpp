#include "scene/core/paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace scene {

std::string NativePath(const std::string& name) {
    std::string result = name;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(NativePath(path), error);
}

std::string FileExtension(const std::string& name) {
    const std::string native = NativePath(name);
    const auto dot = native.find_last_of('.');
    const auto slash = native.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = native.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string FileFolder(const std::string& name) {
    const std::string native = NativePath(name);
    const auto slash = native.find_last_of('/');
    return slash == std::string::npos ? "" : native.substr(0, slash + 1);
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace scene
