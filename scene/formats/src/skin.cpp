/*
 * Parses skin text, one "surface,picture" pair per line, into entries that pictureFor searches by
 * surface name.
 */
#include "scene/formats/skin.h"

#include "common/file_bytes.h"
#include "common/text_case.h"
#include "common/line_words.h"
#include "text_util.h"

namespace scene::formats {

// The first match wins, ignoring case; null means no entry. The pointer refers into entries, so it
// lasts only while they stay unchanged.
const std::string* SkinFile::pictureFor(std::string_view surfaceName) const {
    for (const SkinEntry& entry : entries) {
        if (common::EqualsIgnoreCase(entry.surfaceName, surfaceName)) return &entry.picturePath;
    }
    return nullptr;
}

SkinFile ParseSkin(std::string_view text) {
    SkinFile skin;
    for (std::string_view line : SplitLines(text)) {
        // The first comma splits the line, so later commas stay in the picture path.
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) continue;
        const std::string_view surface = common::Trim(line.substr(0, comma));
        const std::string_view picture = common::Trim(line.substr(comma + 1));
        // Tag lines carry no picture.
        if (surface.empty() || picture.empty()) continue;
        skin.entries.push_back({std::string(surface), std::string(picture)});
    }
    return skin;
}

// On failure skin is left as it was and error is set; on success error is not touched.
bool TryLoadSkin(const std::string& path, SkinFile& skin, std::string& error) {
    const auto bytes = common::ReadFileBytes(path);
    if (!bytes) {
        error = "cannot read " + path;
        return false;
    }
    skin = ParseSkin(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return true;
}

}  // namespace scene::formats
