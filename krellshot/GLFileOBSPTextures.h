#pragma once
// Picture lookup for map texture names: the extension search, the base-name
// fallback and the material library's texture paths.
#include <string>
#include <vector>

#include "GLFileOBSPMesh.h"

namespace krellshot {

// The first of base + ".bmp", ".jpg", ".tga" that exists, else "".
std::string FindTextureFile(const std::string& base, const TFileExists& fileExists);
// The text after the last "\" or "/" (the whole name when there is none).
std::string TextureBaseName(const std::string& name);
// The picture file for a texture name: a name with a "." is a file name as it
// stands; otherwise the extension search, then the same for the base name.
std::string ChooseTexturePicture(const std::string& name, const TFileExists& fileExists);
// How the material library finds a relative picture: each texture path joined
// with the name, the first that exists; otherwise the name unchanged.
std::string ResolveAgainstTexturePaths(const std::string& file, const std::vector<std::string>& texturePaths,
                                       const TFileExists& fileExists);
// The picture a map texture's material loads: the chosen file resolved
// against the texture paths, or "" when no such file exists. A missing map
// texture is no error; its faces are drawn without it.
std::string TexturePictureFile(const std::string& name, const std::vector<std::string>& texturePaths,
                               const TFileExists& fileExists);

}  // namespace krellshot
