/*
 * Builds small scenes for the physics tests and steps them. Objects sit on the heap behind
 * unique_ptr, so the references handed out by the add functions stay valid while the vectors grow.
 * A test adds an owner, puts a body on it, adjusts fields through the returned reference and then
 * calls run(). The order of the members matters: destruction runs backwards, so the bodies go
 * first, then the owners they refer to, and last the manager whose address they were given.
 */
#pragma once
// A small world for the physics tests: owners, statics and dynamics kept
// alive together with their manager.
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "scene/physics/dce_dynamic.h"
#include "scene/physics/dce_manager.h"
#include "scene/physics/dce_static.h"
#include "scene/physics/physics_owner.h"

namespace scene::physics::testing {

// A flat square of 2·cells² triangles at height y, centred on (cx, cz).
inline TriangleMesh floorMesh(float y, float half, int cells, float cx = 0.0f, float cz = 0.0f) {
    TriangleMesh mesh;
    // Needs at least one cell, as it divides by the count. With half 2000 and 40 cells the step is
    // 100.
    const float step = 2.0f * half / static_cast<float>(cells);
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            mesh.positions.emplace_back(cx - half + step * static_cast<float>(i), y,
                                        cz - half + step * static_cast<float>(j));
        }
    }
    // Rows hold cells + 1 points, one more than there are cells: with 4 cells, point (1, 2) is 2 ·
    // 5 + 1 = 11.
    const auto at = [cells](int i, int j) { return static_cast<std::uint32_t>(j * (cells + 1) + i); };
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and wind the same
            // way; the cross product of their edges points down, to −y.
            mesh.indices.insert(mesh.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            mesh.indices.insert(mesh.indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    return mesh;
}

struct PhysicsWorld {
    TGLDCEManager manager;
    std::vector<std::unique_ptr<PlainOwner>> owners;
    std::vector<std::unique_ptr<TGLDCEStatic>> statics;
    std::vector<std::unique_ptr<TGLDCEDynamic>> dynamics;

    PlainOwner& addOwner(const glm::vec3& at) {
        owners.push_back(std::make_unique<PlainOwner>(at));
        return *owners.back();
    }

    TGLDCEStatic& addStatic(PlainOwner& owner, TDCEShape shape, const glm::vec3& size, float friction) {
        statics.push_back(std::make_unique<TGLDCEStatic>(owner));
        TGLDCEStatic& body = *statics.back();
        body.Shape = shape;
        body.Size = size;
        body.Friction = friction;
        // Attached after its fields are set. A freeform mesh follows later, but still before any
        // step.
        body.SetManager(&manager);
        return body;
    }

    TGLDCEStatic& addFreeform(PlainOwner& owner, const TriangleMesh& mesh, float friction, int depth = 3) {
        TGLDCEStatic& body = addStatic(owner, csFreeform, glm::vec3(1.0f), friction);
        body.SetFreeformMesh(mesh, depth);
        return body;
    }

    TGLDCEDynamic& addDynamic(PlainOwner& owner, const glm::vec3& size, float friction = 1.0f) {
        dynamics.push_back(std::make_unique<TGLDCEDynamic>(owner));
        TGLDCEDynamic& body = *dynamics.back();
        body.Size = size;
        body.Friction = friction;
        body.SetManager(&manager);
        return body;
    }

    void run(int steps, double dt) {
        for (int i = 0; i < steps; ++i) manager.Step(dt);
    }
};

}  // namespace scene::physics::testing
