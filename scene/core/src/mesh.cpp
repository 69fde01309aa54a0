/*
 * Holds triangle meshes and what is derived from them: a back-to-front drawing order, an octree
 * for box queries and edge data for silhouettes. LoadFromFile picks a reader by file extension and
 * lets it fill the mesh from a stream held in memory. The octree and the edge data are built on
 * request from the geometry of that moment, so both need building again after it changes.
 * Triangles with an index outside the vertex list are left out of both.
 */
#include "scene/core/mesh.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "common/file_bytes.h"
#include "scene/core/paths.h"
#include "scene/formats/format_error.h"

namespace scene {

namespace {
std::uint64_t NextMeshSerial() {
    static std::atomic<std::uint64_t> counter{1};
    return counter++;
}
}  // namespace

TMeshObject::TMeshObject() : serial_(NextMeshSerial()) {}

int TMeshObject::TriangleCount() const {
    std::size_t count = 0;
    // Each group is rounded down on its own, so groups of 8 and 4 indices count 2 + 1 triangles.
    for (const auto& group : FaceGroups) count += group->VertexIndices.size() / 3;
    return static_cast<int>(count);
}

TFGBSPNode* TBSPMeshObject::Node(int index) const {
    // Null stands both for an index out of range and for a face group that is not a BSP node.
    if (index < 0 || index >= static_cast<int>(FaceGroups.size())) return nullptr;
    return dynamic_cast<TFGBSPNode*>(FaceGroups[static_cast<std::size_t>(index)].get());
}

std::vector<int> TBSPMeshObject::BackToFrontOrder(const TAffineVector& eye) const {
    TOrderScratch scratch;
    BackToFrontOrder(eye, scratch);
    // The explicit move is needed: a member of a local is not moved by a plain return, and the
    // list would be copied.
    return std::move(scratch.order);
}

// Walks the tree with its own stack instead of recursion, so a deep tree cannot exhaust the call
// stack. Each entry passes through three stages: visit the far child, emit the node itself and
// visit the near child, then pop. The result lives in the scratch and is overwritten by the next
// call that uses the same one; reusing it saves allocations.
const std::vector<int>& TBSPMeshObject::BackToFrontOrder(const TAffineVector& eye, TOrderScratch& scratch) const {
    std::vector<int>& order = scratch.order;
    order.clear();
    const int count = static_cast<int>(FaceGroups.size());
    if (count == 0) return order;
    std::vector<char>& visited = scratch.visited;
    visited.assign(static_cast<std::size_t>(count), 0);
    std::vector<TOrderScratch::TVisit>& stack = scratch.stack;
    stack.assign(1, {0, 0, 0});
    // Node 0 is the root, so a child index of 0 means no child. The visited check keeps a file
    // whose nodes refer back to each other from looping forever.
    auto valid = [&](int index) { return index > 0 && index < count && !visited[static_cast<std::size_t>(index)]; };
    while (!stack.empty()) {
        const std::size_t top = stack.size() - 1;
        const int node = stack[top].node;
        const TFGBSPNode* bsp = Node(node);
        if (stack[top].stage == 0) {
            visited[static_cast<std::size_t>(node)] = 1;
            int first = 0, second = 0;
            if (bsp) {
                const TVector& p = bsp->SplitPlane;
                // The child on the other side of the plane from the eye is farther and goes first.
                // With the plane x = 0 and the eye at x = 5 the sum is 5, so the negative child
                // precedes the positive one.
                const bool positiveSide = p.x * eye.x + p.y * eye.y + p.z * eye.z + p.w >= 0.0f;
                first = positiveSide ? bsp->NegativeSubNodeIndex : bsp->PositiveSubNodeIndex;
                second = positiveSide ? bsp->PositiveSubNodeIndex : bsp->NegativeSubNodeIndex;
            }
            // Stage and second child are stored before the push, which may reallocate the stack;
            // that is also why entries are reached by index and not by reference.
            stack[top].stage = 1;
            stack[top].second = second;
            if (valid(first)) stack.push_back({first, 0, 0});
        } else if (stack[top].stage == 1) {
            // A node without a whole triangle is not listed, but its children are still visited.
            if (FaceGroups[static_cast<std::size_t>(node)]->VertexIndices.size() >= 3) order.push_back(node);
            stack[top].stage = 2;
            const int second = stack[top].second;
            if (valid(second)) stack.push_back({second, 0, 0});
        } else {
            stack.pop_back();
        }
    }
    return order;
}

TStream TStream::FromFile(const std::string& path) {
    auto bytes = common::ReadFileBytes(NativePath(path));
    // The message carries the path as the caller wrote it, not the converted one.
    if (!bytes) throw formats::MissingFileError(formats::CannotOpenMessage(path));
    return TStream(std::move(*bytes), path);
}

std::size_t TStream::Read(void* out, std::size_t count) {
    // A read past the end is cut short: with 10 bytes, position 8 and a request for 4, it copies 2
    // and returns 2. Callers must check the result, since the rest of the buffer stays untouched.
    const std::size_t n = std::min(count, bytes_.size() - position_);
    if (n) std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

namespace {

bool BoxesOverlap(const glm::vec3& aMin, const glm::vec3& aMax, const glm::vec3& bMin, const glm::vec3& bMax) {
    // Boxes that merely touch count as overlapping, so flat triangles and those lying on an octant
    // border are not lost.
    return aMin.x <= bMax.x && bMin.x <= aMax.x && aMin.y <= bMax.y && bMin.y <= aMax.y && aMin.z <= bMax.z &&
           bMin.z <= aMax.z;
}

void TriangleBox(const TMeshOctree::Triangle& t, glm::vec3& lo, glm::vec3& hi) {
    lo = glm::min(t.a, glm::min(t.b, t.c));
    hi = glm::max(t.a, glm::max(t.b, t.c));
}

}  // namespace

// Takes over the triangles and makes node 0 the root, whose box encloses them all. An empty list
// still gives a root, with no triangles and no children. The depth is held to 0..6 because each
// level can multiply the nodes by eight.
void TMeshOctree::Build(std::vector<Triangle> triangles, int depth) {
    triangles_ = std::move(triangles);
    depth_ = std::clamp(depth, 0, 6);
    nodes_.clear();
    Node root;
    if (!triangles_.empty()) {
        glm::vec3 lo, hi;
        TriangleBox(triangles_[0], root.min, root.max);
        for (const Triangle& t : triangles_) {
            TriangleBox(t, lo, hi);
            root.min = glm::min(root.min, lo);
            root.max = glm::max(root.max, hi);
        }
    }
    for (int i = 0; i < static_cast<int>(triangles_.size()); ++i) root.triangles.push_back(i);
    nodes_.push_back(std::move(root));
    Split(0, depth_);
}

// Shares a node's triangles among up to eight children by box overlap, so a triangle across a
// border lands in several of them. Nodes are addressed by index throughout, as push_back may move
// the whole array and leave a reference dangling.
void TMeshOctree::Split(int node, int levelsLeft) {
    if (levelsLeft <= 0 || nodes_[static_cast<std::size_t>(node)].triangles.empty()) return;
    const glm::vec3 lo = nodes_[static_cast<std::size_t>(node)].min;
    const glm::vec3 hi = nodes_[static_cast<std::size_t>(node)].max;
    const glm::vec3 mid = (lo + hi) * 0.5f;
    // The list moves out of the parent, so only nodes that were not split hold triangles.
    const std::vector<int> parentTriangles = std::move(nodes_[static_cast<std::size_t>(node)].triangles);
    nodes_[static_cast<std::size_t>(node)].triangles.clear();
    for (int octant = 0; octant < 8; ++octant) {
        Node child;
        // Bits 0, 1 and 2 of the octant choose the upper half in x, y and z: octant 5 is upper x,
        // lower y, upper z.
        child.min = glm::vec3(octant & 1 ? mid.x : lo.x, octant & 2 ? mid.y : lo.y, octant & 4 ? mid.z : lo.z);
        child.max = glm::vec3(octant & 1 ? hi.x : mid.x, octant & 2 ? hi.y : mid.y, octant & 4 ? hi.z : mid.z);
        for (int t : parentTriangles) {
            glm::vec3 tLo, tHi;
            TriangleBox(triangles_[static_cast<std::size_t>(t)], tLo, tHi);
            if (BoxesOverlap(child.min, child.max, tLo, tHi)) child.triangles.push_back(t);
        }
        // Empty octants get no node, and their child entry keeps its initial value.
        if (child.triangles.empty()) continue;
        const int index = static_cast<int>(nodes_.size());
        // The index is taken before the push and is at least 1, since the root holds 0.
        nodes_[static_cast<std::size_t>(node)].children[static_cast<std::size_t>(octant)] = index;
        nodes_.push_back(std::move(child));
        Split(index, levelsLeft - 1);
    }
}

// Returns each triangle whose bounding box meets the given box, once, in no particular order. The
// test is by boxes, so a slanted triangle may be listed without touching the box itself; callers
// needing exact hits must test further.
std::vector<int> TMeshOctree::TrianglesInBox(const TAffineVector& min, const TAffineVector& max) const {
    std::vector<int> result;
    if (nodes_.empty()) return result;
    // One triangle can sit in several leaves; the flags keep it from being reported twice.
    std::vector<bool> seen(triangles_.size(), false);
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const Node& node = nodes_[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        if (!BoxesOverlap(node.min, node.max, min, max)) continue;
        for (int t : node.triangles) {
            if (seen[static_cast<std::size_t>(t)]) continue;
            glm::vec3 lo, hi;
            TriangleBox(triangles_[static_cast<std::size_t>(t)], lo, hi);
            if (!BoxesOverlap(lo, hi, min, max)) continue;
            seen[static_cast<std::size_t>(t)] = true;
            result.push_back(t);
        }
        // The root is nobody's child, so 0 is free to mean an empty octant.
        for (int child : node.children)
            if (child) stack.push_back(child);
    }
    return result;
}

std::vector<TMeshOctree::Triangle> TGLBaseMesh::CollectTriangles() const {
    std::vector<TMeshOctree::Triangle> triangles;
    for (const auto& mesh : MeshObjects) {
        const auto vertexCount = static_cast<std::int64_t>(mesh->Vertices.size());
        for (const auto& group : mesh->FaceGroups) {
            // Only groups that store three indices per triangle are gathered; other modes would
            // need unrolling first.
            if (group->Mode != fgmmTriangles && group->Mode != fgmmFlatTriangles) continue;
            const auto& indices = group->VertexIndices;
            // Leftover indices that make no whole triangle are ignored: with 7 indices the loop
            // runs for i = 0 and 3.
            for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
                const std::int32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
                if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
                triangles.push_back({mesh->Vertices[static_cast<std::size_t>(a)],
                                     mesh->Vertices[static_cast<std::size_t>(b)],
                                     mesh->Vertices[static_cast<std::size_t>(c)]});
            }
        }
    }
    return triangles;
}

void TGLFreeForm::BuildOctree(int depth) {
    // Any earlier octree is dropped here, before the new one is filled.
    octree_ = std::make_unique<TMeshOctree>();
    octree_->Build(CollectTriangles(), depth);
}

namespace {

// Vertices count as one when they share their place in every frame (a
// texture seam). Parts that only touch in the first frame stay apart, so
// they do not drag each other's outline along when they move.
std::vector<int> WeldedVertices(const TMeshObject& mesh) {
    // The result maps each vertex to the lowest index at the same place: if vertices 1 and 4
    // coincide in all frames, both map to 1.
    const std::size_t count = mesh.Vertices.size();
    std::vector<const std::vector<TAffineVector>*> frames{&mesh.Vertices};
    // Shorter targets are left out, since the loop below reads every frame at each base vertex
    // index.
    for (const TMeshMorphTarget& target : mesh.MorphTargets)
        if (target.Vertices.size() >= count) frames.push_back(&target.Vertices);
    // Keyed by bit patterns: a NaN read from a file still orders strictly;
    // adding zero makes -0 and +0 the same place.
    // (memcpy, not std::bit_cast, which the web's C++ library lacks.)
    auto bits = [](float value) {
        value += 0.0f;
        std::uint32_t pattern = 0;
        std::memcpy(&pattern, &value, sizeof pattern);
        return pattern;
    };
    std::map<std::vector<std::uint32_t>, int> welded;
    std::vector<int> weldOf(count);
    std::vector<std::uint32_t> key;
    for (std::size_t i = 0; i < count; ++i) {
        key.clear();
        for (const auto* frame : frames)
            key.insert(key.end(), {bits((*frame)[i].x), bits((*frame)[i].y), bits((*frame)[i].z)});
        // emplace keeps an existing entry, so the first vertex at a place gives its index to all
        // later ones.
        weldOf[i] = welded.emplace(key, static_cast<int>(i)).first->second;
    }
    return weldOf;
}

}  // namespace

// Rebuilds one entry per mesh object, in the same order as MeshObjects. Faces keep their original
// vertex indices, while edges use welded ones, so that two faces on either side of a texture seam
// still share an edge.
void TGLBaseMesh::BuildSilhouetteConnectivityData() {
    connectivity_.clear();
    for (const auto& mesh : MeshObjects) {
        TMeshConnectivity data;
        const std::vector<int> weldOf = WeldedVertices(*mesh);
        // Per undirected edge, the faces that run along it each way. More
        // than two faces meet where closed parts share an edge; each face
        // running A→B is paired with one running B→A, and faces left over
        // make open edges. A pair's lit faces then cancel as they should.
        struct EdgeFaces {
            int a = 0, b = 0;                    // a < b
            std::vector<int> forward, backward;  // faces running a→b, b→a
        };
        std::map<std::pair<int, int>, std::size_t> edgeIndex;
        std::vector<EdgeFaces> edgeFaces;
        const auto vertexCount = static_cast<std::int64_t>(mesh->Vertices.size());
        for (const auto& group : mesh->FaceGroups) {
            const auto& indices = group->VertexIndices;
            for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
                std::array<int, 3> face{indices[i], indices[i + 1], indices[i + 2]};
                if (std::any_of(face.begin(), face.end(), [&](int v) { return v < 0 || v >= vertexCount; })) continue;
                // Counts accepted faces only, so it indexes data.faces and can differ from the
                // triangle's place in the group once one has been skipped.
                const int faceNumber = static_cast<int>(data.faces.size());
                data.faces.push_back(face);
                for (int e = 0; e < 3; ++e) {
                    const int from = weldOf[static_cast<std::size_t>(face[static_cast<std::size_t>(e)])];
                    const int to = weldOf[static_cast<std::size_t>(face[static_cast<std::size_t>((e + 1) % 3)])];
                    if (from == to) continue;  // a degenerate face's collapsed side
                    // minmax returns references, which is fine here because both operands are
                    // named locals. For welded corners 2, 5, 7 the sides are 2→5 and 5→7, both
                    // forward, and 7→2, which is filed as backward under (2, 7).
                    const auto key = std::minmax(from, to);
                    auto [it, inserted] =
                        edgeIndex.emplace(std::pair<int, int>(key.first, key.second), edgeFaces.size());
                    if (inserted) edgeFaces.push_back({key.first, key.second, {}, {}});
                    EdgeFaces& entry = edgeFaces[it->second];
                    (from == entry.a ? entry.forward : entry.backward).push_back(faceNumber);
                }
            }
        }
        for (const EdgeFaces& entry : edgeFaces) {
            // Two forward faces and one backward give one closed pair and one open edge, whose
            // second face is -1.
            const std::size_t pairs = std::min(entry.forward.size(), entry.backward.size());
            for (std::size_t k = 0; k < pairs; ++k)
                data.edges.push_back({entry.a, entry.b, entry.forward[k], entry.backward[k]});
            for (std::size_t k = pairs; k < entry.forward.size(); ++k)
                data.edges.push_back({entry.a, entry.b, entry.forward[k], -1});
            // The ends are swapped so that an open edge still runs the way its one face does.
            for (std::size_t k = pairs; k < entry.backward.size(); ++k)
                data.edges.push_back({entry.b, entry.a, entry.backward[k], -1});
        }
        connectivity_.push_back(std::move(data));
    }
}

