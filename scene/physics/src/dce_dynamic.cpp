#include "scene/physics/dce_dynamic.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "collision_scene.h"
#include "scene/physics/dce_manager.h"
#include "scene/physics/dce_static.h"
#include "scene/physics/physics_owner.h"

namespace scene::physics {

namespace {

const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr float kAirShare = 0.01f;     // part of an acceleration that acts in the air
constexpr float kStandableCos = 0.5f;  // ground within 60° of up
constexpr float kVeryClose = 0.005f;   // gap kept to a surface, in ellipsoid space
constexpr float kGroundProbe = 0.02f;  // how far below the body ground is looked for
constexpr float kRestSpeed = 0.05f;    // horizontal speed below this stops

struct Contact {
    int obstacle;
    TDCECollision details;
};

glm::mat3 orientationOf(const glm::mat4& m) {
    glm::mat3 r(1.0f);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 axis(m[i]);
        const float length = glm::length(axis);
        if (std::isfinite(length) && length > 1e-12f) r[i] = axis / length;
    }
    return r;
}

glm::vec3 worldNormal(const glm::vec3& ellipsoidNormal, const glm::vec3& radii) {
    const glm::vec3 n = ellipsoidNormal / radii;
    const float length = glm::length(n);
    return length > 1e-12f ? n / length : kUp;
}

float nonNegative(float value) { return std::isfinite(value) ? std::max(0.0f, value) : 0.0f; }

// The contact lists of the moves under way, kept from step to step so that
// a move allocates nothing. A move's event handlers may move another body,
// whose move takes the next slot.
// More than a move's contact budget (recursion limit plus touches).
constexpr std::size_t kContactRoom = 64;

struct MoveStorage {
    std::vector<Contact> contacts;
    std::vector<detail::Obstacle> touched;
};

class MoveSlot {
public:
    MoveSlot() {
        if (slots_.size() <= depth_) {
            slots_.push_back(std::make_unique<MoveStorage>());
            slots_.back()->contacts.reserve(kContactRoom);
            slots_.back()->touched.reserve(kContactRoom);
        }
        storage_ = slots_[depth_++].get();
        storage_->contacts.clear();
        storage_->touched.clear();
    }
    ~MoveSlot() {
        storage_->touched.clear();  // lets go of the obstacles' life tokens
        --depth_;
    }
    MoveSlot(const MoveSlot&) = delete;
    MoveSlot& operator=(const MoveSlot&) = delete;
    MoveStorage& operator*() const { return *storage_; }

private:
    static thread_local std::vector<std::unique_ptr<MoveStorage>> slots_;
    static thread_local std::size_t depth_;
    MoveStorage* storage_;
};

thread_local std::vector<std::unique_ptr<MoveStorage>> MoveSlot::slots_;
thread_local std::size_t MoveSlot::depth_ = 0;

}  // namespace

TGLDCEDynamic::TGLDCEDynamic(PhysicsOwner& owner) : owner_(&owner) {}

TGLDCEDynamic::~TGLDCEDynamic() { SetManager(nullptr); }

void TGLDCEDynamic::SetManager(TGLDCEManager* manager) {
    if (manager == manager_) return;
    if (manager_ != nullptr) manager_->removeDynamic(*this);
    manager_ = manager;
    if (manager_ != nullptr) manager_->addDynamic(*this);
}

void TGLDCEDynamic::ResetMotion() {
    speed_ = glm::vec3(0.0f);
    accel_ = glm::vec3(0.0f);
    inGround_ = false;
    groundNormal_ = kUp;
    groundFriction_ = 0.0f;
    jumping_ = false;
    jumpRemaining_ = 0.0f;
    jumpSpeed_ = 0.0f;
    hasLastGood_ = false;
    lastGood_ = glm::vec3(0.0f);
    positionResets_ = 0;
}

void TGLDCEDynamic::ApplyAccel(const glm::vec3& accel) {
    if (detail::isFinite(accel)) accel_ += accel;
}

