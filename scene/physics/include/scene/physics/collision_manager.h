#pragma once
// TCollisionManager and TGLBCollision: bounding-volume contacts between
// scene objects, without any physical response.
//
// Each member is tested as the point at its owner's position or as its
// owner's box (the owner's local half extents under its whole transform).
// CheckCollisions reports every touching pair once, the member that joined
// first as object1. Group rule: members with the same non-zero group index
// are never tested against each other; group 0 meets everyone.
#include <functional>
#include <memory>
#include <vector>

namespace scene::physics {

class PhysicsOwner;
class TCollisionManager;

enum TCollisionBoundingMode { cbmPoint, cbmCube };

class TGLBCollision {
public:
    explicit TGLBCollision(PhysicsOwner& owner);
    ~TGLBCollision();
    TGLBCollision(const TGLBCollision&) = delete;
    TGLBCollision& operator=(const TGLBCollision&) = delete;

    void SetManager(TCollisionManager* manager);
    TCollisionManager* Manager() const { return manager_; }
    PhysicsOwner& Owner() const { return *owner_; }

    TCollisionBoundingMode BoundingMode = cbmPoint;
    int GroupIndex = 0;

private:
    friend class TCollisionManager;

    PhysicsOwner* owner_;
    TCollisionManager* manager_ = nullptr;
};

class TCollisionManager {
public:
    using CollisionEvent = std::function<void(TCollisionManager& sender, PhysicsOwner& object1, PhysicsOwner& object2)>;

    TCollisionManager() = default;
    ~TCollisionManager();
    TCollisionManager(const TCollisionManager&) = delete;
    TCollisionManager& operator=(const TCollisionManager&) = delete;

    CollisionEvent OnCollision;

    // Members that leave or join from inside the event take effect at once
    // for the pairs not yet tested; the check never touches a freed member.
    void CheckCollisions();

    // May hold null slots while a check is running.
    const std::vector<TGLBCollision*>& Members() const { return members_; }

private:
    friend class TGLBCollision;
    void add(TGLBCollision& member);
    void remove(TGLBCollision& member);

    std::vector<TGLBCollision*> members_;
    int checking_ = 0;
};

// Whether two members touch by their bounding modes (a point inside the
// other's box touches; two points touch only at the same place).
bool boundingVolumesTouch(const TGLBCollision& a, const TGLBCollision& b);

}  // namespace scene::physics
