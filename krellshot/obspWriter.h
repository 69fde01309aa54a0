#pragma once
// Writes an OBSP map: header, the entity text right after it, then the lumps.
// Used by the map compiler and by tests that need hand-made maps.
#include <cstdint>
#include <string>
#include <vector>

#include "obspMapLoader.h"

namespace krellshot {

struct TOBSPWriteResult {
    std::vector<std::uint8_t> bytes;
    std::size_t entityOffset = 0;  // where the entity text starts in bytes
    std::size_t padding = 0;       // zero bytes put between header and entities
    std::string error;             // non-empty when no valid file could be made
};

// entityText is a run of entity blocks ("{" LF ... LF "}" LF, back to back).
// The game finds the blocks by scanning for the first "{" LF, so zero bytes
// are put after the header until no such pair occurs before the text. The
// text is followed by a NUL so the scan stops after the last block.
TOBSPWriteResult WriteOBSPMap(const TOBSPMap& map, const std::string& entityText);

// Raw lump bytes for one slot of a map (texture names NUL-terminated).
std::vector<std::uint8_t> EncodeLump(const TOBSPMap& map, int slot);

// Offset of the first "{" LF pair in bytes, or bytes.size() when there is none.
std::size_t FindFirstBlockOpener(const std::vector<std::uint8_t>& bytes, std::size_t limit);

}  // namespace krellshot
