#pragma once
// The scene tree: every object has ordered children, a local frame
// (position, direction, up, scale), visibility, a Tag, behaviours, effects
// and a per-step handler.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/core/types.h"

namespace scene {

class TGLBaseSceneObject;
class TGLScene;

// Something attached to an object that takes part in every step before the
// object's effects and handler (the physics bodies are behaviours).
class TGLBehaviour {
public:
    explicit TGLBehaviour(TGLBaseSceneObject& owner) : owner_(&owner) {}
    virtual ~TGLBehaviour() = default;
    TGLBehaviour(const TGLBehaviour&) = delete;
    TGLBehaviour& operator=(const TGLBehaviour&) = delete;

    TGLBaseSceneObject& OwnerBaseSceneObject() const { return *owner_; }
    virtual void DoProgress(const TProgressTimes&) {}
    // The owner is being freed: drop registrations with managers now, because
    // destruction itself may happen a little later (at the end of the step).
    virtual void OwnerFreeing() {}

private:
    TGLBaseSceneObject* owner_;
};

// Same shape as a behaviour; stepped after all behaviours (particle sources).
class TGLObjectEffect : public TGLBehaviour {
public:
    using TGLBehaviour::TGLBehaviour;
};

using TGLProgressEvent = std::function<void(TGLBaseSceneObject& sender, double deltaTime, double newTime)>;

// A reference to a scene object that becomes empty when the object is freed.
template <typename T>
class TObjectRef {
public:
    TObjectRef() = default;
    TObjectRef(T* object);  // NOLINT: implicit on purpose, like assigning a pointer
    T* get() const { return token_.expired() ? nullptr : object_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }

private:
    T* object_ = nullptr;
    std::weak_ptr<void> token_;
};

enum class TGLObjectsSorting { osInherited, osNone, osRenderFarthestFirst, osRenderBlendedLast, osRenderNearestFirst };

class TGLBaseSceneObject {
public:
    TGLBaseSceneObject();
    virtual ~TGLBaseSceneObject();
    TGLBaseSceneObject(const TGLBaseSceneObject&) = delete;
    TGLBaseSceneObject& operator=(const TGLBaseSceneObject&) = delete;

    // --- settings games read and write directly ---
    std::string Name;
    TAffineVector Position{0.0f};
    TAffineVector Direction{0.0f, 0.0f, 1.0f};
    TAffineVector Up{0.0f, 1.0f, 0.0f};
    TAffineVector Scale{1.0f};
    bool Visible = true;
    int Tag = 0;
    float TagFloat = 0.0f;
    TGLObjectsSorting ObjectsSorting = TGLObjectsSorting::osInherited;
    TGLProgressEvent OnProgress;

    // --- tree ---
    TGLBaseSceneObject* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    TGLBaseSceneObject& Children(int index) const;  // throws std::out_of_range
    int Index() const;                              // place among the siblings, -1 for a root
    TGLScene* Scene() const;

    template <typename T, typename... Args>
    T& AddNewChild(Args&&... args) {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *child;
        AdoptChild(std::move(child));
        return result;
    }
    // Also takes back an object that TakeOut handed out.
    void AdoptChild(std::unique_ptr<TGLBaseSceneObject> child);
    TGLBaseSceneObject* FindChild(const std::string& name, bool ownChildrenOnly) const;

    void MoveFirst();
    void MoveLast();
    void MoveUp();    // one place towards the first
    void MoveDown();  // one place towards the last
    void MoveTo(int newIndex);

    // Removes the object and its children from the tree. Behaviours are told
    // at once; destruction is deferred to the end of the scene's step, so an
    // object may free itself (or a sibling) from inside its own handler.
    void Free();
    // Leaves the tree as Free does (behaviours and effects are told at once,
    // the object's own step ends), but hands the object to the caller
    // instead of destroying it, so that a game can keep its storage and put
    // it back with AdoptChild. References to it stay: it still exists.
    // Null for an object without a parent or one already freed.
    std::unique_ptr<TGLBaseSceneObject> TakeOut();
    bool IsFreed() const { return freed_; }

    // --- frame ---
    TMatrix LocalMatrix() const;
    TMatrix AbsoluteMatrix() const;
    TAffineVector AbsolutePosition() const;
    void SetAbsolutePosition(const TAffineVector& world);
    TAffineVector AbsoluteDirection() const;
    void SetAbsoluteDirection(const TAffineVector& world);
    TAffineVector AbsoluteUp() const;
    void SetAbsoluteUp(const TAffineVector& world);
    TAffineVector LeftVector() const;  // cross(Up, Direction), normalised
    // Row 3 = position, normalised row 2 = direction, normalised row 1 = up,
    // lengths of rows 0..2 = scale.
    void SetMatrix(const TMatrix& local);
    // World point -> this object's local coordinates.
    TAffineVector AbsoluteToLocal(const TAffineVector& world) const;

