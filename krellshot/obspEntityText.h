#pragma once
// The entity text of an OBSP map: blocks of quoted key/value lines that the
// game finds by scanning the raw file for the first "{" LF. Formatting here
// writes the exact layout the game's parser expects; scanning follows the
// game's search so tools see the same blocks the game will.
#include <cstdint>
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

// Block texts in file order ("{" through the LF before "}"), found the way the
// game's loop finds them: the first "{" LF anywhere, then block after block
// as long as each is followed directly by the next "{".
std::vector<std::string> ScanEntityBlocks(const std::uint8_t* bytes, std::size_t size);

// The class name as the game reads it: the first line's value.
std::string EntityBlockClassName(const std::string& block);
// All key/value lines of a block, in order (lines not of that form skipped).
std::vector<TOBSPEntityLine> EntityBlockLines(const std::string& block);

}  // namespace krellshot
