#pragma once
// The renderer's private state, shared by its role files: the frame and
// object dispatch (renderer.cpp), the texture cache (renderer_textures.cpp),
// materials, lights and shader variants (renderer_materials.cpp), streamed
// geometry (renderer_stream.cpp), the mesh cache and batching
// (renderer_meshes.cpp), simple objects and the sky (renderer_objects.cpp)
// and the head-up display (renderer_hud.cpp).
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include "font_atlas.h"
#include "scene/core/mesh.h"
#include "scene/render/gl_program.h"
#include "scene/render/renderer.h"
#include "shaders.h"

namespace scene::render {

enum Attribute : GLuint { kPosition = 0, kNormal = 1, kTexCoord = 2, kLightmapCoord = 3, kColour = 4 };

// One vertex of the streamed geometry (sprites, HUD, sky).
struct StreamVertex {
    glm::vec3 position;
    glm::vec3 normal{0, 0, 1};
    glm::vec2 texCoord{0, 0};
    glm::vec2 lightmapCoord{0, 0};
    glm::vec4 colour{1, 1, 1, 1};
};

struct TextureEntry {
    GLuint id = 0;
    std::uint64_t version = 0;
    std::weak_ptr<const void> owner;
};

struct MeshEntry {
    GLuint vao = 0;
    GLuint buffers[6] = {};  // positions, normals, uv, lightmap uv, colours, indices
    std::uint64_t version = ~0ull;
    std::weak_ptr<const void> owner;
    struct Range {
        GLsizei first = 0;
        GLsizei count = 0;
        GLenum mode = GL_TRIANGLES;
    };
    std::vector<Range> groups;
    // The triangle groups again, sorted by material and lightmap name so that
    // groups sharing both draw in one call (meshes drawn in any order only).
    // group: the group whose names every member of the batch shares.
    struct Batch {
        Range range;
        std::size_t group = 0;
    };
    std::vector<Batch> batches;
    std::vector<std::pair<std::string, int>> batchKeys;  // per group, as batched
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    int morphA = -1, morphB = -1;
    float morphT = -1.0f;
};

inline float MaxScale(const TMatrix& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

struct Renderer::Impl {
    // Shader variants by feature bits, compiled when first needed.
    std::array<std::unique_ptr<GlProgram>, kFeatureVariants> programs;
    GlProgram* program = nullptr;
    int programFeatures = 0;
    // Values every variant shares, kept so a switch can hand them on.
    TMatrix currentViewProjection{1.0f};
    TMatrix currentModel{1.0f};
    glm::mat3 currentNormalMatrix{1.0f};
    struct LightUniforms {
        glm::vec3 position{0.0f};
        glm::vec4 ambient{0.0f};
        glm::vec4 diffuse{0.0f};
        glm::vec3 attenuation{1.0f, 0.0f, 0.0f};
    };
    std::array<LightUniforms, kMaxLights> lightUniforms{};
    int lightCount = 0;
    GLuint streamVao = 0;
    GLuint streamVbo = 0;
    GLuint whiteTexture = 0;
    float anisotropy = 1.0f;  // for materials that ask for anisotropic filtering
    // The fence of the frame before, so that at most one frame waits in the
    // driver: a software driver otherwise keeps every unfinished frame's
    // binned geometry (about a megabyte each) until something reads pixels.
    GLsync previousFrame = nullptr;
    std::unordered_map<std::uint64_t, TextureEntry> textures;
    std::unordered_map<std::uint64_t, MeshEntry> meshes;
    std::map<const TGLWindowsBitmapFont*, std::unique_ptr<FontAtlas>> fonts;
    long long frame = 0;
    long long triangles = 0;
    long long texturesUploaded = 0;
    RenderOptions options;
    TRenderContextInfo rci;
    TMatrix viewProjection{1.0f};
    int proxyDepth = 0;
    bool cullObjects = false;
    // A library's materials by lower-cased name, sorted (the first of a name
    // first), and the library as it was when they were taken: checked once a
    // frame and taken again only when the library has changed.
    struct LibraryIndex {
        std::vector<std::pair<const TGLLibMaterial*, std::string>> taken;
        std::vector<std::pair<std::string, const TGLLibMaterial*>> byName;
        long long checkedFrame = -1;
    };
    std::map<const TGLMaterialLibrary*, LibraryIndex> libraryIndex;
    std::map<const void*, std::shared_ptr<void>> extensionData;
    std::vector<std::pair<std::size_t, MeshEntry::Range>> drawItems;  // reused by DrawMesh
    // Storage kept from frame to frame, so drawing a frame allocates nothing.
    std::vector<StreamVertex> streamVertices;
    std::vector<glm::vec3> morphPositions, morphNormals;
    TBSPMeshObject::TOrderScratch bspOrder;
    std::vector<const TGLLightSource*> lightsFound;
    std::vector<std::pair<float, std::size_t>> lightOrder;  // distance, then scene order
    TGLMaterial skyMaterial;

    Impl();
    ~Impl();
    void EndFrame();
    void Sweep();

    // --- textures ---
    GLuint TextureFor(const TGLTexture& texture);
    void Upload(GLuint id, const TGLTexture& texture, const Image& image) const;
    void SweepTextures();

    // --- materials, lights and shader variants ---
    const TGLLibMaterial* FindLibMaterial(const TGLMaterialLibrary* library, const std::string& name);
    static bool IndexCurrent(const LibraryIndex& index, const TGLMaterialLibrary& library);
    static void TakeIndex(LibraryIndex& index, const TGLMaterialLibrary& library);
    const TGLMaterial& Effective(const TGLMaterial& own);
    void SetMatrices(const TMatrix& model);
    void UploadMatrices();
    void SetViewProjection(const TMatrix& vp);
    void UploadLights();
    void UseVariant(int features, bool force = false);
    // headUp: drawn over the picture, neither culled nor lit whatever the material says.
    void ApplyMaterial(const TGLMaterial& material, bool noZWrite, const TGLTexture* lightmap, float alpha = 1.0f,
                       bool headUp = false);
    void CollectLights(TGLBaseSceneObject& object, std::vector<const TGLLightSource*>& lights);
    void SetLights(TGLScene& scene);
    glm::vec3 LightPosition(const TGLLightSource& light) const;  // as this picture shows it
    void BindProgram();

    // --- streamed geometry ---
    void DrawStream(const std::vector<StreamVertex>& vertices, GLenum mode);
    // The streamed vertices' storage, emptied.
    std::vector<StreamVertex>& NewStream() {
        streamVertices.clear();
        return streamVertices;
    }
    static void PushQuad(std::vector<StreamVertex>& out, const glm::vec3 corners[4], const glm::vec2 uvs[4],
                         const glm::vec3& normal, const glm::vec4& colour);

    // --- meshes ---
    MeshEntry& MeshFor(const TMeshObject& mesh);
    static void BuildBatches(MeshEntry& entry, const TMeshObject& mesh, std::vector<std::uint32_t>& indices);
    static bool BatchesCurrent(const MeshEntry& entry, const TMeshObject& mesh);
    void Morph(MeshEntry& entry, const TMeshObject& mesh, int a, int b, float t);
    void DrawMesh(TGLBaseMesh& owner, const TMatrix& world);
    static void DeleteMesh(MeshEntry& entry);
    void SweepMeshes();

    // --- simple objects and the sky ---
    void DrawPlane(TGLPlane& plane, const TMatrix& world);
    void DrawBillboard(const TMatrix& world, float width, float height, float rotationDegrees, const glm::vec2 uv0,
                       const glm::vec2 uv1);
    void DrawSprite(TGLSprite& sprite, const TMatrix& world);
    void DrawAnimatedSprite(TGLAnimatedSprite& sprite, const TMatrix& world);
    void DrawSkyDome(TGLSkyDome& dome, const TMatrix& world);

    // --- head-up objects, in pixels from the top left ---
    void BeginHud();
    void EndHud();
    void DrawHudSprite(TGLHUDSprite& sprite, const TMatrix& world);
    void DrawHudText(TGLHUDText& text, const TMatrix& world);
};

}  // namespace scene::render