namespace {

struct FormatEntry {
    std::string extension;
    std::string description;
    TVectorFileFactory factory;
};

}  // namespace

// vector_file_readers.cpp
std::unique_ptr<TVectorFile> CreateMd3VectorFile(TGLBaseMesh& owner);
std::unique_ptr<TVectorFile> Create3dsVectorFile(TGLBaseMesh& owner);

namespace {

std::vector<FormatEntry>& Formats() {
    // Built on first use, so a format can be registered even while other static objects are being
    // initialised.
    static std::vector<FormatEntry> formats{{"md3", "Quake III model files", &CreateMd3VectorFile},
                                            {"3ds", "3D Studio files", &Create3dsVectorFile}};
    return formats;
}

}  // namespace

// A later registration replaces an earlier one for the same extension, built-in ones included.
// Extensions are compared exactly and LoadFromFile looks them up in lower case without the dot, so
// register "md3" and not ".MD3".
void RegisterVectorFileFormat(const std::string& extension, const std::string& description,
                              TVectorFileFactory factory) {
    auto& formats = Formats();
    std::erase_if(formats, [&](const FormatEntry& entry) { return entry.extension == extension; });
    formats.push_back({extension, description, factory});
}

TVectorFileFactory FindVectorFileFormat(const std::string& extension) {
    for (const auto& entry : Formats())
        if (entry.extension == extension) return entry.factory;
    return nullptr;
}

void TGLBaseMesh::LoadFromFile(const std::string& fileName) {
    if (!FileExists(fileName)) throw formats::MissingFileError(formats::FileNotFoundMessage(fileName));
    const TVectorFileFactory factory = FindVectorFileFormat(FileExtension(fileName));
    if (!factory) throw formats::FormatError("Unknown mesh file format: \"" + fileName + "\"");
    TStream stream = TStream::FromFile(fileName);
    // Cleared only after the file has been found, its format recognised and its bytes read, so
    // those failures leave the old mesh objects in place. An error inside the reader comes too
    // late for that.
    MeshObjects.Clear();
    factory(*this)->LoadFromStream(stream);
}

}  // namespace scene