void TGLDCEDynamic::SetSpeed(const glm::vec3& speed) { speed_ = detail::isFinite(speed) ? speed : glm::vec3(0.0f); }

void TGLDCEDynamic::Jump(float height, float speed) {
    if (!Active || jumping_ || !inGround_) return;
    if (glm::dot(groundNormal_, kUp) <= kStandableCos) return;
    if (!(height > 0.0f) || !(speed > 0.0f) || !std::isfinite(height) || !std::isfinite(speed)) return;
    jumping_ = true;
    jumpRemaining_ = height;
    jumpSpeed_ = speed;
    inGround_ = false;
}

void TGLDCEDynamic::DoProgress(double deltaTime) {
    if (manager_ == nullptr || manager_->ManualStep) return;
    if (!std::isfinite(deltaTime) || deltaTime <= 0.0) return;
    int budget = std::clamp(MaxRecursionDepth, 1, kMaxRecursionLimit) + kMaxTouchesPerMove;
    Move(deltaTime, budget);
}

struct TGLDCEDynamic::MoveState {
    detail::Frame frame;
    detail::CollisionScene& scene;
    std::vector<Contact>& contacts;
    std::vector<detail::Obstacle>& touched;  // copied out of the scene for the events
    bool blockedAbove = false;
};

void TGLDCEDynamic::Move(double deltaTime, int& budget) {
    if (manager_ == nullptr || manager_->moving_) return;
    const glm::vec3 pending = accel_;
    accel_ = glm::vec3(0.0f);
    if (!Active) return;
    const glm::vec3 start = owner_->absolutePosition();
    if (!detail::isFinite(start)) {
        resetLostPosition();
        return;
    }
    const float dt = static_cast<float>(deltaTime);
    accelerate(pending, dt);
    const glm::vec3 displacement = plannedDisplacement(dt);

    // Everything the move can reach, with room for the ground probe.
    const glm::vec3 radii = detail::safeRadii(Size);
    const glm::vec3 reach =
        radii * (1.0f + kGroundProbe + 2.0f * kVeryClose) + glm::vec3(glm::length(displacement)) + 1e-3f;
    const MoveSlot slot;
    MoveState state{detail::Frame{start, radii}, manager_->scratch(), (*slot).contacts, (*slot).touched, false};
    manager_->moving_ = true;
    detail::gatherCollisionScene(*manager_, *this, state.frame, Aabb{start - reach, start + reach}, state.scene);
    glm::vec3 end = resolve(state, displacement, budget);
    reportPassThrough(state, end, budget);
    end = findGround(state, end, budget);
    for (const Contact& c : state.contacts) {
        state.touched.push_back(state.scene.obstacles[static_cast<std::size_t>(c.obstacle)]);
    }
    manager_->moving_ = false;

    owner_->setAbsolutePosition(end);
    lastGood_ = end;
    hasLastGood_ = true;
    advanceJump(glm::dot(end - start, kUp), state.blockedAbove);
    raiseEvents(state);
}

void TGLDCEDynamic::resetLostPosition() {
    if (hasLastGood_) owner_->setAbsolutePosition(lastGood_);
    speed_ = glm::vec3(0.0f);
    jumping_ = false;
    inGround_ = false;
    ++positionResets_;
}

