// 50 dynamic ellipsoids sliding over a rolling 20 000-triangle free-form
// searched through an octree of depth 3. Prints the median time of one
// physics step (goal: 1 ms or less).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "scene/physics/dce_dynamic.h"
#include "scene/physics/dce_manager.h"
#include "scene/physics/dce_static.h"
#include "scene/physics/physics_owner.h"

using namespace scene::physics;

namespace {

constexpr int kCells = 100;  // 100 × 100 cells × 2 = 20 000 triangles
constexpr float kCellSize = 20.0f;
constexpr int kBodies = 50;
constexpr double kDt = 0.01;

// Also sets the bodies' start height, so mesh and placement agree.
float groundHeight(float x, float z) { return 15.0f * std::sin(x * 0.01f) * std::cos(z * 0.013f); }

TriangleMesh rollingGround() {
    TriangleMesh mesh;
    const float half = kCells * kCellSize * 0.5f;
    // Runs to kCells inclusive because 100 cells need 101 vertices per side; the grid spans -1000
    // to 1000 on both axes.
    for (int j = 0; j <= kCells; ++j) {
        for (int i = 0; i <= kCells; ++i) {
            const float x = -half + kCellSize * static_cast<float>(i);
            const float z = -half + kCellSize * static_cast<float>(j);
            mesh.positions.emplace_back(x, groundHeight(x, z), z);
        }
    }
    // Must match the order in which the positions were appended, x fastest: at(0, 1) is 101.
    const auto at = [](int i, int j) { return static_cast<std::uint32_t>(j * (kCells + 1) + i); };
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i) {
            mesh.indices.insert(mesh.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            mesh.indices.insert(mesh.indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    return mesh;
}

}  // namespace

int main() {
    TGLDCEManager manager;
    manager.Gravity = -200.0f;
    PlainOwner groundOwner;
    TGLDCEStatic ground(groundOwner);
    ground.Shape = csFreeform;
    ground.Friction = 10.0f;
    ground.SetFreeformMesh(rollingGround(), 3);
    ground.SetManager(&manager);

    // Declared before bodies so that the bodies are destroyed first, as each keeps a plain
    // reference to its owner. The unique_ptr keeps that owner's address fixed while the vector
    // grows.
    std::vector<std::unique_ptr<PlainOwner>> owners;
    std::vector<std::unique_ptr<TGLDCEDynamic>> bodies;
    std::vector<glm::vec3> pushes;
    for (int b = 0; b < kBodies; ++b) {
        // Ten columns by five rows: body 37 starts at x 450, z 200.
        const float x = -600.0f + 150.0f * static_cast<float>(b % 10);
        const float z = -400.0f + 200.0f * static_cast<float>(b / 10);
        // The centre starts 40 above the ground and the vertical radius is 30, so the body has a
        // short drop before it lands.
        owners.push_back(std::make_unique<PlainOwner>(glm::vec3(x, groundHeight(x, z) + 40.0f, z)));
        bodies.push_back(std::make_unique<TGLDCEDynamic>(*owners.back()));
        bodies.back()->Size = glm::vec3(20, 30, 20);
        bodies.back()->SetManager(&manager);
        const float angle = 0.7f * static_cast<float>(b);
        pushes.emplace_back(2000.0f * std::cos(angle), 0.0f, 2000.0f * std::sin(angle));
    }

    // One simulated second without pushes, left out of the timing.
    for (int i = 0; i < 100; ++i) manager.Step(kDt);  // everyone lands
    std::vector<double> millis;
    int grounded = 0;
    for (int i = 0; i < 1000; ++i) {
        // Each body turns its push once every 4 s, so it wanders in a circle
        // and stays on the ground.
        const float turn = 1.5708f * static_cast<float>(i) * static_cast<float>(kDt);
        // glm takes columns here. Each push is rotated from its starting value, so rounding does
        // not build up over the 1000 steps.
        const glm::mat3 spin(glm::vec3(std::cos(turn), 0, -std::sin(turn)), glm::vec3(0, 1, 0),
                             glm::vec3(std::sin(turn), 0, std::cos(turn)));
        for (int b = 0; b < kBodies; ++b) {
            // Needed before every step because the move clears the sum; kept outside the timed
            // span.
            bodies[static_cast<std::size_t>(b)]->ApplyAccel(spin * pushes[static_cast<std::size_t>(b)]);
        }
        const auto begin = std::chrono::steady_clock::now();
        manager.Step(kDt);
        const auto end = std::chrono::steady_clock::now();
        millis.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    }
    // Counted after the last step, so it describes the final state, not the whole run.
    for (const auto& body : bodies) grounded += body->InGround() ? 1 : 0;
    // The lookups below rely on sorted samples: of 1000, index 500 is the median and index 900 the
    // p90.
    std::sort(millis.begin(), millis.end());
    std::printf("dce step: %d bodies, %zu triangles, octree depth %d\n", kBodies, ground.FreeformTriangleCount(),
                ground.OctreeDepth());
    std::printf("median %.3f ms per step (p90 %.3f ms), goal <= 1 ms; %d of %d bodies on the ground\n",
                millis[millis.size() / 2], millis[millis.size() * 9 / 10], grounded, kBodies);
    return 0;
}