    // Rotations of the own frame, in degrees. Positive pitch raises the
    // direction towards up; positive turn swings the direction towards the
    // left vector's opposite; positive roll tilts up towards the left vector.
    void Pitch(float degrees);
    void Turn(float degrees);
    void Roll(float degrees);
    // The angle properties: setting one rotates by the difference.
    float PitchAngle() const { return pitchAngle_; }
    float TurnAngle() const { return turnAngle_; }
    float RollAngle() const { return rollAngle_; }
    void SetPitchAngle(float degrees);
    void SetTurnAngle(float degrees);
    void SetRollAngle(float degrees);

    // --- behaviours and effects ---
    const std::vector<std::unique_ptr<TGLBehaviour>>& Behaviours() const { return behaviours_; }
    const std::vector<std::unique_ptr<TGLObjectEffect>>& Effects() const { return effects_; }
    template <typename T>
    T* FindBehaviour() const {
        for (auto& b : behaviours_)
            if (auto* typed = dynamic_cast<T*>(b.get())) return typed;
        return nullptr;
    }
    template <typename T>
    T& GetOrCreateBehaviour() {
        if (T* found = FindBehaviour<T>()) return *found;
        auto created = std::make_unique<T>(*this);
        T& result = *created;
        behaviours_.push_back(std::move(created));
        return result;
    }
    template <typename T>
    T* FindEffect() const {
        for (auto& e : effects_)
            if (auto* typed = dynamic_cast<T*>(e.get())) return typed;
        return nullptr;
    }
    template <typename T>
    T& GetOrCreateEffect() {
        if (T* found = FindEffect<T>()) return *found;
        auto created = std::make_unique<T>(*this);
        T& result = *created;
        effects_.push_back(std::move(created));
        return result;
    }

    // One cadencer step: children (last first), then the object's own
    // stepping (animations), behaviours, effects, the handler.
    void DoProgress(const TProgressTimes& times);

    // --- drawing between steps ---
    // Before every step the scene keeps each object's frame as it is
    // (KeepStepFrames, the object and its children). A picture drawn between
    // two steps blends from the kept frame to the frame now: blend 0 is the
    // kept frame, 1 the frame now (exactly LocalMatrix). An object made
    // during the last step, or turned by more than a right angle in it (set,
    // not turned), is drawn as it is now.
    void KeepStepFrames();
    // The object was put somewhere, not moved there: pictures before the next
    // step show it where it is now instead of sweeping it across the way.
    void SnapStepFrame() { keptFrame_.kept = false; }
    TMatrix DrawnLocalMatrix(float blend) const;
    TMatrix DrawnAbsoluteMatrix(float blend) const;

    // Copies the frame, visibility and tags (used by sprite copies).
    void AssignBaseProperties(const TGLBaseSceneObject& source);

    // A token that lives exactly as long as the object is in use; TObjectRef
    // watches it.
    std::weak_ptr<void> LifeToken() const { return lifeToken_; }

protected:
    // The object's own work in a step, before behaviours (actors animate here).
    virtual void DoOwnProgress(const TProgressTimes&) {}
    // Keeps whatever else of the object a picture between steps blends
    // (actors: their animation frame), next to the kept frame.
    virtual void KeepOwnStepState() {}
    virtual TGLScene* OwnScene() const { return nullptr; }

private:
    void NotifyFreeing();
    void ClearFreed();
    std::unique_ptr<TGLBaseSceneObject> Detach();
    void RotateFrame(const TAffineVector& axis, float degrees);

    TGLBaseSceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<TGLBaseSceneObject>> children_;
    std::vector<std::unique_ptr<TGLBehaviour>> behaviours_;
    std::vector<std::unique_ptr<TGLObjectEffect>> effects_;
    struct TKeptFrame {
        TAffineVector position{0.0f}, direction{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f}, scale{1.0f};
        bool kept = false;
    };
    TKeptFrame keptFrame_;
    float pitchAngle_ = 0.0f;
    float turnAngle_ = 0.0f;
    float rollAngle_ = 0.0f;
    bool freed_ = false;
    std::shared_ptr<int> lifeToken_;
};

template <typename T>
TObjectRef<T>::TObjectRef(T* object) : object_(object) {
    if (object) token_ = object->LifeToken();
}

// The dummy cube: an invisible frame that groups children.
class TGLDummyCube : public TGLBaseSceneObject {
public:
    float CubeSize = 1.0f;
    bool VisibleAtRunTime = false;
};

}  // namespace scene
