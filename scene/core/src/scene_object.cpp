/*
 * Keeps a tree of scene objects in which a parent owns its children and a child points back at its
 * parent. Matrices are built from position, direction, up and scale at each call, and world-space
 * getters and setters climb the parent chain. The scene calls KeepStepFrames before its outermost
 * step and DoProgress then moves the tree, so the Drawn matrices can mix the kept frame with the
 * present one. Free passes an object to the scene, which holds it until that step is over, so
 * handlers may free objects, even their own, while the tree is being walked.
 */
#include "scene/core/scene_object.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "scene/core/scene.h"

namespace scene {

namespace {

// The fallback is returned as it stands, not normalised, so callers pass a unit vector, or zero
// where a missing direction should count as none. A NaN length fails the comparison and gives the
// fallback too.
glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    const float length = glm::length(v);
    return length > 1e-12f ? v / length : fallback;
}

// Any unit vector at right angles to v.
glm::vec3 Perpendicular(const glm::vec3& v) {
    // The helper must not run along v, or the cross product vanishes: v = (1, 0, 0) takes the Y
    // axis. Below 0.9 the product with X is at least about 0.43 long for a unit v.
    const glm::vec3 helper = std::fabs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, helper));
}

// cross(up, dir) normalised, or any perpendicular when they are parallel.
glm::vec3 LeftOf(const glm::vec3& direction, const glm::vec3& up) {
    const glm::vec3 dir = SafeNormalize(direction, glm::vec3(0, 0, 1));
    const glm::vec3 upward = SafeNormalize(up, glm::vec3(0, 1, 0));
    const glm::vec3 left = glm::cross(upward, dir);
    return glm::length(left) > 1e-6f ? glm::normalize(left) : Perpendicular(dir);
}

// Columns are left, up and direction, each times its scale, then position. Direction is kept and
// up gives way when the two are not at right angles. Direction (0, 0, 1) with up (0, 1, 0) gives
// left (1, 0, 0), so unit scale at the origin yields the identity.
TMatrix FrameMatrix(const glm::vec3& position, const glm::vec3& direction, const glm::vec3& up,
                    const glm::vec3& scale) {
    const glm::vec3 dir = SafeNormalize(direction, glm::vec3(0, 0, 1));
    const glm::vec3 left = LeftOf(direction, up);
    const glm::vec3 upward = glm::cross(dir, left);  // re-orthogonalised
    TMatrix m(1.0f);
    m[0] = glm::vec4(left * scale.x, 0.0f);
    m[1] = glm::vec4(upward * scale.y, 0.0f);
    m[2] = glm::vec4(dir * scale.z, 0.0f);
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

}  // namespace

TGLBaseSceneObject::TGLBaseSceneObject() : lifeToken_(std::make_shared<int>(0)) {}

TGLBaseSceneObject::~TGLBaseSceneObject() {
    lifeToken_.reset();
    // Children first, last child first, mirroring the step order.
    while (!children_.empty()) children_.pop_back();
}

TGLBaseSceneObject& TGLBaseSceneObject::Children(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("child index out of range");
    return *children_[static_cast<std::size_t>(index)];
}

