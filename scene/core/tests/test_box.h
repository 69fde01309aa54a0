#pragma once
// A box for the scene tests: six separate faces (24 vertices with outward
// normals and texture coordinates, as a textured mesh has), each wound
// counter-clockwise seen from outside.
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "scene/core/mesh.h"

namespace scene::testing {

// Adds the box's faces to the mesh as one face group.
inline void AddBox(TMeshObject& mesh, const glm::vec3& centre, const glm::vec3& half) {
    auto& group = mesh.AddFaceGroup();
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // u, v and n form a right-handed frame (v = n x u), so the corners
        // below run counter-clockwise seen from outside.
        const glm::vec3 u = glm::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        const int base = static_cast<int>(mesh.Vertices.size());
        const glm::vec3 corners[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            mesh.Vertices.push_back(centre + corners[i] * half);
            mesh.Normals.push_back(n);
            mesh.TexCoords.push_back(uvs[i]);
        }
        group.VertexIndices.insert(group.VertexIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// A cube of the given half size around the object's origin, as a new mesh.
inline void AddCube(TGLBaseMesh& form, float half) { AddBox(form.MeshObjects.Add(), glm::vec3(0.0f), glm::vec3(half)); }

}  // namespace scene::testing
