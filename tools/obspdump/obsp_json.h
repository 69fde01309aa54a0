#pragma once
// A map file as JSON: header, lump directory, counts, texture names,
// lightmap count and the entity blocks the game would find.
#include <cstdint>
#include <string>
#include <vector>

namespace obspdump {

// Always returns one JSON object; a file the container refuses gets
// "loaded": false and "error" with the reason.
std::string DumpOBSPJson(const std::vector<std::uint8_t>& bytes, const std::string& name);

}  // namespace obspdump
