/*
 * Turns a parsed map into the records and bytes of an OBSP file. CompileMap collects the visible
 * faces, sorts them into a BSP tree, flattens the leaves into one face list, bakes lightmaps for
 * that list and then emits vertices, elements and face records through AddFace. The flattened
 * order is what ties the leaves, lightmap blocks and face records together, so it must be fixed
 * before packing starts. The entity text is built separately from the source and handed to the
 * writer with the map.
 */
#include "map_compiler.h"

#include <cmath>
#include <map>

#include "bsp_builder.h"
#include "lightmap_baker.h"
#include "obspEntityText.h"
#include "obspWriter.h"

namespace obspc {
namespace {

using krellshot::TOBSPFace;
using krellshot::TOBSPLeaf;
using krellshot::TOBSPMap;
using krellshot::TOBSPVertex;

// Gives each distinct name one slot in TextureNames, numbered by first use. The lookup map must
// stay in step with that list, so both are updated together.
std::int32_t TextureIndex(TOBSPMap& map, std::map<std::string, std::int32_t>& known, const std::string& name) {
    auto found = known.find(name);
    if (found != known.end()) return found->second;
    const auto index = static_cast<std::int32_t>(map.TextureNames.size());
    map.TextureNames.push_back(name);
    known[name] = index;
    return index;
}

// Four vertices and two triangles. Stored triangles wind clockwise seen from
// the front; the reader reverses every triangle, which makes them
// counter-clockwise, the usual front face.
void AddFace(TOBSPMap& map, const MapFace& face, std::int32_t texture, std::int32_t lightmap,
             const LightmapBlock& block) {
    TOBSPFace record;
    record.type = face.colour ? krellshot::faceTypeColouredPolygon : krellshot::faceTypePolygon;
    record.texture = texture;
    record.lightmap = lightmap;
    // The run starts are read before anything is appended; taken later they would point past this
    // face's own data.
    record.firstElement = static_cast<std::int32_t>(map.Elements.size());
    record.elementCount = 6;
    record.firstVertex = static_cast<std::int32_t>(map.Vertices.size());
    record.vertexCount = 4;
    const auto corners = FaceCorners(face);
    const int u = UAxis(face.axis);
    const int v = VAxis(face.axis);
    for (const auto& corner : corners) {
        TOBSPVertex vertex;
        for (int a = 0; a < 3; ++a) vertex.position[a] = corner[a];
        const auto st = TextureCoordinate(face, corner);
        vertex.textureST[0] = st[0];
        vertex.textureST[1] = st[1];
        const auto lm = LightmapCoordinate(face, block, corner[u], corner[v]);
        vertex.lightmapST[0] = lm[0];
        vertex.lightmapST[1] = lm[1];
        vertex.normal[face.axis] = static_cast<float>(face.sign);
        if (face.colour) {
            for (int c = 0; c < 3; ++c) vertex.colour[c] = static_cast<std::uint8_t>((*face.colour)[c]);
        }
        map.Vertices.push_back(vertex);
    }
    // Corners run counter-clockwise around +axis when (u, v, axis) is
    // right-handed, which holds for axes x and z but not y.
    const bool counterClockwiseFromFront = (face.axis != 1) == (face.sign > 0);
    // The names describe the turn seen from the front when the corners run counter-clockwise
    // there. An upward floor (axis 2, sign 1) and a -y wall both give true and take the cw list,
    // while a +y wall gives false and takes ccw.
    const std::uint32_t ccw[6] = {0, 1, 2, 0, 2, 3};
    const std::uint32_t cw[6] = {0, 2, 1, 0, 3, 2};
    // Element values are 0 to 3, counted from the face's firstVertex and not from the start of the
    // vertex list.
    for (const std::uint32_t e : counterClockwiseFromFront ? cw : ccw) map.Elements.push_back(e);
    map.Faces.push_back(record);
}

}  // namespace

// The order of keys matters as well as their names: the round-trip test expects origin as the
// second line and the light or botmodel value as the third.
std::string MakeEntityText(const MapSource& source) {
    std::string text;
    for (const Light& light : source.lights) {
        text += krellshot::FormatEntityBlock(
            {{"classname", "light"},
             {"origin", krellshot::FormatEntityOrigin(light.origin[0], light.origin[1], light.origin[2])},
             {"light", krellshot::FormatEntityNumber(light.intensity)},
             {"_color", std::to_string(light.colour[0]) + " " + std::to_string(light.colour[1]) + " " +
                            std::to_string(light.colour[2])}});
    }
    for (const BotPlace& bot : source.bots) {
        text += krellshot::FormatEntityBlock(
            {{"classname", "bot_pos"},
             {"origin", krellshot::FormatEntityOrigin(bot.origin[0], bot.origin[1], bot.origin[2])},
             {"botmodel", bot.model}});
    }
    return text;
}

CompiledMap CompileMap(const MapSource& source, const std::string& sourceName) {
    CompiledMap compiled;
    BspTree tree = BuildBspTree(CollectFaces(source));
    TOBSPMap& map = compiled.map;
    map.Clear();
    map.Planes = tree.planes;
    map.Nodes = tree.nodes;

    // Faces in leaf order, so each leaf holds a consecutive run.
    std::vector<MapFace> faces;
    // Leaves are appended in tree order because the copied nodes refer to them by index. Leaves of
    // 2, 1 and 3 faces get firstFace 0, 2 and 3, and an empty leaf gets a count of 0.
    for (const auto& leafFaces : tree.leaves) {
        TOBSPLeaf leaf;
        leaf.firstFace = static_cast<std::int32_t>(faces.size());
        leaf.faceCount = static_cast<std::int32_t>(leafFaces.size());
        map.Leaves.push_back(leaf);
        faces.insert(faces.end(), leafFaces.begin(), leafFaces.end());
    }

    int pageCount = 0;
    // Packing works on the leaf-ordered list, so blocks[i] belongs to faces[i] here, in the baker
    // and in the loop below.
    const auto blocks = PackLightmaps(faces, source.lightmapScale, pageCount);
    map.LightmapData = BakeLightmaps(faces, blocks, pageCount, source);
    map.LightmapCount = pageCount;

    std::map<std::string, std::int32_t> textures;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        AddFace(map, faces[i], TextureIndex(map, textures, faces[i].texture), blocks[i].page, blocks[i]);
    }

    compiled.entityText = MakeEntityText(source);
    krellshot::TOBSPWriteResult written = krellshot::WriteOBSPMap(map, compiled.entityText);
    // A writer error concerns the map as a whole, so it is reported with the source name but no
    // line number.
    if (!written.error.empty()) throw common::SourceError(sourceName, written.error);
    compiled.bytes = std::move(written.bytes);
    return compiled;
}

}  // namespace obspc
