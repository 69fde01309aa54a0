// The renderer's mesh cache and batching: mesh objects uploaded once per
// version, their groups batched by material and lightmap, morph frames
// blended on the card's copy, and the draw with the fewest material changes.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/matrix.hpp>

#include "renderer_impl.h"
#include "scene/core/actor.h"

namespace scene::render {

// The ids in the entry are not reset, so the entry must be erased afterwards, as SweepMeshes does;
// MeshFor takes a non-zero vao as a live one.
void Renderer::Impl::DeleteMesh(MeshEntry& entry) {
    glDeleteBuffers(6, entry.buffers);
    glDeleteVertexArrays(1, &entry.vao);
}

// Returns the mesh's cached buffers, filling them when the entry is new or the mesh's version has
// moved on. Changes to vertices or indices that leave the version alone do not reach the card. It
// ends an upload with no vertex array bound, so callers bind entry.vao themselves.
MeshEntry& Renderer::Impl::MeshFor(const TMeshObject& mesh) {
    MeshEntry& entry = meshes[mesh.Serial()];
    if (!entry.vao) entry.owner = mesh.Lifetime();
    if (entry.vao && entry.version == mesh.Version()) return entry;
    if (!entry.vao) {
        glGenVertexArrays(1, &entry.vao);
        glGenBuffers(6, entry.buffers);
    }
    entry.version = mesh.Version();
    // The upload below puts the base vertices back in the buffers, so the remembered morph frames
    // no longer hold; -1 matches no clamped frame and makes Morph blend again.
    entry.morphA = entry.morphB = -1;
    const std::size_t n = mesh.Vertices.size();
    glBindVertexArray(entry.vao);
    // The vertex array must be bound before this runs: glVertexAttribPointer records in it the
    // buffer bound at that moment.
    auto upload = [&](int slot, GLuint attribute, GLint size, const void* data, std::size_t bytes, GLenum usage) {
        glBindBuffer(GL_ARRAY_BUFFER, entry.buffers[slot]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, usage);
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, size, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    // Morph rewrites positions and normals for meshes with more than one frame, hence the dynamic
    // hint for these two buffers.
    const GLenum usage = mesh.MorphTargets.size() > 1 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    upload(0, kPosition, 3, mesh.Vertices.data(), n * sizeof(glm::vec3), usage);
    std::vector<glm::vec3> normals = mesh.Normals;
    // The resize cuts as well as pads: each attribute ends up with exactly n entries, so a valid
    // vertex index is valid in all five arrays. The other arrays below follow the same rule.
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
        // Counted in indices, not bytes; DrawMesh converts it to a byte offset.
        range.first = static_cast<GLsizei>(indices.size());
        range.mode = group->Mode == fgmmTriangleStrip ? GL_TRIANGLE_STRIP
                     : group->Mode == fgmmTriangleFan ? GL_TRIANGLE_FAN
                                                      : GL_TRIANGLES;
        std::size_t count = group->VertexIndices.size();
        // Drops an incomplete last triangle: 7 indices become 6. Strips and fans keep their full
        // count.
        if (range.mode == GL_TRIANGLES) count -= count % 3;
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t index = group->VertexIndices[i];
            indices.push_back(index >= 0 && static_cast<std::size_t>(index) < n ? static_cast<std::uint32_t>(index)
                                                                                : 0u);
        }
        range.count = static_cast<GLsizei>(count);
        entry.groups.push_back(range);
    }
    // Has to come before the index upload, since the batches' indices go into the same buffer
    // behind the groups' own.
    BuildBatches(entry, mesh, indices);
    // The element buffer binding is part of the vertex array's state, so it is made while
    // entry.vao is bound and the array is released only afterwards.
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
    // The sphere round the bounding box: corners (0, 0, 0) and (2, 2, 1) give the centre (1, 1,
    // 0.5) and the radius 1.5. A mesh without vertices gets radius 0 at the origin.
    entry.centre = (lo + hi) * 0.5f;
    entry.radius = glm::length(hi - lo) * 0.5f;
    if (mesh.MorphTargets.size() > 1) entry.radius *= 1.5f;  // frames move the vertices
    return entry;
}

