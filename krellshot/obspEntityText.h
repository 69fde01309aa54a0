#pragma once
// The entity text of an OBSP map: blocks of quoted key/value lines that the
// game finds by scanning the raw file for the first "{" LF. Formatting here
// writes the exact layout the game's parser expects; scanning follows the
// game's search so tools see the same blocks the game will.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace krellshot {

struct TOBSPEntityLine {
    std::string key;
    std::string value;
};

// One block: "{" LF, a line per entry (the first must be the 9-character key
// "classname"), LF "}" LF. Lines hold no double quotes or line feeds.
std::string FormatEntityBlock(const std::vector<TOBSPEntityLine>& lines);
// "a b c" with "." as decimal point and no needless digits.
std::string FormatEntityNumber(double value);
std::string FormatEntityOrigin(double a, double b, double c);

// Where the entity block searched for from `position` lies: its text ("{"
// through the LF before "}") and where the search for the next one starts.
// The first search (position 0) takes the first "{" LF anywhere (pairs
// starting in the last two bytes are never examined); a later block must
// begin right at `position`. A block whose "}" LF never comes is no block.
// The game's entity loop and the tools both find blocks with it.
struct TEntityBlockPlace {
    std::size_t start = 0;
    std::size_t length = 0;
    std::size_t next = 0;
};
std::optional<TEntityBlockPlace> FindEntityBlock(const std::uint8_t* bytes, std::size_t size, std::size_t position);

// Block texts in file order: the first block, then block after block as
// long as each is followed directly by the next "{".
std::vector<std::string> ScanEntityBlocks(const std::uint8_t* bytes, std::size_t size);

// The class name as the game reads it: the first line's value.
std::string EntityBlockClassName(const std::string& block);
// All key/value lines of a block, in order (lines not of that form skipped).
std::vector<TOBSPEntityLine> EntityBlockLines(const std::string& block);

}  // namespace krellshot
