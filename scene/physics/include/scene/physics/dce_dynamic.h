#pragma once
// TGLDCEDynamic: a moving ellipsoid (Size holds its three radii) swept
// against the statics and the other dynamic bodies of its manager.
//
// The motion contract:
// - ApplyAccel adds up during a step; the next move turns the sum into speed
//   and movement and clears it. A sliding body takes the sum as it is (its
//   frame is the world's while it is not rotated); a bouncing body turns it
//   from its owner's orientation into world axes.
// - A body under gravity that is not on the ground gets one hundredth of it
//   (a body without gravity floats and is never "in the air").
// - Gravity (the manager's, along world y) acts unless the body is rising in
//   a jump; on standable ground only its part into the ground acts, so a
//   body does not creep down slopes.
// - Friction damps the horizontal speed by e^(−friction·Δt) per step: the
//   body's own friction always, the ground's as well while the body stands
//   on it. On the ground and not pushed, a speed below 0.05 stops.
// - The on-ground flag: something solid lies just below the body (2 % of its
//   height). A body under gravity that is not rising settles onto it.
// - Jump(height, speed) starts only on the ground whose normal is within 60°
//   of world up, and not while a jump is rising: the body rises at `speed`,
//   without gravity, until `height` is covered, then keeps that upward speed
//   under gravity.
// - An inactive body neither moves nor is hit; what was applied to it while
//   inactive is dropped.
// - Contacts: each move resolves at most MaxRecursionDepth blocking contacts
//   and reports at most kMaxTouchesPerMove bodies that do not block. Events
//   (manager, then body, then the static touched) are raised after the body
//   stands at its new place; handlers may free bodies.
// - A body whose owner's position is not finite is put back to its last
//   finite position with its speed, accelerations and jump cleared (or left
//   alone, if it never had one).
#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "scene/physics/dce_types.h"

namespace scene::physics {

class TGLDCEManager;

class TGLDCEDynamic {
public:
    // Called for every contact found while this body moves.
    using CollisionEvent = std::function<void(TGLDCEDynamic& sender, PhysicsOwner& objectHit, const TDCECollision&)>;

    static constexpr int kMaxRecursionLimit = 32;
    static constexpr int kMaxTouchesPerMove = 8;  // contacts with bodies that do not block

    explicit TGLDCEDynamic(PhysicsOwner& owner);
    ~TGLDCEDynamic();
    TGLDCEDynamic(const TGLDCEDynamic&) = delete;
    TGLDCEDynamic& operator=(const TGLDCEDynamic&) = delete;

    void SetManager(TGLDCEManager* manager);
    TGLDCEManager* Manager() const { return manager_; }
    PhysicsOwner& Owner() const { return *owner_; }

    bool Active = true;
    bool Solid = true;
    int Layer = 0;
    bool UseGravity = true;
    float Friction = 1.0f;
    float BounceFactor = 0.0f;
    int MaxRecursionDepth = 5;  // contacts resolved per move, clamped to 1..32
    TDCESlideOrBounce SlideOrBounce = csbSlide;
    glm::vec3 Size{1.0f};
    CollisionEvent OnCollision;

    // Back to the motion of a new body: no speed, nothing applied, not on
    // the ground, no jump, no last position (a kept body used again).
    void ResetMotion();
    void ApplyAccel(const glm::vec3& accel);
    void Jump(float height, float speed);
    // Automatic stepping: moves the body unless the manager steps manually.
    void DoProgress(double deltaTime);

    glm::vec3 Speed() const { return speed_; }
    void SetSpeed(const glm::vec3& speed);
    glm::vec3 PendingAccel() const { return accel_; }
    bool InGround() const { return inGround_; }
    glm::vec3 GroundNormal() const { return groundNormal_; }
    bool Jumping() const { return jumping_; }
    int PositionResets() const { return positionResets_; }

    std::weak_ptr<const char> LifeToken() const { return alive_; }

private:
    friend class TGLDCEManager;

    struct MoveState;  // one move's frame, obstacles and contacts

    // Moves the body by one step; `budget` counts contacts still allowed.
    void Move(double deltaTime, int& budget);
    void resetLostPosition();
    void accelerate(const glm::vec3& pending, float dt);
    glm::vec3 plannedDisplacement(float dt) const;
    glm::vec3 resolve(MoveState& state, const glm::vec3& displacement, int& budget);
    void reportPassThrough(MoveState& state, const glm::vec3& end, int& budget);
    glm::vec3 findGround(MoveState& state, const glm::vec3& end, int& budget);
    void advanceJump(float risen, bool blockedAbove);
    void raiseEvents(MoveState& state);

    PhysicsOwner* owner_;
    TGLDCEManager* manager_ = nullptr;
    glm::vec3 speed_{0.0f};
    glm::vec3 accel_{0.0f};
    bool inGround_ = false;
    glm::vec3 groundNormal_{0.0f, 1.0f, 0.0f};
    float groundFriction_ = 0.0f;
    bool jumping_ = false;
    float jumpRemaining_ = 0.0f;
    float jumpSpeed_ = 0.0f;
    bool hasLastGood_ = false;
    glm::vec3 lastGood_{0.0f};
    int positionResets_ = 0;
    std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};

}  // namespace scene::physics
