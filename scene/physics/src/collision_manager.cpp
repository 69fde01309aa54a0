/*
 * Finds the touching pairs among registered collision members and reports them through the
 * manager's OnCollision. Members join and leave through SetManager, and the manager holds plain
 * pointers it does not own, so each side's destructor clears the link to the other. A handler may
 * change the list during a check, so removal then leaves null entries that are closed up once the
 * walk ends.
 */
#include "scene/physics/collision_manager.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "bounding_tests.h"
#include "scene/physics/physics_owner.h"

namespace scene::physics {

namespace {

constexpr float kSamePlace = 1e-6f;

detail::OrientedBox ownerBox(const PhysicsOwner& owner) {
    return {owner.absoluteMatrix(), owner.localBoundingHalfExtents()};
}

// Group 0 meets everything, while members sharing a non-zero group ignore each other: 1 and 2
// meet, 1 and 1 do not.
bool groupsMeet(int a, int b) { return a == 0 || b == 0 || a != b; }

}  // namespace

bool boundingVolumesTouch(const TGLBCollision& a, const TGLBCollision& b) {
    const PhysicsOwner& ownerA = a.Owner();
    const PhysicsOwner& ownerB = b.Owner();
    if (a.BoundingMode == cbmPoint && b.BoundingMode == cbmPoint) {
        const glm::vec3 d = ownerA.absolutePosition() - ownerB.absolutePosition();
        // Compares squares to avoid a root; two points must lie within 1e-6 of each other to
        // touch.
        return glm::dot(d, d) <= kSamePlace * kSamePlace;
    }
    if (a.BoundingMode == cbmPoint) return detail::pointInBox(ownerA.absolutePosition(), ownerBox(ownerB));
    if (b.BoundingMode == cbmPoint) return detail::pointInBox(ownerB.absolutePosition(), ownerBox(ownerA));
    // Any mode other than cbmPoint ends up here and is tested as an oriented box.
    return detail::boxesOverlap(ownerBox(ownerA), ownerBox(ownerB));
}

TGLBCollision::TGLBCollision(PhysicsOwner& owner) : owner_(&owner) {}

TGLBCollision::~TGLBCollision() { SetManager(nullptr); }

void TGLBCollision::SetManager(TCollisionManager* manager) {
    // Setting the same manager again must do nothing, or the member would change its place in the
    // list.
    if (manager == manager_) return;
    if (manager_ != nullptr) manager_->remove(*this);
    manager_ = manager;
    if (manager_ != nullptr) manager_->add(*this);
}

TCollisionManager::~TCollisionManager() {
    for (TGLBCollision* member : members_) {
        if (member != nullptr) member->manager_ = nullptr;
    }
}

void TCollisionManager::add(TGLBCollision& member) { members_.push_back(&member); }

void TCollisionManager::remove(TGLBCollision& member) {
    if (checking_ > 0) {  // the check walks by index: leave a hole
        std::replace(members_.begin(), members_.end(), &member, static_cast<TGLBCollision*>(nullptr));
        return;
    }
    members_.erase(std::remove(members_.begin(), members_.end(), &member), members_.end());
}

void TCollisionManager::CheckCollisions() {
    // A handler that calls this again gets no nested check, whose closing erase would shift the
    // entries under the outer walk.
    if (checking_ > 0) return;
    ++checking_;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        // The size is read afresh each time, so a member added by a handler is paired with the
        // current and later entries, but not with those already passed.
        for (std::size_t j = i + 1; j < members_.size(); ++j) {
            TGLBCollision* a = members_[i];
            TGLBCollision* b = members_[j];
            // Both pointers are reread for each pair because the last handler may have removed
            // either; once the outer member is gone, its remaining pairs are dropped.
            if (a == nullptr) break;
            if (b == nullptr || !groupsMeet(a->GroupIndex, b->GroupIndex)) continue;
            if (boundingVolumesTouch(*a, *b) && OnCollision) OnCollision(*this, a->Owner(), b->Owner());
        }
    }
    --checking_;
    members_.erase(std::remove(members_.begin(), members_.end(), nullptr), members_.end());
}

}  // namespace scene::physics