// Accelerations, gravity and friction become the speed of this step.
void TGLDCEDynamic::accelerate(const glm::vec3& pending, float dt) {
    if (!detail::isFinite(speed_)) speed_ = glm::vec3(0.0f);
    glm::vec3 accel = pending;
    if (SlideOrBounce == csbBounce) accel = orientationOf(owner_->absoluteMatrix()) * accel;
    if (UseGravity && !inGround_) accel *= kAirShare;
    speed_ += accel * dt;

    const float gravity = manager_->Gravity * manager_->WorldScale;
    if (jumping_) {
        speed_ += kUp * (jumpSpeed_ - glm::dot(speed_, kUp));
    } else if (UseGravity && std::isfinite(gravity)) {
        const float standing = glm::dot(groundNormal_, kUp);
        if (inGround_ && standing > kStandableCos) {
            speed_ += groundNormal_ * (gravity * dt * standing);
        } else {
            speed_ += kUp * (gravity * dt);
        }
    }

    const float damping = nonNegative(Friction) + (inGround_ ? groundFriction_ : 0.0f);
    const float vertical = glm::dot(speed_, kUp);
    glm::vec3 horizontal = (speed_ - kUp * vertical) * std::exp(-damping * dt);
    // Friction alone only fades the speed; on the ground, unpushed, it stops.
    const bool pushed = glm::dot(pending, pending) > 0.0f;
    if (inGround_ && !pushed && glm::length(horizontal) < kRestSpeed) horizontal = glm::vec3(0.0f);
    speed_ = horizontal + kUp * vertical;
    if (!detail::isFinite(speed_)) speed_ = glm::vec3(0.0f);
}

glm::vec3 TGLDCEDynamic::plannedDisplacement(float dt) const {
    const float scale = std::isfinite(manager_->MovimentScale) ? manager_->MovimentScale : 0.0f;
    glm::vec3 displacement = speed_ * dt * scale;
    if (jumping_) {  // the rise stops exactly at the jump's height
        const float rise = glm::dot(displacement, kUp);
        if (rise > jumpRemaining_) displacement -= kUp * (rise - jumpRemaining_);
    }
    return displacement;
}

// Sweeps the body along the displacement: at each contact it slides along the
// surface or bounces off it, up to MaxRecursionDepth contacts. Returns where
// it ends, in world space.
glm::vec3 TGLDCEDynamic::resolve(MoveState& state, const glm::vec3& displacement, int& budget) {
    const glm::vec3 radii = state.frame.radii;
    const float restitution = SlideOrBounce == csbBounce ? nonNegative(BounceFactor) : -1.0f;
    const int depth = std::clamp(MaxRecursionDepth, 1, kMaxRecursionLimit);
    glm::vec3 position(0.0f);
    glm::vec3 move = displacement / radii;
    for (int i = 0; i < depth && glm::dot(move, move) > 1e-14f; ++i) {
        const detail::SweepHit hit = state.scene.nearest(position, move);
        if (!hit.found) {
            position += move;
            break;
        }
        if (budget <= 0) break;  // out of contacts for this step: stay put
        --budget;
        const glm::vec3 touching = position + move * hit.time;
        const glm::vec3 normal = worldNormal(hit.normal, radii);
        state.contacts.push_back({hit.obstacle, {state.frame.toWorld(touching - hit.normal), normal}});
        position = touching + hit.normal * kVeryClose;
        move *= std::max(0.0f, 1.0f - hit.time);

        // Slide keeps the part along the surface; bounce mirrors the part into it.
        const detail::Obstacle& other = state.scene.obstacles[static_cast<std::size_t>(hit.obstacle)];
        const float keep = restitution < 0.0f ? 0.0f : std::min(1.0f, std::max(restitution, other.bounceFactor));
        const float into = glm::dot(move, hit.normal);
        if (into < 0.0f) move -= hit.normal * ((1.0f + keep) * into);
        const float speedInto = glm::dot(speed_, normal);
        if (speedInto < 0.0f) speed_ -= normal * ((1.0f + keep) * speedInto);
        if (glm::dot(normal, kUp) < -kStandableCos) state.blockedAbove = true;
    }
    const glm::vec3 end = state.frame.toWorld(position);
    return detail::isFinite(end) ? end : state.frame.origin;
}

