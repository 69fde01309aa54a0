#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace common {

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);
// The same for a text source, byte for byte (no line-end translation).
std::optional<std::string> ReadFileText(const std::string& path);
// Writes a whole file, creating or truncating it; false on any failure.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace common
