#pragma once
// Small hand-made OBSP maps for tests and the benchmark.
#include <cstdint>
#include <string>
#include <vector>

#include "obspMapLoader.h"

namespace krellshot::testing {

// Two textures, one plane, one node over two leaves, three quad faces (the
// second of type 2), twelve vertices and one lightmap.
TOBSPMap MakeSampleMap();
// A quad face over vertices first .. first + 3 with elements 0 1 2 0 2 3.
void AddQuadFace(TOBSPMap& map, std::uint8_t type, std::int32_t texture, std::int32_t lightmap, float x);
std::vector<std::uint8_t> EncodeMap(const TOBSPMap& map, const std::string& entityText = "");
// Overwrites the offset and length of one header slot.
void SetSlot(std::vector<std::uint8_t>& bytes, int slot, std::int32_t offset, std::int32_t length);
std::string ToString(const std::vector<std::uint8_t>& bytes);

}  // namespace krellshot::testing