// Appends the batched copy of the triangle groups to indices.
void Renderer::Impl::BuildBatches(MeshEntry& entry, const TMeshObject& mesh, std::vector<std::uint32_t>& indices) {
    entry.batches.clear();
    entry.batchKeys.clear();
    // BSP meshes are drawn in an order that depends on the eye, which merging would destroy, and a
    // single group has nothing to merge with.
    if (dynamic_cast<const TBSPMeshObject*>(&mesh) || entry.groups.size() < 2) return;
    for (std::size_t g = 0; g < entry.groups.size(); ++g) {
        // One strip or fan rules out batching for the whole mesh. The keys gathered so far may
        // stay, because BatchesCurrent looks for empty batches first.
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
        // Sorting made equal keys neighbours, so comparing with the last batch is enough. Groups
        // keyed A, B, A are visited as 0, 2, 1 and give two batches: one for groups 0 and 2, led
        // by 0, and one for group 1.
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
bool Renderer::Impl::BatchesCurrent(const MeshEntry& entry, const TMeshObject& mesh) {
    // The size test also keeps the loop below inside batchKeys when groups were added since.
    if (entry.batches.empty() || entry.batchKeys.size() != mesh.FaceGroups.size()) return false;
    for (std::size_t g = 0; g < mesh.FaceGroups.size(); ++g)
        if (entry.batchKeys[g].second != mesh.FaceGroups[g]->LightMapIndex ||
            entry.batchKeys[g].first != mesh.FaceGroups[g]->MaterialName)
            return false;
    return true;
}

// Overwrites the uploaded positions and normals with a blend of frames a and b. Call it after
// MeshFor, which creates the buffers and resets the remembered frames.
void Renderer::Impl::Morph(MeshEntry& entry, const TMeshObject& mesh, int a, int b, float t) {
    const int frames = static_cast<int>(mesh.MorphTargets.size());
    if (frames <= 1) return;
    a = std::clamp(a, 0, frames - 1);
    b = std::clamp(b, 0, frames - 1);
    // An actor whose pose has not changed since the last blend costs no upload.
    if (entry.morphA == a && entry.morphB == b && entry.morphT == t) return;
    entry.morphA = a;
    entry.morphB = b;
    entry.morphT = t;
    const TMeshMorphTarget& fa = mesh.MorphTargets[static_cast<std::size_t>(a)];
    const TMeshMorphTarget& fb = mesh.MorphTargets[static_cast<std::size_t>(b)];
    // The shortest of the three arrays sets the count, so no frame is read past its end and the
    // write fits the buffer sized by mesh.Vertices. Vertices beyond it keep what the buffer held.
    const std::size_t n = std::min({mesh.Vertices.size(), fa.Vertices.size(), fb.Vertices.size()});
    std::vector<glm::vec3>& positions = morphPositions;
    std::vector<glm::vec3>& normals = morphNormals;
    positions.resize(n);
    normals.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // With t = 0.25, a coordinate going from 10 to 14 becomes 11.
        positions[i] = fa.Vertices[i] + (fb.Vertices[i] - fa.Vertices[i]) * t;
        const glm::vec3 na = i < fa.Normals.size() ? fa.Normals[i] : glm::vec3(0, 0, 1);
        // A normal missing from the second frame repeats the first frame's, so it stays still
        // during the blend.
        const glm::vec3 nb = i < fb.Normals.size() ? fb.Normals[i] : na;
        normals[i] = na + (nb - na) * t;
    }
    glBindBuffer(GL_ARRAY_BUFFER, entry.buffers[0]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(glm::vec3)), positions.data());
    glBindBuffer(GL_ARRAY_BUFFER, entry.buffers[1]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(glm::vec3)), normals.data());
}

void Renderer::Impl::DrawMesh(TGLBaseMesh& owner, const TMatrix& world) {
    const TGLMaterial& ownMaterial = Effective(owner.Material);
    auto* actor = dynamic_cast<TGLActor*>(&owner);
    for (const auto& meshPtr : owner.MeshObjects) {
        const TMeshObject& mesh = *meshPtr;
        if (mesh.Vertices.empty()) continue;
        MeshEntry& entry = MeshFor(mesh);
        // The sphere is tested in world space, its radius grown by the largest axis scale: radius
        // 2 under scales 1, 3, 1 counts as 6, so uneven scaling cannot make it too small. The test
        // precedes Morph, which spares culled meshes the blending.
        if (cullObjects &&
            !rci.frustum.SphereInside(glm::vec3(world * glm::vec4(entry.centre, 1.0f)), entry.radius * MaxScale(world)))
            continue;
        if (actor) {
            const TActorPose pose = actor->DrawnPose(options.blend);
            Morph(entry, mesh, pose.frame, pose.next, pose.delta);
        }
        SetMatrices(world);
        glBindVertexArray(entry.vao);
        auto materialOf = [&](const TFGVertexIndexList& group) {
            const TGLMaterial* material = &ownMaterial;
            // A group whose name is not in the owner's library takes the owner's effective
            // material.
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
                // Blending modes are checked at each draw, as a material can change without a new
                // mesh version. One blended batch discards the whole batched list, and the mesh is
                // drawn group by group instead.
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
                // The eye is taken into the mesh's own space, where its vertices lie, before the
                // tree is asked for its order.
                const glm::vec3 eye = glm::vec3(glm::inverse(world) * glm::vec4(rci.cameraPosition, 1.0f));
                for (int g : bsp->BackToFrontOrder(eye, bspOrder))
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
            // Tested before the material, so an empty group causes no state change.
            if (range.count == 0) continue;
            const TGLMaterial* material = materialOf(group);
            const TGLTexture* lightmap = nullptr;
            // A negative index, a missing library or an index past its end means no lightmap.
            if (group.LightMapIndex >= 0 && owner.LightmapLibrary &&
                group.LightMapIndex < owner.LightmapLibrary->Count())
                lightmap = &owner.LightmapLibrary->Materials(group.LightMapIndex).Material.Texture;
            // Neighbouring groups with the same material share one set-up.
            if (first || material != applied || lightmap != appliedLightmap) {
                ApplyMaterial(*material, false, lightmap);
                applied = material;
                appliedLightmap = lightmap;
                first = false;
            }
            // With an element buffer bound, the last argument is a byte offset: a range starting
            // at index 6 begins at byte 24.
            glDrawElements(
                range.mode, range.count, GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<std::size_t>(range.first) * sizeof(std::uint32_t)));
            // Strips and fans are drawn but not added to the triangle count.
            if (range.mode == GL_TRIANGLES) triangles += range.count / 3;
        }
        glBindVertexArray(0);
    }
}

// Frees the buffers of meshes whose lifetime token has expired. The GL objects go first, as the
// erased entry holds their ids, and erase supplies the next iterator because the old one is no
// longer valid.
void Renderer::Impl::SweepMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired()) {
            DeleteMesh(it->second);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace scene::render
