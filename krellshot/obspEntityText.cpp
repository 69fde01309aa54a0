/*
 * Writes entity blocks as text and finds and takes them apart again. FindEntityBlock locates one
 * block in raw bytes, ScanEntityBlocks chains it from each block's end to the next, and the two
 * EntityBlock functions read the class name or the key/value pairs from a block's text.
 */
#include "obspEntityText.h"

#include <charconv>
#include <cmath>

#include "common/float_chars.h"

namespace krellshot {

std::string FormatEntityNumber(double value) {
    // The size limit keeps the cast to long long in range. Whole numbers print without a decimal
    // point, and -0.0 becomes "0"; the rest is narrowed to float first.
    if (value == std::floor(value) && std::fabs(value) < 1e9) {
        return std::to_string(static_cast<long long>(value));
    }
    char buffer[64];
    const auto result = common::FloatToChars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    return std::string(buffer, result.ptr);
}

std::string FormatEntityOrigin(double a, double b, double c) {
    return FormatEntityNumber(a) + " " + FormatEntityNumber(b) + " " + FormatEntityNumber(c);
}

std::string FormatEntityBlock(const std::vector<TOBSPEntityLine>& lines) {
    std::string block = "{\n";
    for (const auto& line : lines) block += "\"" + line.key + "\" \"" + line.value + "\"\n";
    block += "}\n";
    return block;
}

std::optional<TEntityBlockPlace> FindEntityBlock(const std::uint8_t* bytes, std::size_t size, std::size_t position) {
    // After the first block the next one has to begin right here.
    if (position != 0 && (position >= size || bytes[position] != '{')) return std::nullopt;
    std::size_t start = position;
    while (start + 3 <= size && !(bytes[start] == '{' && bytes[start + 1] == '\n')) ++start;
    if (start + 3 > size) return std::nullopt;
    std::size_t close = start;
    while (close + 1 < size && !(bytes[close] == '\n' && bytes[close + 1] == '}')) ++close;
    // The first LF and "}" pair decides: if no LF follows it, the search fails and does not try a
    // later pair.
    if (close + 2 >= size || bytes[close + 2] != '\n') return std::nullopt;
    // A 12-byte text holding one line "a" "b" has its closing LF at 9, giving start 0, length 10
    // and next 12.
    return TEntityBlockPlace{start, close + 1 - start, close + 3};
}

std::vector<std::string> ScanEntityBlocks(const std::uint8_t* bytes, std::size_t size) {
    std::vector<std::string> blocks;
    std::size_t position = 0;
    while (const std::optional<TEntityBlockPlace> block = FindEntityBlock(bytes, size, position)) {
        blocks.emplace_back(reinterpret_cast<const char*>(bytes) + block->start, block->length);
        position = block->next;
    }
    return blocks;
}

std::string EntityBlockClassName(const std::string& block) {
    // The value is found by position, not by key: "{", LF, the quoted classname, a space and the
    // opening quote take 2 + 11 + 1 + 1 = 15 characters.
    if (block.size() <= 15) return {};
    const std::string rest = block.substr(15);
    const std::size_t end = rest.find("\"\n");
    return end == std::string::npos ? rest : rest.substr(0, end);
}

std::vector<TOBSPEntityLine> EntityBlockLines(const std::string& block) {
    std::vector<TOBSPEntityLine> lines;
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find('\n', start);
        if (end == std::string::npos) end = block.size();
        const std::string line = block.substr(start, end - start);
        start = end + 1;
        // "key" "value"
        if (line.size() < 5 || line.front() != '"' || line.back() != '"') continue;
        const std::size_t keyEnd = line.find('"', 1);
        if (keyEnd == std::string::npos || line.compare(keyEnd, 3, "\" \"") != 0) continue;
        // For the line "a" "b" of 7 characters keyEnd is 2, so the value starts at 5 and has 7 - 2
        // - 4 = 1 character.
        lines.push_back({line.substr(1, keyEnd - 1), line.substr(keyEnd + 3, line.size() - keyEnd - 4)});
    }
    return lines;
}

}  // namespace krellshot
