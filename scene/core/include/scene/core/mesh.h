#pragma once
// Meshes: mesh objects with face groups, BSP node groups, the free form
// with its octree and silhouette connectivity, and the stream that vector
// file readers read from.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "scene/core/objects.h"

namespace scene {

enum TFaceGroupMeshMode { fgmmTriangles, fgmmTriangleStrip, fgmmFlatTriangles, fgmmTriangleFan, fgmmQuads };

// A list of vertex indices drawn with one material (and maybe a lightmap).
class TFGVertexIndexList {
public:
    virtual ~TFGVertexIndexList() = default;
    std::string MaterialName;
    int LightMapIndex = -1;  // index in the owner's lightmap library
    TFaceGroupMeshMode Mode = fgmmTriangles;
    std::vector<std::int32_t> VertexIndices;
};

// A BSP tree node kept as a face group: its split plane and the groups on
// either side (0 = none).
class TFGBSPNode : public TFGVertexIndexList {
public:
    TVector SplitPlane{0.0f};  // a·x + b·y + c·z + d ≥ 0: positive side
    int PositiveSubNodeIndex = 0;
    int NegativeSubNodeIndex = 0;
};

// One set of positions and normals of an animated mesh.
struct TMeshMorphTarget {
    std::string Name;
    std::vector<TAffineVector> Vertices;
    std::vector<TAffineVector> Normals;
};

enum TMeshObjectMode { momTriangles, momTriangleStrip, momFaceGroups };

class TMeshObject {
public:
    TMeshObject();
    virtual ~TMeshObject() = default;
    TMeshObject(const TMeshObject&) = delete;
    TMeshObject& operator=(const TMeshObject&) = delete;

    std::string Name;
    TMeshObjectMode Mode = momFaceGroups;
    std::vector<TAffineVector> Vertices;
    std::vector<TAffineVector> Normals;
    std::vector<glm::vec2> TexCoords;
    std::vector<glm::vec2> LightMapTexCoords;
    std::vector<TColorVector> Colors;  // empty = white
    std::vector<std::unique_ptr<TFGVertexIndexList>> FaceGroups;
    std::vector<TMeshMorphTarget> MorphTargets;  // actors' frames; may be empty

    template <typename T = TFGVertexIndexList>
    T& AddFaceGroup() {
        auto group = std::make_unique<T>();
        T& result = *group;
        FaceGroups.push_back(std::move(group));
        return result;
    }
    int TriangleCount() const;
    // Call after changing the arrays of a mesh already drawn.
    void GeometryChanged() { ++version_; }
    std::uint64_t Serial() const { return serial_; }
    std::uint64_t Version() const { return version_; }
    // Expires when this mesh object is gone (see TGLTexture::Lifetime).
    std::weak_ptr<const void> Lifetime() const { return lifetime_; }

private:
    std::uint64_t serial_;
    std::uint64_t version_ = 0;
    std::shared_ptr<const char> lifetime_ = std::make_shared<const char>('\0');
};

// A mesh object whose node groups are drawn back to front from the eye.
class TBSPMeshObject : public TMeshObject {
public:
    TFGBSPNode& AddNode() { return AddFaceGroup<TFGBSPNode>(); }
    TFGBSPNode* Node(int index) const;
    // Group indices with triangles in drawing order for an eye point in the
    // mesh's own coordinates: at each node the far side first, then the node,
    // then the near side. Each group is visited at most once.
    std::vector<int> BackToFrontOrder(const TAffineVector& eye) const;
    // The same into storage kept from call to call; returns scratch.order.
    struct TOrderScratch {
        struct TVisit {
            int node;
            int stage;   // 0 far side next, 1 the node then the near side, 2 done
            int second;  // the near side's node
        };
        std::vector<int> order;
        std::vector<char> visited;
        std::vector<TVisit> stack;
    };
    const std::vector<int>& BackToFrontOrder(const TAffineVector& eye, TOrderScratch& scratch) const;
};

class TMeshObjectList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TMeshObject& operator[](int index) const { return *items_[static_cast<std::size_t>(index)]; }
    template <typename T = TMeshObject>
    T& Add() {
        auto mesh = std::make_unique<T>();
        T& result = *mesh;
        items_.push_back(std::move(mesh));
        return result;
    }
    void Clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<TMeshObject>> items_;
};

