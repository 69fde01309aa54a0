#pragma once
// Map source -> OBSP file: faces, BSP tree, texture names, baked lightmaps
// and the entity text for lights and bot places.
#include <cstdint>
#include <string>
#include <vector>

#include "map_source.h"
#include "obspMapLoader.h"

namespace obspc {

struct CompiledMap {
    krellshot::TOBSPMap map;  // what was written, record for record
    std::string entityText;
    std::vector<std::uint8_t> bytes;  // the file
};

// Entity blocks for the lights and bot places, in source order: lights first.
std::string MakeEntityText(const MapSource& source);

// Throws common::SourceError ("sourceName: message") when the map cannot be written.
CompiledMap CompileMap(const MapSource& source, const std::string& sourceName);

}  // namespace obspc
