#include "scene/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "font_atlas.h"
#include "scene/core/actor.h"
#include "scene/core/mesh.h"
#include "scene/core/paths.h"
#include "scene/render/gl_program.h"
#include "scene/render/texture_anisotropy.h"
#include "shaders.h"

namespace scene::render {

namespace {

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

std::map<std::type_index, ObjectRenderer>& CustomRenderers() {
    static std::map<std::type_index, ObjectRenderer> renderers;
    return renderers;
}

float MaxScale(const TMatrix& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

bool IsMipmapped(TGLMinFilter filter) { return filter >= miNearestMipmapNearest; }

GLenum MinFilterOf(TGLMinFilter filter) {
    switch (filter) {
        case miNearest: return GL_NEAREST;
        case miLinear: return GL_LINEAR;
        case miNearestMipmapNearest: return GL_NEAREST_MIPMAP_NEAREST;
        case miLinearMipmapNearest: return GL_LINEAR_MIPMAP_NEAREST;
        case miNearestMipmapLinear: return GL_NEAREST_MIPMAP_LINEAR;
        default: return GL_LINEAR_MIPMAP_LINEAR;
    }
}

}  // namespace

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
    // Lower-cased names -> materials, per library, rebuilt every frame.
    std::map<const TGLMaterialLibrary*, std::unordered_map<std::string, const TGLLibMaterial*>> libraryIndex;
    std::map<const void*, std::shared_ptr<void>> extensionData;
    std::vector<std::pair<std::size_t, MeshEntry::Range>> drawItems;  // reused by DrawMesh

