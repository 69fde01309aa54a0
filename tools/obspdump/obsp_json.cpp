/*
 * Turns the bytes of one map into a JSON object through a single writer, in a fixed order: file
 * facts, header and slot table, load result, entity blocks. The header reader, the loader and the
 * entity scan each start again from the same bytes, so a map the loader refuses still shows what
 * the other two can read. Whatever is opened in the writer has to be closed before the text is
 * taken at the end.
 */
#include "obsp_json.h"

#include <sstream>

#include "common/json_writer.h"
#include "obspEntityText.h"
#include "obspMapLoader.h"
#include "obspRecords.h"

namespace obspdump {

using namespace krellshot;

std::string DumpOBSPJson(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    common::JsonWriter json;
    json.beginObject();
    json.field("file", name);
    json.field("size", static_cast<std::uint64_t>(bytes.size()));
    // A file shorter than the header gets neither "header" nor "lumps"; the copy of the four magic
    // bytes also relies on this check.
    if (bytes.size() >= kOBSPHeaderSize) {
        common::ByteReader reader(bytes);
        const TOBSPHeader header = ReadHeader(reader);
        json.key("header").beginObject();
        json.field("magic", std::string(bytes.begin(), bytes.begin() + 4));
        json.field("version", header.version);
        json.endObject();
        json.key("lumps").beginArray();
        for (int slot = 0; slot < kOBSPSlotCount; ++slot) {
            json.beginObject();
            json.field("slot", slot);
            json.field("name", OBSPSlotName(slot));
            json.field("offset", header.slots[slot].offset);
            json.field("length", header.slots[slot].length);
            json.endObject();
        }
        json.endArray();
    }

    TOBSPMap map;
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    const bool loaded = map.LoadFromStream(stream);
    json.field("loaded", loaded);
    if (!loaded) {
        json.field("error", map.LastError());
    } else {
        json.key("counts").beginObject();
        json.field("textures", map.TextureCount());
        json.field("planes", static_cast<std::uint64_t>(map.Planes.size()));
        json.field("nodes", map.NodeCount());
        json.field("leaves", map.LeafCount());
        json.field("faces", map.FaceCount());
        json.field("elements", static_cast<std::uint64_t>(map.Elements.size()));
        json.field("vertices", map.VertexCount());
        json.endObject();
        json.key("textures").beginArray();
        for (const auto& texture : map.TextureNames) json.value(texture);
        json.endArray();
        json.field("lightmapCount", map.LightmapCount);
    }

    json.key("entities").beginArray();
    // The scan takes the raw file bytes, not the loaded map, so it also runs after a failed load.
    for (const auto& block : ScanEntityBlocks(bytes.data(), bytes.size())) {
        json.beginObject();
        json.field("classname", EntityBlockClassName(block));
        for (const auto& line : EntityBlockLines(block)) {
            // The class name is already written as the first field; without this test the object
            // would hold that key twice.
            if (line.key != "classname") json.field(line.key, line.value);
        }
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.str();
}

}  // namespace obspdump
