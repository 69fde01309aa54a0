#pragma once
// .skin files: one "surface_name,relative/path/to/picture" line per surface.
#include <string>
#include <string_view>
#include <vector>

namespace scene::formats {

struct SkinEntry {
    std::string surfaceName;
    std::string picturePath;  // never empty
};

struct SkinFile {
    std::vector<SkinEntry> entries;  // in file order

    // The picture for a surface (name compared without regard to case), or
    // nullptr.
    const std::string* pictureFor(std::string_view surfaceName) const;
};

// Lines with an empty path (tags), blank lines and lines without a comma are
// ignored; surrounding spaces and CR are trimmed. Never throws on content.
SkinFile ParseSkin(std::string_view text);
// A missing skin file is not an error for the games (the part stays
// untextured): false, with the reason in error.
bool TryLoadSkin(const std::string& path, SkinFile& skin, std::string& error);

}  // namespace scene::formats