int TGLBaseSceneObject::Index() const {
    if (!parent_) return -1;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

TGLScene* TGLBaseSceneObject::Scene() const {
    const TGLBaseSceneObject* object = this;
    while (object->parent_) object = object->parent_;
    return object->OwnScene();
}

void TGLBaseSceneObject::AdoptChild(std::unique_ptr<TGLBaseSceneObject> child) {
    child->parent_ = this;
    // An object that was taken out still carries the freed mark on its whole subtree. Left set,
    // DoProgress would skip its own step and Free would return at once.
    child->ClearFreed();
    children_.push_back(std::move(child));
}

TGLBaseSceneObject* TGLBaseSceneObject::FindChild(const std::string& name, bool ownChildrenOnly) const {
    // All direct children are tried before going deeper, so a direct child wins over a grandchild
    // of the same name under an earlier sibling.
    for (auto& child : children_)
        if (child->Name == name) return child.get();
    if (!ownChildrenOnly)
        for (auto& child : children_)
            if (auto* found = child->FindChild(name, false)) return found;
    return nullptr;
}

void TGLBaseSceneObject::MoveTo(int newIndex) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const int from = Index();
    newIndex = std::clamp(newIndex, 0, static_cast<int>(siblings.size()) - 1);
    if (from < 0 || from == newIndex) return;
    // The new index counts after the removal: in A B C D, moving B to 2 leaves A C D and then
    // gives A C B D. Ownership is moved out first because erase would otherwise destroy the
    // object.
    auto self = std::move(siblings[static_cast<std::size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + newIndex, std::move(self));
}

void TGLBaseSceneObject::MoveFirst() { MoveTo(0); }
void TGLBaseSceneObject::MoveLast() { MoveTo(parent_ ? parent_->Count() - 1 : 0); }
// Up means towards index 0, which DoProgress steps last. MoveTo clamps, so moving past either end
// changes nothing.
void TGLBaseSceneObject::MoveUp() { MoveTo(std::max(0, Index() - 1)); }
void TGLBaseSceneObject::MoveDown() { MoveTo(Index() + 1); }

void TGLBaseSceneObject::NotifyFreeing() {
    freed_ = true;
    for (auto& behaviour : behaviours_) behaviour->OwnerFreeing();
    for (auto& effect : effects_) effect->OwnerFreeing();
    for (auto& child : children_) child->NotifyFreeing();
}

void TGLBaseSceneObject::ClearFreed() {
    freed_ = false;
    for (auto& child : children_) child->ClearFreed();
}

// Callers must have checked that there is a parent. The notice goes out while the object is still
// linked, and the index is looked up afterwards, so it holds for the erase even if a notified
// behaviour reordered the siblings.
std::unique_ptr<TGLBaseSceneObject> TGLBaseSceneObject::Detach() {
    NotifyFreeing();
    const int index = Index();
    auto& siblings = parent_->children_;
    std::unique_ptr<TGLBaseSceneObject> self = std::move(siblings[static_cast<std::size_t>(index)]);
    siblings.erase(siblings.begin() + index);
    parent_ = nullptr;
    return self;
}

void TGLBaseSceneObject::Free() {
    if (freed_ || !parent_) return;
    // Looked up before Detach clears parent_; after that the climb would end at this object.
    TGLScene* scene = Scene();
    std::unique_ptr<TGLBaseSceneObject> self = Detach();
    // The token dies now so that references see the object as gone at once.
    lifeToken_.reset();
    if (scene) scene->Bury(std::move(self));
    // Without a scene nobody can be stepping this object: destroy at once.
}

// Ownership passes to the caller, and unlike in Free the life token stays, so references still see
// the object as alive. The freed mark remains until AdoptChild clears it.
std::unique_ptr<TGLBaseSceneObject> TGLBaseSceneObject::TakeOut() {
    if (freed_ || !parent_) return nullptr;
    return Detach();
}

TAffineVector TGLBaseSceneObject::LeftVector() const { return LeftOf(Direction, Up); }

TMatrix TGLBaseSceneObject::LocalMatrix() const { return FrameMatrix(Position, Direction, Up, Scale); }

TMatrix TGLBaseSceneObject::AbsoluteMatrix() const {
    TMatrix m = LocalMatrix();
    for (const TGLBaseSceneObject* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

void TGLBaseSceneObject::KeepStepFrames() {
    keptFrame_ = {Position, Direction, Up, Scale, true};
    KeepOwnStepState();
    for (auto& child : children_) child->KeepStepFrames();
}

TMatrix TGLBaseSceneObject::DrawnLocalMatrix(float blend) const {
    // Written as a negated comparison so that a NaN blend also shows the present frame. An object
    // added since the last KeepStepFrames has no kept frame and is drawn where it is.
    if (!(blend < 1.0f) || !keptFrame_.kept) return LocalMatrix();
    const TKeptFrame& kept = keptFrame_;
    const auto turnedOver = [](const glm::vec3& from, const glm::vec3& to) {
        return glm::dot(SafeNormalize(from, glm::vec3(0)), SafeNormalize(to, glm::vec3(0))) < 0.0f;
    };
    // Past a quarter turn a linear mix fails: halfway from (0, 0, 1) to (0, 0, -1) it is the zero
    // vector. Such a step jumps straight to the new frame.
    if (turnedOver(kept.direction, Direction) || turnedOver(kept.up, Up)) return LocalMatrix();
    const float t = std::max(blend, 0.0f);
    // Directions blend linearly and are normalised by FrameMatrix: within a
    // quarter turn per step that is as good as a rotation for the eye.
    return FrameMatrix(glm::mix(kept.position, Position, t), glm::mix(kept.direction, Direction, t),
                       glm::mix(kept.up, Up, t), glm::mix(kept.scale, Scale, t));
}

TMatrix TGLBaseSceneObject::DrawnAbsoluteMatrix(float blend) const {
    TMatrix m = DrawnLocalMatrix(blend);
    for (const TGLBaseSceneObject* p = parent_; p; p = p->parent_) m = p->DrawnLocalMatrix(blend) * m;
    return m;
}

TAffineVector TGLBaseSceneObject::AbsolutePosition() const { return glm::vec3(AbsoluteMatrix()[3]); }

void TGLBaseSceneObject::SetAbsolutePosition(const TAffineVector& world) {
    if (!parent_) {
        Position = world;
        return;
    }
    // w = 1 lets the parent's translation count, while the direction setters use w = 0 to leave it
    // out. The inverse needs non-zero scales all the way up the chain.
    Position = glm::vec3(glm::inverse(parent_->AbsoluteMatrix()) * glm::vec4(world, 1.0f));
}

TAffineVector TGLBaseSceneObject::AbsoluteDirection() const {
    return SafeNormalize(glm::vec3(AbsoluteMatrix()[2]), glm::vec3(0, 0, 1));
}

TAffineVector TGLBaseSceneObject::AbsoluteUp() const {
    return SafeNormalize(glm::vec3(AbsoluteMatrix()[1]), glm::vec3(0, 1, 0));
}

void TGLBaseSceneObject::SetAbsoluteDirection(const TAffineVector& world) {
    glm::vec3 local = world;
    if (parent_) local = glm::vec3(glm::inverse(parent_->AbsoluteMatrix()) * glm::vec4(world, 0.0f));
    Direction = SafeNormalize(local, Direction);
}

void TGLBaseSceneObject::SetAbsoluteUp(const TAffineVector& world) {
    glm::vec3 local = world;
    if (parent_) local = glm::vec3(glm::inverse(parent_->AbsoluteMatrix()) * glm::vec4(world, 0.0f));
    Up = SafeNormalize(local, Up);
}

TAffineVector TGLBaseSceneObject::AbsoluteToLocal(const TAffineVector& world) const {
    return glm::vec3(glm::inverse(AbsoluteMatrix()) * glm::vec4(world, 1.0f));
}

void TGLBaseSceneObject::SetMatrix(const TMatrix& local) {
    // Indexing a GLM matrix gives columns, whatever these names say. A third column of (0, 0, 2)
    // becomes Direction (0, 0, 1) and Scale.z 2; the left axis is not stored, as LeftOf rebuilds
    // it.
    const glm::vec3 row0(local[0]), row1(local[1]), row2(local[2]);
    Position = glm::vec3(local[3]);
    Scale = glm::vec3(glm::length(row0), glm::length(row1), glm::length(row2));
    Direction = SafeNormalize(row2, glm::vec3(0, 0, 1));
    Up = SafeNormalize(row1, glm::vec3(0, 1, 0));
}

// The axis is in the parent's coordinates, like Direction and Up. Turning both alike keeps the
// angle between them, and normalising stops rounding from building up over many small turns.
void TGLBaseSceneObject::RotateFrame(const TAffineVector& axis, float degrees) {
    const glm::mat4 rotation = glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis);
    Direction = glm::normalize(glm::vec3(rotation * glm::vec4(Direction, 0.0f)));
    Up = glm::normalize(glm::vec3(rotation * glm::vec4(Up, 0.0f)));
}

// With direction (0, 0, 1) and up (0, 1, 0), Pitch(90) points the direction to (0, 1, 0), and
// Turn(90) points it to (-1, 0, 0), away from the left vector.
void TGLBaseSceneObject::Pitch(float degrees) { RotateFrame(LeftVector(), -degrees); }
void TGLBaseSceneObject::Turn(float degrees) { RotateFrame(SafeNormalize(Up, glm::vec3(0, 1, 0)), -degrees); }
void TGLBaseSceneObject::Roll(float degrees) { RotateFrame(SafeNormalize(Direction, glm::vec3(0, 0, 1)), -degrees); }

// Turns by the difference from the angle last set: 30 after 10 pitches by 20. Calling Pitch
// directly does not alter the remembered angle, and since the axis is the present one, the order
// of pitch, turn and roll matters.
void TGLBaseSceneObject::SetPitchAngle(float degrees) {
    Pitch(degrees - pitchAngle_);
    pitchAngle_ = degrees;
}
void TGLBaseSceneObject::SetTurnAngle(float degrees) {
    Turn(degrees - turnAngle_);
    turnAngle_ = degrees;
}
void TGLBaseSceneObject::SetRollAngle(float degrees) {
    Roll(degrees - rollAngle_);
    rollAngle_ = degrees;
}

void TGLBaseSceneObject::DoProgress(const TProgressTimes& times) {
    // Last child first: a child that frees itself only shifts the siblings
    // that were already stepped. The bound is re-checked because a handler
    // may free several siblings.
    for (int i = Count() - 1; i >= 0; --i) {
        // If child 4 of five frees itself and children 2 and 3, two remain: indices 3 and 2 are
        // skipped and the walk goes on at 1.
        if (i >= Count()) continue;
        children_[static_cast<std::size_t>(i)]->DoProgress(times);
    }
    // A child's handler may have freed this object. Its memory is still there, held by the scene
    // until the step ends, but its own step must not run.
    if (freed_) return;
    DoOwnProgress(times);
    for (std::size_t i = 0; i < behaviours_.size() && !freed_; ++i) behaviours_[i]->DoProgress(times);
    for (std::size_t i = 0; i < effects_.size() && !freed_; ++i) effects_[i]->DoProgress(times);
    if (!freed_ && OnProgress) {
        // A copy: the handler may replace itself.
        const TGLProgressEvent handler = OnProgress;
        handler(*this, times.deltaTime, times.newTime);
    }
}

void TGLBaseSceneObject::AssignBaseProperties(const TGLBaseSceneObject& source) {
    Position = source.Position;
    Direction = source.Direction;
    Up = source.Up;
    Scale = source.Scale;
    Visible = source.Visible;
    Tag = source.Tag;
    TagFloat = source.TagFloat;
    ObjectsSorting = source.ObjectsSorting;
    // The angles go with the frame they describe. With a source turned to 40 and our angle left at
    // 0, SetTurnAngle(50) would turn by 50 instead of 10.
    pitchAngle_ = source.pitchAngle_;
    turnAngle_ = source.turnAngle_;
    rollAngle_ = source.rollAngle_;
}

}  // namespace scene