    Impl() {
        glGenVertexArrays(1, &streamVao);
        glGenBuffers(1, &streamVbo);
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        const auto stride = static_cast<GLsizei>(sizeof(StreamVertex));
        auto attribute = [stride](GLuint index, GLint size, std::size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        };
        attribute(kPosition, 3, offsetof(StreamVertex, position));
        attribute(kNormal, 3, offsetof(StreamVertex, normal));
        attribute(kTexCoord, 2, offsetof(StreamVertex, texCoord));
        attribute(kLightmapCoord, 2, offsetof(StreamVertex, lightmapCoord));
        attribute(kColour, 4, offsetof(StreamVertex, colour));
        glBindVertexArray(0);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        anisotropy = TextureAnisotropy(rendererName ? rendererName : "", std::getenv("SCENE_TEXTURE_ANISOTROPY"),
                                       epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"));
    }

    ~Impl() {
        if (previousFrame) glDeleteSync(previousFrame);
        for (auto& [serial, entry] : textures) glDeleteTextures(1, &entry.id);
        for (auto& [serial, entry] : meshes) DeleteMesh(entry);
        glDeleteTextures(1, &whiteTexture);
        glDeleteBuffers(1, &streamVbo);
        glDeleteVertexArrays(1, &streamVao);
    }

    void EndFrame() {
        if (previousFrame) {
            constexpr GLuint64 kPatienceNs = 1'000'000'000;  // then go on regardless
            glClientWaitSync(previousFrame, GL_SYNC_FLUSH_COMMANDS_BIT, kPatienceNs);
            glDeleteSync(previousFrame);
        }
        previousFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();  // starts this frame while the caller prepares the next
    }

    static void DeleteMesh(MeshEntry& entry) {
        glDeleteBuffers(6, entry.buffers);
        glDeleteVertexArrays(1, &entry.vao);
    }

    // Frees the GL copies of textures and meshes that are gone. Ones merely
    // not drawn for a while stay: an effect shown now and then (an explosion)
    // would otherwise be sent to the card again, mipmaps and all, each time.
    void Sweep() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                DeleteMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // --- textures ---
    GLuint TextureFor(const TGLTexture& texture) {
        const Image* image = texture.GetImage();
        if (!image || image->width <= 0 || image->height <= 0) return 0;
        TextureEntry& entry = textures[texture.Serial()];
        if (!entry.id) entry.owner = texture.Lifetime();
        if (entry.id && entry.version == texture.Version()) return entry.id;
        if (!entry.id) glGenTextures(1, &entry.id);
        entry.version = texture.Version();
        Upload(entry.id, texture, *image);
        ++texturesUploaded;
        return entry.id;
    }

    void Upload(GLuint id, const TGLTexture& texture, const Image& image) const {
        const std::size_t row = static_cast<std::size_t>(image.width) * 4;
        if (image.pixels.size() < row * static_cast<std::size_t>(image.height)) return;
        // Bottom row first, so that t runs upwards; brightness and gamma
        // applied on the way.
        std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(image.height));
        std::array<std::uint8_t, 256> table;
        for (int v = 0; v < 256; ++v) {
            double x = v / 255.0 * texture.ImageBrightness;
            if (texture.ImageGamma > 0 && texture.ImageGamma != 1.0f) x = std::pow(std::clamp(x, 0.0, 1.0), 1.0 / texture.ImageGamma);
            table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255.0));
        }
        const bool identity = texture.ImageBrightness == 1.0f && texture.ImageGamma == 1.0f;
        for (int y = 0; y < image.height; ++y) {
            const std::uint8_t* src = image.pixels.data() + static_cast<std::size_t>(image.height - 1 - y) * row;
            std::uint8_t* dst = pixels.data() + static_cast<std::size_t>(y) * row;
            std::memcpy(dst, src, row);
            if (!identity)
                for (std::size_t i = 0; i < row; i += 4)
                    for (int c = 0; c < 3; ++c) dst[i + static_cast<std::size_t>(c)] = table[dst[i + static_cast<std::size_t>(c)]];
            if (texture.ImageAlpha == tiaOpaque)
                for (std::size_t i = 3; i < row; i += 4) dst[i] = 255;
        }
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLenum internal = texture.TextureFormat == tfRGB || texture.TextureFormat == tfRGB16 ? GL_RGB8 : GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), image.width, image.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
        if (IsMipmapped(texture.MinFilter)) glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(MinFilterOf(texture.MinFilter)));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture.MagFilter == maNearest ? GL_NEAREST : GL_LINEAR);
        const bool wrapS = texture.TextureWrap == twBoth || texture.TextureWrap == twHorizontal;
        const bool wrapT = texture.TextureWrap == twBoth || texture.TextureWrap == twVertical;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        if (texture.FilteringQuality == tfAnisotropic && anisotropy > 1.0f)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    }

    // --- materials ---
    const TGLLibMaterial* FindLibMaterial(const TGLMaterialLibrary* library, const std::string& name) {
        if (!library || name.empty()) return nullptr;
        auto [it, created] = libraryIndex.try_emplace(library);
        if (created)
            for (int i = library->Count() - 1; i >= 0; --i) {  // the first of a name wins
                std::string key = library->Materials(i).Name;
                for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                it->second[key] = &library->Materials(i);
            }
        std::string key = name;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto found = it->second.find(key);
        return found == it->second.end() ? nullptr : found->second;
    }

    const TGLMaterial& Effective(const TGLMaterial& own) {
        if (const TGLLibMaterial* lib = FindLibMaterial(own.MaterialLibrary, own.LibMaterialName)) return lib->Material;
        return own;
    }

    void SetMatrices(const TMatrix& model) {
        currentModel = model;
        currentNormalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        UploadMatrices();
    }

    void UploadMatrices() {
        glUniformMatrix4fv(program->Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(currentModel));
        glUniformMatrix3fv(program->Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(currentNormalMatrix));
    }

    void SetViewProjection(const TMatrix& vp) {
        currentViewProjection = vp;
        glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
    }

    void UploadLights() {
        static const auto names = [] {
            std::array<std::array<std::string, 4>, kMaxLights> table;
            const char* bases[4] = {"uLightPosition", "uLightAmbient", "uLightDiffuse", "uLightAttenuation"};
            for (int i = 0; i < kMaxLights; ++i)
                for (std::size_t k = 0; k < 4; ++k) {
                    char name[32];
                    std::snprintf(name, sizeof name, "%s[%d]", bases[k], i);
                    table[static_cast<std::size_t>(i)][k] = name;
                }
            return table;
        }();
        glUniform1i(program->Uniform("uLightCount"), lightCount);
        for (std::size_t i = 0; i < static_cast<std::size_t>(lightCount); ++i) {
            const LightUniforms& light = lightUniforms[i];
            glUniform3fv(program->Uniform(names[i][0].c_str()), 1, glm::value_ptr(light.position));
            glUniform4fv(program->Uniform(names[i][1].c_str()), 1, glm::value_ptr(light.ambient));
            glUniform4fv(program->Uniform(names[i][2].c_str()), 1, glm::value_ptr(light.diffuse));
            glUniform3fv(program->Uniform(names[i][3].c_str()), 1, glm::value_ptr(light.attenuation));
        }
        glUniform4fv(program->Uniform("uSceneAmbient"), 1, glm::value_ptr(options.ambient));
    }

    // Makes the variant with these features current, handing it the shared
    // values; force after foreign code may have changed the program.
    void UseVariant(int features, bool force = false) {
        auto& slot = programs[static_cast<std::size_t>(features)];
        if (!force && program == slot.get() && program) return;
        if (!slot) {
            std::string vertex = ShaderPrelude(features), fragment = vertex;
            vertex.append(kVertexShaderBody);
            fragment.append(kFragmentShaderBody);
            slot = std::make_unique<GlProgram>(vertex.c_str(), fragment.c_str());
        }
        program = slot.get();
        programFeatures = features;
        glUseProgram(program->Id());
        glUniform1i(program->Uniform("uTexture"), 0);
        glUniform1i(program->Uniform("uLightmap"), 1);
        glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(currentViewProjection));
        UploadMatrices();
        UploadLights();
    }

    // noZWrite: the object's own switch. lightmap may be null.
    void ApplyMaterial(const TGLMaterial& material, bool noZWrite, const TGLTexture* lightmap, float alpha = 1.0f) {
        switch (material.BlendingMode) {
            case bmTransparency:
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case bmAdditive:
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                break;
            case bmModulate:
                glEnable(GL_BLEND);
                glBlendFunc(GL_DST_COLOR, GL_ZERO);
                break;
            default:
                glDisable(GL_BLEND);
                break;
        }
        glDepthMask(noZWrite ? GL_FALSE : GL_TRUE);
        const bool cull = material.FaceCulling == fcCull || (material.FaceCulling == fcBufferDefault && options.faceCulling);
        if (cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        const bool lighting = options.lighting && !material.MaterialOptions.moNoLighting;
        // Both looked up (and maybe uploaded) before binding: an upload binds.
        const GLuint texture = material.Texture.Disabled ? 0 : TextureFor(material.Texture);
        const GLuint lightmapTexture = lightmap ? TextureFor(*lightmap) : 0;
        const bool alphaTest = material.BlendingMode == bmAlphaTest50 || material.BlendingMode == bmAlphaTest100;
        UseVariant((lighting ? kFeatureLit : 0) | (texture ? kFeatureTextured : 0) |
                   (texture && material.Texture.TextureMode == tmReplace ? kFeatureReplace : 0) |
                   (lightmapTexture ? kFeatureLightmapped : 0) | (alphaTest ? kFeatureAlphaTest : 0) |
                   (lighting && !cull ? kFeatureTwoSided : 0));
        if (alphaTest) glUniform1f(program->Uniform("uAlphaTest"), material.BlendingMode == bmAlphaTest50 ? 0.5f : 1.0f);
        const TGLFaceProperties& front = material.FrontProperties;
        glUniform4fv(program->Uniform("uAmbient"), 1, glm::value_ptr(front.Ambient));
        glUniform4fv(program->Uniform("uDiffuse"), 1, glm::value_ptr(front.Diffuse));
        glUniform4fv(program->Uniform("uEmission"), 1, glm::value_ptr(front.Emission));
        glUniform1f(program->Uniform("uAlpha"), alpha);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture : whiteTexture);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, lightmapTexture ? lightmapTexture : whiteTexture);
        glActiveTexture(GL_TEXTURE0);
    }

    // --- streamed geometry ---
    void DrawStream(const std::vector<StreamVertex>& vertices, GLenum mode) {
        if (vertices.empty()) return;
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(StreamVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
        if (mode == GL_TRIANGLES) triangles += static_cast<long long>(vertices.size() / 3);
    }

    static void PushQuad(std::vector<StreamVertex>& out, const glm::vec3 corners[4], const glm::vec2 uvs[4],
                         const glm::vec3& normal, const glm::vec4& colour) {
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : order) out.push_back({corners[i], normal, uvs[i], {0, 0}, colour});
    }

    // --- meshes ---
    MeshEntry& MeshFor(const TMeshObject& mesh) {
        MeshEntry& entry = meshes[mesh.Serial()];
        if (!entry.vao) entry.owner = mesh.Lifetime();
        if (entry.vao && entry.version == mesh.Version()) return entry;
        if (!entry.vao) {
            glGenVertexArrays(1, &entry.vao);
            glGenBuffers(6, entry.buffers);
        }
        entry.version = mesh.Version();
        entry.morphA = entry.morphB = -1;
        const std::size_t n = mesh.Vertices.size();
        glBindVertexArray(entry.vao);
        auto upload = [&](int slot, GLuint attribute, GLint size, const void* data, std::size_t bytes, GLenum usage) {
            glBindBuffer(GL_ARRAY_BUFFER, entry.buffers[slot]);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, usage);
            glEnableVertexAttribArray(attribute);
            glVertexAttribPointer(attribute, size, GL_FLOAT, GL_FALSE, 0, nullptr);
        };
        const GLenum usage = mesh.MorphTargets.size() > 1 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        upload(0, kPosition, 3, mesh.Vertices.data(), n * sizeof(glm::vec3), usage);
        std::vector<glm::vec3> normals = mesh.Normals;
        normals.resize(n, glm::vec3(0, 0, 1));
        upload(1, kNormal, 3, normals.data(), n * sizeof(glm::vec3), usage);
        std::vector<glm::vec2> uv = mesh.TexCoords;
        uv.resize(n, glm::vec2(0.0f));
        upload(2, kTexCoord, 2, uv.data(), n * sizeof(glm::vec2), GL_STATIC_DRAW);
        std::vector<glm::vec2> uv2 = mesh.LightMapTexCoords;
        uv2.resize(n, glm::vec2(0.0f));
        upload(3, kLightmapCoord, 2, uv2.data(), n * sizeof(glm::vec2), GL_STATIC_DRAW);
        std::vector<glm::vec4> colours = mesh.Colors;
        colours.resize(n, glm::vec4(1.0f));
        upload(4, kColour, 4, colours.data(), n * sizeof(glm::vec4), GL_STATIC_DRAW);
        // Indices of all groups in one buffer; an index outside the vertex
        // arrays becomes 0 so the GPU never reads past them.
        std::vector<std::uint32_t> indices;
        entry.groups.clear();
        for (const auto& group : mesh.FaceGroups) {
            MeshEntry::Range range;
            range.first = static_cast<GLsizei>(indices.size());
            range.mode = group->Mode == fgmmTriangleStrip ? GL_TRIANGLE_STRIP
                         : group->Mode == fgmmTriangleFan ? GL_TRIANGLE_FAN
                                                          : GL_TRIANGLES;
            std::size_t count = group->VertexIndices.size();
            if (range.mode == GL_TRIANGLES) count -= count % 3;
            for (std::size_t i = 0; i < count; ++i) {
                const std::int32_t index = group->VertexIndices[i];
                indices.push_back(index >= 0 && static_cast<std::size_t>(index) < n ? static_cast<std::uint32_t>(index) : 0u);
            }
            range.count = static_cast<GLsizei>(count);
            entry.groups.push_back(range);
        }
        BuildBatches(entry, mesh, indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.buffers[5]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        // Bounding sphere for object culling.
        glm::vec3 lo(0.0f), hi(0.0f);
        if (n) {
            lo = hi = mesh.Vertices[0];
            for (const auto& v : mesh.Vertices) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
        }
        entry.centre = (lo + hi) * 0.5f;
        entry.radius = glm::length(hi - lo) * 0.5f;
        if (mesh.MorphTargets.size() > 1) entry.radius *= 1.5f;  // frames move the vertices
        return entry;
    }

    // Appends the batched copy of the triangle groups to indices.
    static void BuildBatches(MeshEntry& entry, const TMeshObject& mesh, std::vector<std::uint32_t>& indices) {
        entry.batches.clear();
        entry.batchKeys.clear();
        if (dynamic_cast<const TBSPMeshObject*>(&mesh) || entry.groups.size() < 2) return;
        for (std::size_t g = 0; g < entry.groups.size(); ++g) {
            if (entry.groups[g].mode != GL_TRIANGLES) return;
            entry.batchKeys.emplace_back(mesh.FaceGroups[g]->MaterialName, mesh.FaceGroups[g]->LightMapIndex);
        }
        std::vector<std::size_t> sorted(entry.groups.size());
        for (std::size_t g = 0; g < sorted.size(); ++g) sorted[g] = g;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](std::size_t a, std::size_t b) { return entry.batchKeys[a] < entry.batchKeys[b]; });
        for (std::size_t g : sorted) {
            const MeshEntry::Range& range = entry.groups[g];
            if (range.count == 0) continue;
            if (entry.batches.empty() || entry.batchKeys[entry.batches.back().group] != entry.batchKeys[g]) {
                MeshEntry::Batch batch;
                batch.range.first = static_cast<GLsizei>(indices.size());
                batch.group = g;
                entry.batches.push_back(batch);
            }
            const auto begin = indices.begin() + range.first;
            indices.insert(indices.end(), begin, begin + range.count);
            entry.batches.back().range.count += range.count;
        }
    }

    // The batches hold while no group changed its names since they were made.
    static bool BatchesCurrent(const MeshEntry& entry, const TMeshObject& mesh) {
        if (entry.batches.empty() || entry.batchKeys.size() != mesh.FaceGroups.size()) return false;
        for (std::size_t g = 0; g < mesh.FaceGroups.size(); ++g)
            if (entry.batchKeys[g].second != mesh.FaceGroups[g]->LightMapIndex ||
                entry.batchKeys[g].first != mesh.FaceGroups[g]->MaterialName)
                return false;
        return true;
    }

    void Morph(MeshEntry& entry, const TMeshObject& mesh, int a, int b, float t) {
        const int frames = static_cast<int>(mesh.MorphTargets.size());
        if (frames <= 1) return;
        a = std::clamp(a, 0, frames - 1);
        b = std::clamp(b, 0, frames - 1);
        if (entry.morphA == a && entry.morphB == b && entry.morphT == t) return;
        entry.morphA = a;
        entry.morphB = b;
        entry.morphT = t;
        const TMeshMorphTarget& fa = mesh.MorphTargets[static_cast<std::size_t>(a)];
        const TMeshMorphTarget& fb = mesh.MorphTargets[static_cast<std::size_t>(b)];
        const std::size_t n = std::min({mesh.Vertices.size(), fa.Vertices.size(), fb.Vertices.size()});
        std::vector<glm::vec3> positions(n), normals(n);
        for (std::size_t i = 0; i < n; ++i) {
            positions[i] = fa.Vertices[i] + (fb.Vertices[i] - fa.Vertices[i]) * t;
            const glm::vec3 na = i < fa.Normals.size() ? fa.Normals[i] : glm::vec3(0, 0, 1);
            const glm::vec3 nb = i < fb.Normals.size() ? fb.Normals[i] : na;
            normals[i] = na + (nb - na) * t;
        }
        glBindBuffer(GL_ARRAY_BUFFER, entry.buffers[0]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(glm::vec3)), positions.data());
        glBindBuffer(GL_ARRAY_BUFFER, entry.buffers[1]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(glm::vec3)), normals.data());
    }

    void DrawMesh(TGLBaseMesh& owner, const TMatrix& world) {
        const TGLMaterial& ownMaterial = Effective(owner.Material);
        auto* actor = dynamic_cast<TGLActor*>(&owner);
        for (const auto& meshPtr : owner.MeshObjects) {
            const TMeshObject& mesh = *meshPtr;
            if (mesh.Vertices.empty()) continue;
            MeshEntry& entry = MeshFor(mesh);
            if (cullObjects &&
                !rci.frustum.SphereInside(glm::vec3(world * glm::vec4(entry.centre, 1.0f)), entry.radius * MaxScale(world)))
                continue;
            if (actor) Morph(entry, mesh, actor->CurrentFrame(), actor->NextFrameIndex(), actor->CurrentFrameDelta());
            SetMatrices(world);
            glBindVertexArray(entry.vao);
            auto materialOf = [&](const TFGVertexIndexList& group) {
                const TGLMaterial* material = &ownMaterial;
                if (const TGLLibMaterial* lib = FindLibMaterial(owner.MaterialLibrary, group.MaterialName))
                    material = &lib->Material;
                return material;
            };
            // Draw calls and material changes cost much on a software
            // rasteriser, so unblended meshes draw batch by batch; blended
            // ones keep their group order.
            drawItems.clear();
            if (BatchesCurrent(entry, mesh)) {
                for (const MeshEntry::Batch& batch : entry.batches) {
                    const TBlendingMode blending = materialOf(*mesh.FaceGroups[batch.group])->BlendingMode;
                    if (blending != bmOpaque && blending != bmAlphaTest50 && blending != bmAlphaTest100) {
                        drawItems.clear();
                        break;
                    }
                    drawItems.emplace_back(batch.group, batch.range);
                }
            }
            if (drawItems.empty()) {
                // Groups added without GeometryChanged() wait for the next upload.
                const std::size_t groupCount = std::min(entry.groups.size(), mesh.FaceGroups.size());
                if (const auto* bsp = dynamic_cast<const TBSPMeshObject*>(&mesh)) {
                    const glm::vec3 eye = glm::vec3(glm::inverse(world) * glm::vec4(rci.cameraPosition, 1.0f));
                    for (int g : bsp->BackToFrontOrder(eye))
                        if (static_cast<std::size_t>(g) < groupCount)
                            drawItems.emplace_back(static_cast<std::size_t>(g), entry.groups[static_cast<std::size_t>(g)]);
                } else {
                    for (std::size_t g = 0; g < groupCount; ++g) drawItems.emplace_back(g, entry.groups[g]);
                }
            }
            const TGLMaterial* applied = nullptr;
            const TGLTexture* appliedLightmap = nullptr;
            bool first = true;
            for (const auto& [g, range] : drawItems) {
                const TFGVertexIndexList& group = *mesh.FaceGroups[g];
                if (range.count == 0) continue;
                const TGLMaterial* material = materialOf(group);
                const TGLTexture* lightmap = nullptr;
                if (group.LightMapIndex >= 0 && owner.LightmapLibrary && group.LightMapIndex < owner.LightmapLibrary->Count())
                    lightmap = &owner.LightmapLibrary->Materials(group.LightMapIndex).Material.Texture;
                // Neighbouring groups with the same material share one set-up.
                if (first || material != applied || lightmap != appliedLightmap) {
                    ApplyMaterial(*material, false, lightmap);
                    applied = material;
                    appliedLightmap = lightmap;
                    first = false;
                }
                glDrawElements(range.mode, range.count, GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(static_cast<std::size_t>(range.first) * sizeof(std::uint32_t)));
                if (range.mode == GL_TRIANGLES) triangles += range.count / 3;
            }
            glBindVertexArray(0);
        }
    }

    // --- simple objects ---
    void DrawPlane(TGLPlane& plane, const TMatrix& world) {
        ApplyMaterial(Effective(plane.Material), plane.NoZWrite, nullptr);
        SetMatrices(world);
        const float w = plane.Width * 0.5f, h = plane.Height * 0.5f;
        const glm::vec3 corners[4] = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        std::vector<StreamVertex> v;
        PushQuad(v, corners, uvs, {0, 0, 1}, glm::vec4(1.0f));
        DrawStream(v, GL_TRIANGLES);
    }

    // A camera-facing rectangle centred on world's position.
    void DrawBillboard(const TMatrix& world, float width, float height, float rotationDegrees, const glm::vec2 uv0,
                       const glm::vec2 uv1) {
        const glm::vec3 centre(world[3]);
        const glm::vec3 right(rci.viewMatrix[0][0], rci.viewMatrix[1][0], rci.viewMatrix[2][0]);
        const glm::vec3 up(rci.viewMatrix[0][1], rci.viewMatrix[1][1], rci.viewMatrix[2][1]);
        const float angle = glm::radians(rotationDegrees);
        const float c = std::cos(angle), s = std::sin(angle);
        const glm::vec3 rx = (right * c + up * s) * (width * 0.5f);
        const glm::vec3 ry = (up * c - right * s) * (height * 0.5f);
        const glm::vec3 corners[4] = {centre - rx - ry, centre + rx - ry, centre + rx + ry, centre - rx + ry};
        const glm::vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
        SetMatrices(TMatrix(1.0f));
        std::vector<StreamVertex> v;
        PushQuad(v, corners, uvs, glm::normalize(rci.cameraPosition - centre + glm::vec3(0, 0, 1e-6f)), glm::vec4(1.0f));
        const GLboolean cull = glIsEnabled(GL_CULL_FACE);
        glDisable(GL_CULL_FACE);
        DrawStream(v, GL_TRIANGLES);
        if (cull) glEnable(GL_CULL_FACE);
    }

    void DrawSprite(TGLSprite& sprite, const TMatrix& world) {
        ApplyMaterial(Effective(sprite.Material), sprite.NoZWrite, nullptr, sprite.AlphaChannel);
        const glm::vec2 uv0(sprite.MirrorU ? 1.0f : 0.0f, sprite.MirrorV ? 1.0f : 0.0f);
        const glm::vec2 uv1(sprite.MirrorU ? 0.0f : 1.0f, sprite.MirrorV ? 0.0f : 1.0f);
        const float scale = MaxScale(world);
        DrawBillboard(world, sprite.Width * scale, sprite.Height * scale, sprite.Rotation, uv0, uv1);
    }

    void DrawAnimatedSprite(TGLAnimatedSprite& sprite, const TMatrix& world) {
        const TSpriteAnimation* animation = sprite.CurrentAnimation();
        if (!animation) return;
        const TGLLibMaterial* lib = FindLibMaterial(sprite.MaterialLibrary, animation->LibMaterialName);
        if (!lib) return;
        const Image* sheet = lib->Material.Texture.GetImage();
        glm::vec2 uv0(0.0f), uv1(1.0f);
        if (sheet && animation->FrameWidth > 0 && animation->FrameHeight > 0) {
            const int columns = std::max(1, sheet->width / animation->FrameWidth);
            const int rows = std::max(1, sheet->height / animation->FrameHeight);
            const int frame = ((sprite.CurrentFrame() % (columns * rows)) + columns * rows) % (columns * rows);
            const float fw = static_cast<float>(animation->FrameWidth) / static_cast<float>(sheet->width);
            const float fh = static_cast<float>(animation->FrameHeight) / static_cast<float>(sheet->height);
            const float left = static_cast<float>(frame % columns) * fw;
            const float top = 1.0f - static_cast<float>(frame / columns) * fh;
            uv0 = {left, top - fh};
            uv1 = {left + fw, top};
        }
        ApplyMaterial(lib->Material, true, nullptr);
        const float scale = MaxScale(world);
        const float ratio = sprite.PixelRatio > 0 ? sprite.PixelRatio : 1.0f;
        DrawBillboard(world, static_cast<float>(animation->FrameWidth) / ratio * scale,
                      static_cast<float>(animation->FrameHeight) / ratio * scale, static_cast<float>(sprite.Rotation),
                      uv0, uv1);
    }

    void DrawSkyDome(TGLSkyDome& dome, const TMatrix& world) {
        glm::mat3 rotation(world);
        for (int i = 0; i < 3; ++i) rotation[i] = glm::normalize(rotation[i]);
        TMatrix view = rci.viewMatrix;
        view[3] = glm::vec4(0, 0, 0, 1);
        SetViewProjection(rci.projectionMatrix * view);
        TGLMaterial plain;
        plain.FrontProperties.Diffuse = glm::vec4(1.0f);
        plain.MaterialOptions.moNoLighting = true;
        plain.FaceCulling = fcNoCull;
        ApplyMaterial(plain, true, nullptr);
        glDisable(GL_DEPTH_TEST);
        SetMatrices(TMatrix(glm::mat4(rotation)));
        std::vector<StreamVertex> v;
        // The dome's horizon circles its left and up axes; its pole lies on its
        // direction axis, so pitching it by 90 degrees stands it upright.
        auto point = [](float elevation, float azimuth) {
            return glm::vec3(std::cos(elevation) * std::cos(azimuth), std::cos(elevation) * std::sin(azimuth), std::sin(elevation));
        };
        for (const TSkyDomeBand& band : dome.Bands) {
            const int stacks = std::clamp(band.Stacks, 1, 64), slices = std::clamp(band.Slices, 3, 256);
            for (int i = 0; i < stacks; ++i) {
                const float f0 = static_cast<float>(i) / stacks, f1 = static_cast<float>(i + 1) / stacks;
                const float e0 = glm::radians(band.StartAngle + (band.StopAngle - band.StartAngle) * f0);
                const float e1 = glm::radians(band.StartAngle + (band.StopAngle - band.StartAngle) * f1);
                const glm::vec4 c0 = band.StartColor + (band.StopColor - band.StartColor) * f0;
                const glm::vec4 c1 = band.StartColor + (band.StopColor - band.StartColor) * f1;
                for (int j = 0; j < slices; ++j) {
                    const float a0 = glm::two_pi<float>() * static_cast<float>(j) / slices;
                    const float a1 = glm::two_pi<float>() * static_cast<float>(j + 1) / slices;
                    const StreamVertex p00{point(e0, a0), {0, 0, 1}, {}, {}, c0}, p01{point(e0, a1), {0, 0, 1}, {}, {}, c0};
                    const StreamVertex p10{point(e1, a0), {0, 0, 1}, {}, {}, c1}, p11{point(e1, a1), {0, 0, 1}, {}, {}, c1};
                    v.insert(v.end(), {p00, p01, p11, p00, p11, p10});
                }
            }
        }
        DrawStream(v, GL_TRIANGLES);
        glEnable(GL_DEPTH_TEST);
        SetViewProjection(viewProjection);
    }

    // --- head-up objects, in pixels from the top left ---
    void BeginHud() {
        SetViewProjection(glm::ortho(0.0f, static_cast<float>(rci.viewWidth), static_cast<float>(rci.viewHeight), 0.0f, -1.0f, 1.0f));
        SetMatrices(TMatrix(1.0f));
        glDisable(GL_DEPTH_TEST);
    }
    void EndHud() {
        glEnable(GL_DEPTH_TEST);
        SetViewProjection(viewProjection);
    }

    void DrawHudSprite(TGLHUDSprite& sprite, const TMatrix& world) {
        TGLMaterial material;
        material.Assign(Effective(sprite.Material));
        material.FaceCulling = fcNoCull;
        material.MaterialOptions.moNoLighting = true;
        BeginHud();
        ApplyMaterial(material, sprite.NoZWrite, nullptr);
        const glm::vec2 centre(world[3].x, world[3].y);
        const float angle = glm::radians(sprite.Rotation), c = std::cos(angle), s = std::sin(angle);
        const glm::vec2 rx = glm::vec2(c, s) * (sprite.Width * 0.5f * world[0].x);
        const glm::vec2 ry = glm::vec2(-s, c) * (sprite.Height * 0.5f * world[1].y);
        // Screen y runs down, texture t runs up: the top edge takes t = 1.
        const glm::vec3 corners[4] = {glm::vec3(centre - rx + ry, 0), glm::vec3(centre + rx + ry, 0),
                                      glm::vec3(centre + rx - ry, 0), glm::vec3(centre - rx - ry, 0)};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        std::vector<StreamVertex> v;
        PushQuad(v, corners, uvs, {0, 0, 1}, glm::vec4(1.0f));
        DrawStream(v, GL_TRIANGLES);
        EndHud();
    }

    void DrawHudText(TGLHUDText& text, const TMatrix& world) {
        if (!text.BitmapFont || text.Text.empty()) return;
        auto& atlas = fonts[text.BitmapFont];
        if (!atlas) atlas = std::make_unique<FontAtlas>(*text.BitmapFont);
        if (!atlas->Valid()) return;
        BeginHud();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        UseVariant(kFeatureTextured);
        const glm::vec4 colour = text.BitmapFont->Color * text.ModulateColor;
        glUniform4fv(program->Uniform("uDiffuse"), 1, glm::value_ptr(colour));
        glUniform1f(program->Uniform("uAlpha"), 1.0f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas->Texture());
        std::vector<StreamVertex> v;
        float y = world[3].y;
        std::size_t lineStart = 0;
        while (lineStart <= text.Text.size()) {
            std::size_t lineEnd = text.Text.find('\n', lineStart);
            if (lineEnd == std::string::npos) lineEnd = text.Text.size();
            float lineWidth = 0;
            for (std::size_t i = lineStart; i < lineEnd; ++i)
                if (const Glyph* g = atlas->Find(static_cast<unsigned char>(text.Text[i]))) lineWidth += static_cast<float>(g->advance);
            float x = world[3].x;
            if (text.Alignment == taRightJustify) x -= lineWidth;
            if (text.Alignment == taCenter) x -= lineWidth * 0.5f;
            for (std::size_t i = lineStart; i < lineEnd; ++i) {
                const Glyph* g = atlas->Find(static_cast<unsigned char>(text.Text[i]));
                if (!g) continue;
                const float w = static_cast<float>(g->width), h = static_cast<float>(g->height);
                const glm::vec3 corners[4] = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}};
                const glm::vec2 uvs[4] = {{g->u0, g->v0}, {g->u1, g->v0}, {g->u1, g->v1}, {g->u0, g->v1}};
                PushQuad(v, corners, uvs, {0, 0, 1}, glm::vec4(1.0f));
                x += static_cast<float>(g->advance);
            }
            y += static_cast<float>(atlas->LineHeight());
            lineStart = lineEnd + 1;
        }
        DrawStream(v, GL_TRIANGLES);
        glDepthMask(GL_TRUE);
        EndHud();
    }

    void CollectLights(TGLBaseSceneObject& object, std::vector<const TGLLightSource*>& lights) {
        if (auto* light = dynamic_cast<TGLLightSource*>(&object); light && light->Shining) lights.push_back(light);
        for (int i = 0; i < object.Count(); ++i) CollectLights(object.Children(i), lights);
    }

    void SetLights(TGLScene& scene) {
        std::vector<const TGLLightSource*> lights;
        CollectLights(scene.Objects(), lights);
        std::vector<std::pair<float, const TGLLightSource*>> byDistance;
        for (const TGLLightSource* light : lights)
            byDistance.emplace_back(glm::length(light->AbsolutePosition() - rci.cameraPosition), light);
        std::stable_sort(byDistance.begin(), byDistance.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        lightCount = std::min<int>(kMaxLights, static_cast<int>(byDistance.size()));
        for (int i = 0; i < lightCount; ++i) {
            const TGLLightSource& light = *byDistance[static_cast<std::size_t>(i)].second;
            lightUniforms[static_cast<std::size_t>(i)] = {light.AbsolutePosition(), light.Ambient, light.Diffuse,
                                                          {light.ConstAttenuation, light.LinearAttenuation,
                                                           light.QuadraticAttenuation}};
        }
        UploadLights();
    }

    void BindProgram() {
        currentViewProjection = viewProjection;
        UseVariant(programFeatures, true);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        SetViewProjection(viewProjection);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::RegisterObjectRenderer(std::type_index type, ObjectRenderer renderer) {
    CustomRenderers()[type] = std::move(renderer);
}

const TRenderContextInfo& Renderer::Context() const { return impl_->rci; }
const RenderOptions& Renderer::Options() const { return impl_->options; }
long long Renderer::TrianglesDrawn() const { return impl_->triangles; }
long long Renderer::TexturesUploaded() const { return impl_->texturesUploaded; }
void Renderer::RestoreState() { impl_->BindProgram(); }
std::shared_ptr<void>& Renderer::ExtensionData(const void* key) { return impl_->extensionData[key]; }

void Renderer::Render(TGLScene& scene, const TGLCamera* camera, int width, int height, const RenderOptions& options) {
    Impl& d = *impl_;
    ++d.frame;
    d.triangles = 0;
    d.options = options;
    d.libraryIndex.clear();
    d.rci = TRenderContextInfo{};
    d.rci.viewWidth = width;
    d.rci.viewHeight = height;
    if (camera) {
        d.rci.viewMatrix = camera->ViewMatrix();
        d.rci.projectionMatrix = camera->ProjectionMatrix(width, height);
        d.rci.cameraPosition = camera->AbsolutePosition();
        d.rci.frustum = camera->Frustum(width, height);
    } else {
        d.rci.frustum = TFrustum::FromMatrix(TMatrix(1.0f));
    }
    d.viewProjection = d.rci.projectionMatrix * d.rci.viewMatrix;
    d.cullObjects = scene.VisibilityCulling == TGLVisibilityCulling::vcObjectBased;

    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(options.background.r, options.background.g, options.background.b, options.background.a);
    glClearStencil(0);
    glClear((options.clearColour ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    d.BindProgram();
    d.SetLights(scene);
    RenderChildren(scene.Objects(), TMatrix(1.0f));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    d.Sweep();
    d.EndFrame();
}

void Renderer::RenderChildren(TGLBaseSceneObject& object, const TMatrix& world) {
    for (int i = 0; i < object.Count(); ++i) RenderObject(object.Children(i), world);
}

void Renderer::RenderObject(TGLBaseSceneObject& object, const TMatrix& parentWorld) {
    if (!object.Visible) return;
    Impl& d = *impl_;
    const TMatrix world = parentWorld * object.LocalMatrix();
    auto& custom = CustomRenderers();
    if (auto it = custom.find(std::type_index(typeid(object))); it != custom.end()) {
        it->second(object, world, *this);  // draws its children itself if it wants them
        return;
    }
    if (auto* mesh = dynamic_cast<TGLBaseMesh*>(&object)) {
        d.DrawMesh(*mesh, world);
    } else if (auto* sky = dynamic_cast<TGLSkyDome*>(&object)) {
        d.DrawSkyDome(*sky, world);
    } else if (auto* sprite = dynamic_cast<TGLSprite*>(&object)) {
        d.DrawSprite(*sprite, world);
    } else if (auto* animated = dynamic_cast<TGLAnimatedSprite*>(&object)) {
        d.DrawAnimatedSprite(*animated, world);
    } else if (auto* plane = dynamic_cast<TGLPlane*>(&object)) {
        d.DrawPlane(*plane, world);
    } else if (auto* hudSprite = dynamic_cast<TGLHUDSprite*>(&object)) {
        d.DrawHudSprite(*hudSprite, world);
    } else if (auto* hudText = dynamic_cast<TGLHUDText*>(&object)) {
        d.DrawHudText(*hudText, world);
    } else if (auto* direct = dynamic_cast<TGLDirectOpenGL*>(&object)) {
        if (direct->OnRender) {
            const TDirectRenderEvent handler = direct->OnRender;
            handler(*direct, d.rci);
            d.BindProgram();
        }
    } else if (auto* proxy = dynamic_cast<TGLProxyObject*>(&object)) {
        TGLBaseSceneObject* master = proxy->MasterObject.get();
        if (master && d.proxyDepth < 8) {
            ++d.proxyDepth;
            // The master drawn with its own transformation inside the proxy's.
            const TMatrix masterWorld = proxy->ProxyOptions.pooTransformation ? world * master->LocalMatrix() : world;
            if (auto* masterMesh = dynamic_cast<TGLBaseMesh*>(master))
                d.DrawMesh(*masterMesh, masterWorld);
            else if (auto* masterSprite = dynamic_cast<TGLSprite*>(master))
                d.DrawSprite(*masterSprite, masterWorld);
            if (proxy->ProxyOptions.pooObjects) RenderChildren(*master, masterWorld);
            --d.proxyDepth;
        }
    }
    RenderChildren(object, world);
}

}  // namespace scene::render
