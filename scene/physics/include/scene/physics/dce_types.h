#pragma once
// Shapes, rules and contact details shared by the DCE bodies and manager.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

namespace scene::physics {

class PhysicsOwner;

// Shape of a static body. Box size is the edge lengths; ellipsoid size is
// the three radii; a free-form uses the triangles given to the body.
enum TDCEShape : std::uint8_t { csEllipsoid, csBox, csFreeform };

// Which bodies meet. Standard DCE rule: two bodies meet when their layers are
// equal or either of them is on layer 0.
enum TDCECollisionSelect : std::uint8_t { ccsDCEStandard };

// What a dynamic body does at a contact: slide along the surface or bounce
// off it (keeping BounceFactor of the speed into the surface).
enum TDCESlideOrBounce : std::uint8_t { csbSlide, csbBounce };

// One contact found while moving a body.
struct TDCECollision {
    glm::vec3 point{0.0f};   // world point where the two shapes touched
    glm::vec3 normal{0.0f};  // world unit normal of the surface hit, facing the moving body
};

// Triangle data of a free-form static, in its owner's local space.
struct TriangleMesh {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;  // three per triangle
};

bool layersMeet(TDCECollisionSelect rule, int layerA, int layerB);

}  // namespace scene::physics
