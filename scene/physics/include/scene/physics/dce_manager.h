#pragma once
// TGLDCEManager: the world of a set of DCE bodies. Dynamic bodies of one
// manager collide with its static bodies and with each other.
//
// Stepping: with ManualStep off, each dynamic body moves when its owner's
// behaviours progress (TGLDCEDynamic::DoProgress, called in the cadencer's
// progress order). Step() moves every dynamic body of the manager at once,
// in the order they joined it, whatever ManualStep says.
#include <functional>
#include <memory>
#include <vector>

#include "scene/physics/dce_types.h"

namespace scene::physics {

class TGLDCEStatic;
class TGLDCEDynamic;
namespace detail {
struct CollisionScene;
}

class TGLDCEManager {
public:
    // Called for every contact found while moving a body of this manager:
    // object1 owns the moving body, object2 the body or surface it touched.
    using CollisionEvent = std::function<void(TGLDCEManager& sender, PhysicsOwner& object1, PhysicsOwner& object2,
                                              const TDCECollision& details)>;

    TGLDCEManager();
    ~TGLDCEManager();
    TGLDCEManager(const TGLDCEManager&) = delete;
    TGLDCEManager& operator=(const TGLDCEManager&) = delete;

    float Gravity = -9.81f;      // along world y, units per second squared
    float WorldScale = 1.0f;     // scales gravity
    float MovimentScale = 1.0f;  // scales every displacement
    TDCECollisionSelect LayerRule = ccsDCEStandard;
    bool ManualStep = false;
    // Contacts Step() handles over all bodies; a body that finds the budget
    // spent stops where it is for this step (its speed is kept).
    int MaxContactsPerStep = 4096;
    CollisionEvent OnCollision;

    void Step(double deltaTime);

    const std::vector<TGLDCEStatic*>& Statics() const { return statics_; }
    // May hold null slots while a step is running.
    const std::vector<TGLDCEDynamic*>& Dynamics() const { return dynamics_; }
    int ContactsLastStep() const { return contactsLastStep_; }

private:
    friend class TGLDCEStatic;
    friend class TGLDCEDynamic;

    void addStatic(TGLDCEStatic& body);
    void removeStatic(TGLDCEStatic& body);
    void addDynamic(TGLDCEDynamic& body);
    void removeDynamic(TGLDCEDynamic& body);
    detail::CollisionScene& scratch() { return *scratch_; }

    std::vector<TGLDCEStatic*> statics_;
    std::vector<TGLDCEDynamic*> dynamics_;
    std::unique_ptr<detail::CollisionScene> scratch_;
    int stepDepth_ = 0;
    int contactsLastStep_ = 0;
    bool moving_ = false;  // a body is being moved: nested moves are refused
};

}  // namespace scene::physics
