/*
 * Finds the picture file for a map texture name. TexturePictureFile chains the steps: choose a
 * name, try it against the texture paths, then drop it if it does not exist. File tests go through
 * the caller's callback.
 */
#include "GLFileOBSPTextures.h"

namespace krellshot {

std::string FindTextureFile(const std::string& base, const TFileExists& fileExists) {
    for (const char* extension : {".bmp", ".jpg", ".tga"}) {
        std::string candidate = base + extension;
        if (fileExists(candidate)) return candidate;
    }
    return {};
}

std::string TextureBaseName(const std::string& name) {
    const std::size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string ChooseTexturePicture(const std::string& name, const TFileExists& fileExists) {
    // A dot anywhere counts, even in a folder name, and skips the extension search.
    if (name.find('.') != std::string::npos) return name;
    std::string file = FindTextureFile(name, fileExists);
    // "base/wall" is tried with its folder first, then as "wall".
    if (file.empty()) file = FindTextureFile(TextureBaseName(name), fileExists);
    return file;
}

std::string ResolveAgainstTexturePaths(const std::string& file, const std::vector<std::string>& texturePaths,
                                       const TFileExists& fileExists) {
    // A drive letter or leading separator marks a path that must not be joined to a texture path.
    if (file.empty() || file.find(':') != std::string::npos || file[0] == '\\' || file[0] == '/') return file;
    for (const auto& path : texturePaths) {
        if (path.empty()) continue;
        const char last = path.back();
        // "textures" and "textures/" both give "textures/wall.jpg".
        std::string candidate = path + (last == '\\' || last == '/' ? "" : "/") + file;
        if (fileExists(candidate)) return candidate;
    }
    return file;
}

std::string TexturePictureFile(const std::string& name, const std::vector<std::string>& texturePaths,
                               const TFileExists& fileExists) {
    // Only a name with a "." can come back unfound: it is taken as it stands.
    std::string file = ResolveAgainstTexturePaths(ChooseTexturePicture(name, fileExists), texturePaths, fileExists);
    if (!file.empty() && !fileExists(file)) file.clear();
    return file;
}

}  // namespace krellshot