// Bodies that do not block are reported when the path crosses them.
void TGLDCEDynamic::reportPassThrough(MoveState& state, const glm::vec3& end, int& budget) {
    const glm::vec3 path = state.frame.toEllipsoid(end);
    int touches = 0;
    for (std::size_t o = 0; o < state.scene.obstacles.size(); ++o) {
        if (touches >= kMaxTouchesPerMove || budget <= 0) return;
        if (state.scene.obstacles[o].blocks) continue;
        const detail::SweepHit hit = state.scene.against(static_cast<int>(o), glm::vec3(0.0f), path);
        if (!hit.found) continue;
        const glm::vec3 touching = path * hit.time;
        state.contacts.push_back(
            {static_cast<int>(o),
             {state.frame.toWorld(touching - hit.normal), worldNormal(hit.normal, state.frame.radii)}});
        ++touches;
        --budget;
    }
}

// Looks for something to stand on just below the body; a body under gravity
// that is not rising settles onto it instead of hovering within the probe's
// reach. Returns the body's final place.
glm::vec3 TGLDCEDynamic::findGround(MoveState& state, const glm::vec3& end, int& budget) {
    if (jumping_) {
        inGround_ = false;
        return end;
    }
    const glm::vec3 probeStart = state.frame.toEllipsoid(end);
    const glm::vec3 probe(0.0f, -kGroundProbe, 0.0f);
    const detail::SweepHit ground = state.scene.nearest(probeStart, probe);
    const glm::vec3 normal = ground.found ? worldNormal(ground.normal, state.frame.radii) : kUp;
    inGround_ = ground.found && glm::dot(normal, kUp) > 0.0f;
    groundNormal_ = inGround_ ? normal : kUp;
    groundFriction_ = inGround_ ? state.scene.obstacles[static_cast<std::size_t>(ground.obstacle)].friction : 0.0f;
    if (!inGround_) return end;

    glm::vec3 place = end;
    if (UseGravity && glm::dot(speed_, kUp) <= 0.0f && budget > 0) {
        const glm::vec3 touching = probeStart + probe * ground.time;
        const glm::vec3 settled = state.frame.toWorld(touching + ground.normal * kVeryClose);
        if (glm::dot(settled - end, kUp) < 0.0f && detail::isFinite(settled)) {
            place = settled;
            state.contacts.push_back({ground.obstacle, {state.frame.toWorld(touching - ground.normal), normal}});
            --budget;
        }
    }
    // A sliding body stands on it; a bouncing one meets it by its own contacts.
    const float speedInto = glm::dot(speed_, groundNormal_);
    if (SlideOrBounce == csbSlide && speedInto < 0.0f) speed_ -= groundNormal_ * speedInto;
    return place;
}

void TGLDCEDynamic::advanceJump(float risen, bool blockedAbove) {
    if (!jumping_) return;
    jumpRemaining_ -= std::max(0.0f, risen);
    constexpr float kCovered = 1e-4f;  // what float steps may leave over
    if (blockedAbove || jumpRemaining_ <= kCovered || risen <= 1e-7f) jumping_ = false;
}

// Events come last, once the body stands at its new place: a handler may
// free bodies, this one included, and nothing is touched after that.
void TGLDCEDynamic::raiseEvents(MoveState& state) {
    const std::weak_ptr<const char> self = alive_;
    TGLDCEManager* manager = manager_;
    PhysicsOwner& mover = *owner_;
    for (std::size_t i = 0; i < state.contacts.size(); ++i) {
        const detail::Obstacle& other = state.touched[i];
        const TDCECollision& details = state.contacts[i].details;
        if (self.expired()) return;
        if (other.alive.expired()) continue;
        if (manager->OnCollision) manager->OnCollision(*manager, mover, *other.owner, details);
        if (self.expired()) return;
        if (other.alive.expired()) continue;
        if (OnCollision) OnCollision(*this, *other.owner, details);
        if (self.expired()) return;
        if (other.alive.expired()) continue;
        if (other.staticBody != nullptr && other.staticBody->OnCollision) {
            other.staticBody->OnCollision(*other.staticBody, mover, details);
        }
    }
}

}  // namespace scene::physics