// A read-only byte stream over a whole file.
class TStream {
public:
    TStream(std::vector<std::uint8_t> bytes, std::string fileName)
        : bytes_(std::move(bytes)), fileName_(std::move(fileName)) {}
    static TStream FromFile(const std::string& path);  // throws "Cannot open file NAME"

    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    const std::string& FileName() const { return fileName_; }
    std::size_t Size() const { return bytes_.size(); }
    std::size_t Position() const { return position_; }
    void Seek(std::size_t position) { position_ = std::min(position, bytes_.size()); }
    // Copies up to count bytes; returns how many were copied.
    std::size_t Read(void* out, std::size_t count);

private:
    std::vector<std::uint8_t> bytes_;
    std::string fileName_;
    std::size_t position_ = 0;
};

// Triangles of a free form sorted into an octree of boxes (mesh-local).
class TMeshOctree {
public:
    struct Triangle {
        TAffineVector a, b, c;
    };
    struct Node {
        TAffineVector min{0.0f}, max{0.0f};
        std::vector<int> triangles;     // only in leaves
        std::array<int, 8> children{};  // 0 = none (node 0 is the root)
    };
    void Build(std::vector<Triangle> triangles, int depth);
    const std::vector<Triangle>& Triangles() const { return triangles_; }
    const std::vector<Node>& Nodes() const { return nodes_; }
    int Depth() const { return depth_; }
    // Triangles whose boxes overlap the given box (each reported once).
    std::vector<int> TrianglesInBox(const TAffineVector& min, const TAffineVector& max) const;

private:
    void Split(int node, int levelsLeft);
    std::vector<Triangle> triangles_;
    std::vector<Node> nodes_;
    int depth_ = 0;
};

// Edges shared by two faces, per mesh object, for shadow silhouettes.
struct TSilhouetteEdge {
    int vertexA = 0, vertexB = 0;
    int faceA = 0, faceB = -1;  // -1 = an open edge
};
struct TMeshConnectivity {
    std::vector<std::array<int, 3>> faces;  // vertex indices into the mesh object
    std::vector<TSilhouetteEdge> edges;
};

class TGLBaseMesh : public TGLCustomSceneObject {
public:
    TMeshObjectList MeshObjects;
    TGLMaterialLibrary* MaterialLibrary = nullptr;
    TGLMaterialLibrary* LightmapLibrary = nullptr;
    bool UseMeshMaterials = true;

    // Replaces the meshes with those read from a file, the reader chosen by
    // the extension. Throws File not found: "NAME" for a missing file.
    virtual void LoadFromFile(const std::string& fileName);
    void BuildSilhouetteConnectivityData();
    const std::vector<TMeshConnectivity>& Connectivity() const { return connectivity_; }
    // All triangles of frame 0 in mesh coordinates.
    std::vector<TMeshOctree::Triangle> CollectTriangles() const;

private:
    std::vector<TMeshConnectivity> connectivity_;
};

class TGLFreeForm : public TGLBaseMesh {
public:
    void BuildOctree(int depth);
    const TMeshOctree* Octree() const { return octree_.get(); }

private:
    std::unique_ptr<TMeshOctree> octree_;
};

// A reader of one mesh file format.
class TVectorFile {
public:
    explicit TVectorFile(TGLBaseMesh& owner) : owner_(&owner) {}
    virtual ~TVectorFile() = default;
    TGLBaseMesh& Owner() const { return *owner_; }
    virtual void LoadFromStream(TStream& stream) = 0;

private:
    TGLBaseMesh* owner_;
};

using TVectorFileFactory = std::unique_ptr<TVectorFile> (*)(TGLBaseMesh& owner);

// Readers by file extension (lower case, no dot). A later registration of
// the same extension replaces the earlier one.
void RegisterVectorFileFormat(const std::string& extension, const std::string& description, TVectorFileFactory factory);
TVectorFileFactory FindVectorFileFormat(const std::string& extension);

}  // namespace scene
