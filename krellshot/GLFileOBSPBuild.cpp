/*
 * Builds mesh data from an OBSP map in fixed steps: vertex arrays, one group per node and leaf,
 * faces hung on the leaf groups, pruning, then materials. The steps share the group list, in which
 * nodes take indices 0 to nodeCount - 1, leaves follow and further face groups are appended behind
 * them. ChainLeafFaces relies on that layout, and pruning renumbers the list, so it has to come
 * after both building steps. A failing step writes the error text and returns false; the result
 * then still carries the arrays filled so far, so callers must go by the outcome.
 */
#include "GLFileOBSPBuild.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <span>

#include "GLFileOBSPLightmaps.h"
#include "GLFileOBSPTextures.h"
#include "GLFileOBSPTree.h"
#include "common/unicode_path.h"

namespace krellshot {
namespace {

std::string Num(std::int64_t value) { return std::to_string(value); }

constexpr std::int64_t kMaxFaceUses = 16;

// Group index of a node child value: node c stays c, leaf -(c + 1) follows the nodes.
std::int64_t ChildGroup(std::int32_t child, std::int64_t nodeCount) {
    // With 10 nodes, child 4 stays 4, child -1 becomes 10 (the first leaf) and child -3 becomes
    // 12. Widening to 64 bits before the subtraction keeps the lowest 32-bit value from
    // overflowing.
    return child >= 0 ? child : nodeCount - std::int64_t(child) - 1;
}

// Without a file test from the owner, names are looked up in the file system
// with "\" read as a folder separator.
bool FileExistsOnDisk(const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    // The overload taking an error code makes an unreadable or malformed path count as "not there"
    // instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(common::PathFromUtf8(path), error);
}

// Lists the materials to create in the order of the map's texture names. A name whose picture is
// not found still gets an entry, with an empty picture file.
std::vector<TOBSPTextureMaterial> EnsureTextureMaterials(const TOBSPMap& map, const TOBSPLoadTarget& target) {
    std::vector<TOBSPTextureMaterial> made;
    if (!target.hasMaterialLibrary) return made;
    const TFileExists fileExists = target.fileExists ? target.fileExists : TFileExists(FileExistsOnDisk);
    std::set<std::string> madeNames;
    for (const auto& name : map.TextureNames) {
        // madeNames catches a name the map lists twice, since materialExists knows just what the
        // library held before the load. The callback may be unset, and calling an empty
        // std::function would throw.
        if (madeNames.count(name) || (target.materialExists && target.materialExists(name))) continue;
        made.push_back({name, TexturePictureFile(name, target.texturePaths, fileExists)});
        madeNames.insert(name);
    }
    return made;
}

// The corrections are written into the map's own lightmap bytes, so a second run on the same map
// would apply them twice. Brightness goes first and is rounded and capped to a byte before gamma
// sees it; swapping the two would give different texels.
std::vector<TOBSPLightmapMaterial> MakeLightmapMaterials(TOBSPMap& map, const TOBSPReaderSettings& settings) {
    std::vector<TOBSPLightmapMaterial> made;
    const std::size_t bytesPerLightmap = std::size_t(map.LightmapWidth) * std::size_t(map.LightmapHeight) * 3;
    const auto gammaTable = BuildGammaTable(settings.LightmapGamma);
    for (std::int32_t i = 0; i < map.LightmapCount; ++i) {
        std::span<std::uint8_t> pixels(map.LightmapPixels(i), bytesPerLightmap);
        if (settings.LightmapBrightness != 1.0f) ApplyLightmapBrightness(pixels, settings.LightmapBrightness);
        if (settings.LightmapGamma != 1.0f) ApplyGammaTable(pixels, gammaTable);
        TOBSPLightmapMaterial material;
        material.name = std::to_string(i);
        LightmapToBitmap(pixels.data(), map.LightmapWidth, map.LightmapHeight, material.bitmap);
        made.push_back(std::move(material));
    }
    return made;
}

}  // namespace

// Appends one entry per map vertex in map order, so the arrays must start empty: a vertex index
// taken from the map is then directly an index into each filled array. Without lightmap
// coordinates that array stays empty.
void FillVertexArrays(const TOBSPMap& map, bool withLightmapCoords, TOBSPMeshData& mesh) {
    const std::size_t count = map.Vertices.size();
    mesh.positions.reserve(count);
    mesh.normals.reserve(count);
    mesh.textureCoords.reserve(count);
    mesh.colours.reserve(count);
    if (withLightmapCoords) mesh.lightmapCoords.reserve(count);
    for (const TOBSPVertex& v : map.Vertices) {
        mesh.positions.push_back({v.position[0], v.position[1], v.position[2]});
        mesh.normals.push_back({v.normal[0], v.normal[1], v.normal[2]});
        // Pictures are stored top row first, texture t = 0 at the bottom.
        mesh.textureCoords.push_back({v.textureST[0], 1.0f - v.textureST[1], 0.0f});
        if (withLightmapCoords) mesh.lightmapCoords.push_back({v.lightmapST[0], v.lightmapST[1]});
        mesh.colours.push_back({1, 1, 1, 1});
    }
}

// Needs the white defaults of FillVertexArrays, whose colour count also bounds the index. A vertex
// shared with a plain polygon takes the colour there too, because colours belong to vertices and
// not to faces.
void ApplyFaceColours(const TOBSPMap& map, TOBSPMeshData& mesh) {
    const std::int64_t vertexCount = static_cast<std::int64_t>(mesh.colours.size());
    for (const TOBSPFace& face : map.Faces) {
        if (face.type != faceTypeColouredPolygon) continue;
        for (std::int64_t k = 0; k < face.vertexCount; ++k) {
            const std::int64_t index = std::int64_t(face.firstVertex) + k;
            // A negative index is skipped because later ones may still be valid: firstVertex -2
            // with 5 vertices colours 0, 1 and 2. Past the end the loop can stop, as the index
            // only grows.
            if (index < 0) continue;
            if (index >= vertexCount) break;
            const auto& colour = map.Vertices[index].colour;
            mesh.colours[index] = {colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1.0f};
        }
    }
}

namespace {

// A node from which the child links lead back to itself: the tree would
// never end. Returns the node, or -1 when the links form no loop.
std::int64_t FindNodeLoop(const std::vector<TBSPNodeGroup>& groups, std::int64_t nodeCount) {
    // Reaching a node that is onPath means a loop; reaching one that is done merely means two
    // slots share a subtree, which is allowed.
    enum : std::uint8_t { unseen, onPath, done };
    std::vector<std::uint8_t> state(static_cast<std::size_t>(nodeCount), unseen);
    struct Visit {
        std::int64_t node;
        int nextSide;  // 0: positive child next, 1: negative, 2: finished
    };
    // An explicit stack instead of recursion, so a long chain of nodes cannot exhaust the call
    // stack.
    std::vector<Visit> path;
    for (std::int64_t start = 0; start < nodeCount; ++start) {
        if (state[start] != unseen) continue;
        state[start] = onPath;
        path.push_back({start, 0});
        while (!path.empty()) {
            // This reference is valid only until the push_back below, which may move the stack's
            // storage.
            Visit& visit = path.back();
            if (visit.nextSide == 2) {
                state[visit.node] = done;
                path.pop_back();
                continue;
            }
            const TBSPNodeGroup& group = groups[visit.node];
            // The side advances before the descent, so when the child is finished the visit
            // resumes with the other side.
            const std::int64_t child = visit.nextSide++ == 0 ? group.positiveChild : group.negativeChild;
            if (child >= nodeCount) continue;  // a leaf ends the branch
            if (state[child] == onPath) return child;
            if (state[child] == unseen) {
                state[child] = onPath;
                path.push_back({child, 0});
            }
        }
    }
    return -1;
}

}  // namespace

// Expects an empty list, because child indices assume that node i sits at index i. On failure the
// groups made so far remain in the list.
bool BuildNodeGroups(const TOBSPMap& map, std::vector<TBSPNodeGroup>& groups, std::string& error) {
    const std::int64_t nodeCount = map.NodeCount();
    const std::int64_t groupCount = nodeCount + map.LeafCount();
    for (std::int64_t i = 0; i < nodeCount; ++i) {
        const TOBSPNode& node = map.Nodes[i];
        if (node.plane < 0 || static_cast<std::size_t>(node.plane) >= map.Planes.size()) {
            error = "node " + Num(i) + " uses plane " + Num(node.plane) + " but the map has " +
                    Num(static_cast<std::int64_t>(map.Planes.size())) + " planes";
            return false;
        }
        const TOBSPPlane& plane = map.Planes[node.plane];
        TBSPNodeGroup group;
        // The map's plane is normal * p = distance, while the group tests a sum against zero,
        // hence the changed sign. Normal (0, 0, 1) with distance 64 gives (0, 0, 1, -64), and a
        // point at z = 70 yields 6, the positive side.
        group.splitPlane = {plane.normal[0], plane.normal[1], plane.normal[2], -plane.distance};
        const std::int64_t children[2] = {ChildGroup(node.positiveChild, nodeCount),
                                          ChildGroup(node.negativeChild, nodeCount)};
        const char* sideNames[2] = {"positive", "negative"};
        for (int side = 0; side < 2; ++side) {
            // Group 0 is the root, so no child may name it. Two slots naming
            // one group are fine: the drawing walk visits each group once.
            if (children[side] < 1 || children[side] > groupCount - 1) {
                error = "node " + Num(i) + " has " + sideNames[side] + " child " +
                        Num(side == 0 ? node.positiveChild : node.negativeChild) + ", outside the " + Num(nodeCount) +
                        " nodes and " + Num(map.LeafCount()) + " leaves";
                return false;
            }
        }
        group.positiveChild = static_cast<std::int32_t>(children[0]);
        group.negativeChild = static_cast<std::int32_t>(children[1]);
        groups.push_back(std::move(group));
    }
    // Runs after the range checks, since the search uses child values as indices unchecked. Both
    // the drawing walk and ChainLeafFaces' callers depend on links that end.
    if (const std::int64_t node = FindNodeLoop(groups, nodeCount); node >= 0) {
        error = "node " + Num(node) + " is its own descendant: the child links form a loop";
        return false;
    }
    groups.resize(static_cast<std::size_t>(groupCount));  // one empty group per leaf
    return true;
}

bool AppendFaceTriangles(const TOBSPMap& map, std::int32_t faceIndex, std::vector<std::int32_t>& indices,
                         std::string& error) {
    const TOBSPFace& face = map.Faces[faceIndex];
    // The division drops an incomplete last triangle: 7 elements make 2 triangles, and 2 elements
    // make none, which is accepted.
    const std::int64_t triangles = face.elementCount / 3;
    const std::int64_t firstElement = face.firstElement;
    const std::int64_t elementTotal = static_cast<std::int64_t>(map.Elements.size());
    if (triangles == 0) return true;
    if (firstElement < 0 || firstElement + 3 * triangles > elementTotal) {
        error = "face " + Num(faceIndex) + " uses elements " + Num(firstElement) + ".." +
                Num(firstElement + 3 * triangles - 1) + " but the map has " + Num(elementTotal) + " elements";
        return false;
    }
    const std::int64_t vertexTotal = static_cast<std::int64_t>(map.Vertices.size());
    indices.reserve(indices.size() + static_cast<std::size_t>(3 * triangles));
    // Elements 0 1 2 0 2 3 with firstVertex 100 come out as 103 102 100 102 101 100. Reversing the
    // corners flips the winding, which decides the side that face culling keeps.
    for (std::int64_t t = triangles - 1; t >= 0; --t) {
        for (const int corner : {2, 1, 0}) {
            const std::int64_t vertex = std::int64_t(face.firstVertex) + map.Elements[firstElement + 3 * t + corner];
            if (vertex < 0 || vertex >= vertexTotal) {
                error = "face " + Num(faceIndex) + " names vertex " + Num(vertex) + " but the map has " +
                        Num(vertexTotal) + " vertices";
                return false;
            }
            indices.push_back(static_cast<std::int32_t>(vertex));
        }
    }
    return true;
}

// A leaf's first polygon goes into the leaf's own group and each further one into a new group at
// the end of the list. With 3 nodes, 2 leaves and three polygons in leaf 0, the chain is 3 -> 5 ->
// 6. Expects the list exactly as BuildNodeGroups left it.
bool ChainLeafFaces(const TOBSPMap& map, bool withLightmaps, std::vector<TBSPNodeGroup>& groups, std::string& error) {
    const std::int64_t nodeCount = map.NodeCount();
    const std::int64_t faceTotal = map.FaceCount();
    // Leaves may overlap in the face table, but a sound map draws each face a
    // few times at most; a damaged one could otherwise ask for billions of
    // groups from a small file.
    const std::int64_t groupLimit = std::int64_t(groups.size()) + kMaxFaceUses * faceTotal;
    const std::int64_t indexLimit = kMaxFaceUses * std::int64_t(map.Elements.size());
    std::int64_t indices = 0;
    for (std::int64_t k = 0; k < map.LeafCount(); ++k) {
        const TOBSPLeaf& leaf = map.Leaves[k];
        std::int64_t previous = -1;
        for (std::int64_t j = 0; j < leaf.faceCount; ++j) {
            const std::int64_t n = std::int64_t(leaf.firstFace) + j;
            if (n < 0 || n >= faceTotal) break;  // the leaf runs past the face table
            const TOBSPFace& face = map.Faces[n];
            // Other face types leave previous untouched, so the chain simply links across them.
            if (face.type != faceTypePolygon && face.type != faceTypeColouredPolygon) continue;
            std::int64_t current = nodeCount + k;
            if (previous >= 0) {
                current = static_cast<std::int64_t>(groups.size());
                groups[previous].positiveChild = static_cast<std::int32_t>(current);
                groups.emplace_back();
            }
            // Taken after emplace_back, which may reallocate the list and would leave an earlier
            // reference dangling.
            TBSPNodeGroup& group = groups[current];
            if (face.texture >= 0 && face.texture < map.TextureCount())
                group.materialName = map.TextureNames[face.texture];
            // A lightmap index past the lightmaps present draws the face unlit by a lightmap.
            if (withLightmaps && face.lightmap >= 0 && face.lightmap < map.LightmapCount) {
                group.lightmapIndex = face.lightmap;
            }
            previous = current;
            if (!AppendFaceTriangles(map, static_cast<std::int32_t>(n), group.vertexIndices, error)) return false;
            // Counted the way AppendFaceTriangles appends, whole triangles only. The test follows
            // the append, so the lists can pass a limit by one face at most before the load is
            // refused.
            indices += 3 * std::int64_t(face.elementCount / 3);
            if (std::int64_t(groups.size()) > groupLimit || indices > indexLimit) {
                error = "the leaves use the faces more than " + Num(kMaxFaceUses) + " times over";
                return false;
            }
        }
    }
    return true;
}

TOBSPLoadResult BuildOBSPMeshFromMap(TOBSPMap& map, const TOBSPReaderSettings& settings,
                                     const TOBSPLoadTarget& target) {
    TOBSPLoadResult result;
    // Set up front so that both early returns below report a rejection.
    result.outcome = TOBSPLoadOutcome::rejected;
    const bool withLightmaps = target.hasLightmapLibrary && settings.LoadMapMaterials;
    TOBSPMeshData& mesh = result.mesh;
    FillVertexArrays(map, withLightmaps, mesh);
    ApplyFaceColours(map, mesh);
    if (!BuildNodeGroups(map, mesh.groups, result.error)) return result;
    if (!ChainLeafFaces(map, withLightmaps, mesh.groups, result.error)) return result;
    // Must wait for ChainLeafFaces: before it, every group is without triangles and the whole tree
    // would be pruned away.
    PruneEmptyGroups(mesh.groups);
    // Materials last: a rejected map must not have touched the lightmap bytes.
    if (settings.LoadMapMaterials) result.textureMaterials = EnsureTextureMaterials(map, target);
    if (withLightmaps) result.lightmapMaterials = MakeLightmapMaterials(map, settings);
    result.outcome = TOBSPLoadOutcome::loaded;
    return result;
}

TOBSPLoadResult BuildOBSPMesh(std::istream& stream, const TOBSPReaderSettings& settings,
                              const TOBSPLoadTarget& target) {
    TOBSPMap map;
    if (!map.LoadFromStream(stream)) {
        TOBSPLoadResult result;
        // A header failure means the stream is some other kind of data, which callers can pass
        // over quietly; a failure after the header means a damaged map.
        result.outcome = map.LastFailureWasHeader() ? TOBSPLoadOutcome::notAMap : TOBSPLoadOutcome::rejected;
        result.error = map.LastError();
        return result;
    }
    return BuildOBSPMeshFromMap(map, settings, target);
}

}  // namespace krellshot
