// The fire logic, bullets, their collisions and the explosions they leave.
#include "Unit1.h"

#include "scene/dce/dce_behaviours.h"

namespace krellshot {

namespace {

// A squared distance, compared with Distance2 so that no square root is needed: about 316 units. A
// bullet 300 away (90000) flies on, one 320 away (102400) is spent.
constexpr float kBulletRange2 = 100000.0f;

// A bullet with its smoke source and its body, not yet in the scene.
std::unique_ptr<TGLBaseSceneObject> NewBullet() {
    // FireBullet asks for the same effect and collider with the same calls, so making them here
    // moves that work to the moment the bullet is stocked.
    auto bullet = std::make_unique<TGLSprite>();
    bullet->GetOrCreateEffect<scene::effects::TGLSourcePFXEffect>();
    scene::dce::GetOrCreateDCEDynamic(*bullet);
    return bullet;
}

// A kept object (or a new one when none is left) as the parent's last child,
// in the state of a newly made one as far as the caller does not set it.
template <typename T>
T& TakeSpare(std::vector<std::unique_ptr<TGLBaseSceneObject>>& spares, TGLBaseSceneObject& parent,
             std::unique_ptr<TGLBaseSceneObject> (*make)()) {
    std::unique_ptr<TGLBaseSceneObject> object;
    if (spares.empty()) {
        object = make();
    } else {
        object = std::move(spares.back());
        spares.pop_back();
    }
    // The cast is unchecked: T must be the type that make builds and that the spares list holds.
    // The reference is taken before the pointer is moved into the parent, as object is empty after
    // that.
    T& result = static_cast<T&>(*object);
    static const T kNew;
    result.AssignBaseProperties(kNew);
    result.SnapStepFrame();  // drawn where it is put, as a new object is
    parent.AdoptChild(std::move(object));
    return result;
}

std::unique_ptr<TGLBaseSceneObject> NewExplosion() { return std::make_unique<scene::TGLAnimatedSprite>(); }

void PutAway(TGLBaseSceneObject& object, std::vector<std::unique_ptr<TGLBaseSceneObject>>& spares) {
    // Ownership passes from the parent to the spares list. When TakeOut yields nothing, the list
    // stays as it was.
    if (std::unique_ptr<TGLBaseSceneObject> kept = object.TakeOut()) spares.push_back(std::move(kept));
}

float Distance2(const scene::TAffineVector& a, const scene::TAffineVector& b) {
    const scene::TAffineVector d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// A shot is fired just on the step that turns TorsoState to tsAttack. While FireDown stays set,
// the early return holds back further shots until the state has left tsAttack. CheckControls runs
// first, so what it changes in either counts in this same step.
void TDataModule1::GLCadencer1Progress(double deltaTime, double newTime) {
    CheckControls(deltaTime, newTime);
    if (FireDown) {
        if (TorsoState == tsAttack) return;
        TorsoState = tsAttack;
        SwitchAnimationPair(*main_torso, LOD_main_torso, scene::aamLoop, 50, "TORSO_ATTACK", false);
        FireBullet();
    } else if (TorsoState != tsStand) {
        TorsoState = tsStand;
        SwitchAnimationPair(*main_torso, LOD_main_torso, scene::aamLoop, 100, "TORSO_STAND", false);
    }
}

// Fills each list up to its constant, so a second call merely tops it up. The constants are no
// upper limit: when a list runs dry TakeSpare makes another object, which joins the list once it
// is put away.
void TDataModule1::MakeSpareEffects() {
    spareBullets_.reserve(kSpareBullets);
    while (spareBullets_.size() < kSpareBullets) spareBullets_.push_back(NewBullet());
    spareExplosions_.reserve(kSpareExplosions);
    while (spareExplosions_.size() < kSpareExplosions) spareExplosions_.push_back(NewExplosion());
}

void TDataModule1::PutAwayBullet(TGLSprite& bullet) { PutAway(bullet, spareBullets_); }

void TDataModule1::PutAwayExplosion(scene::TGLAnimatedSprite& explosion) { PutAway(explosion, spareExplosions_); }

TGLSprite& TDataModule1::FireBullet() {
    auto& bullet = TakeSpare<TGLSprite>(spareBullets_, *bullets, &NewBullet);
    bullet.Assign(*main_flash);
    // The pose is set in absolute terms because the bullet is a child of `bullets`, not of
    // main_flash's parent.
    bullet.SetAbsolutePosition(main_flash->AbsolutePosition());
    bullet.SetAbsoluteUp(main_flash->AbsoluteUp());
    bullet.SetAbsoluteDirection(main_flash->AbsoluteDirection());
    // Set after Assign, so the bullet shows whatever main_flash's own visibility is.
    bullet.Visible = true;
    bullet.OnProgress = [this](TGLBaseSceneObject& s, double dt, double t) { main_flashProgress(s, dt, t); };
    auto& smoke = bullet.GetOrCreateEffect<scene::effects::TGLSourcePFXEffect>();
    smoke.SetManager(&GLPerlinPFXManager1);
    smoke.ParticleInterval = DefaultSmokeSource->ParticleInterval;
    smoke.VelocityMode = DefaultSmokeSource->VelocityMode;
    smoke.DispersionMode = DefaultSmokeSource->DispersionMode;
    smoke.PositionMode = DefaultSmokeSource->PositionMode;
    smoke.RotationDispersion = DefaultSmokeSource->RotationDispersion;
    smoke.PositionDispersion = DefaultSmokeSource->PositionDispersion;
    smoke.VelocityDispersion = DefaultSmokeSource->VelocityDispersion;
    smoke.DisabledIfOwnerInvisible = true;
    scene::physics::TGLDCEDynamic& collider = scene::dce::GetOrCreateDCEDynamic(bullet);
    // A spare's collider has already flown once, so its old motion must not carry over into this
    // shot.
    collider.ResetMotion();
    collider.BounceFactor = 0;
    collider.SlideOrBounce = scene::physics::csbBounce;
    collider.SetManager(&GLDCEManager2);
    collider.UseGravity = false;
    collider.Friction = 0;
    return bullet;
}

void TDataModule1::main_flashProgress(TGLBaseSceneObject& sender, double deltaTime, double) {
    auto& bullet = dynamic_cast<TGLSprite&>(sender);
    bool outOfRange = false;
    // Leaving the range marks the bullet spent just as a collision does, but outOfRange makes
    // ExplodeBullet put it away without an explosion.
    if (Distance2(bullet.AbsolutePosition(), main_actor->AbsolutePosition()) >= kBulletRange2) {
        bullet.Tag = kBulletSpent;
        outOfRange = true;
    }
    if (bullet.Tag == kBulletSpent) {
        ExplodeBullet(bullet, outOfRange);
        // The bullet is out of the scene by now, so it must not be turned or pushed any more.
        return;
    }
    bullet.Rotation -= static_cast<float>(500.0 * deltaTime);
    scene::dce::GetOrCreateDCEDynamic(bullet).ApplyAccel({2000.0f, 0.0f, 0.0f});
}

void TDataModule1::ExplodeBullet(TGLSprite& bullet, bool outOfRange) {
    // Read before the bullet is put away, while it still has its place in the scene. PutAwayBullet
    // stores the object rather than destroying it, which matters because this runs inside the
    // bullet's own OnProgress.
    const scene::TAffineVector where = bullet.AbsolutePosition();
    PutAwayBullet(bullet);
    if (outOfRange) return;
    auto& explosion = TakeSpare<scene::TGLAnimatedSprite>(spareExplosions_, *explosions, &NewExplosion);
    // A reused explosion may still hold the animation of its last use. Clearing the list makes
    // index 0, chosen below, the one added here and keeps the list from growing.
    explosion.Animations.clear();
    explosion.SetFrameRate(30);
    explosion.MaterialLibrary = &GLMaterialLibrary1;
    scene::TSpriteAnimation animation;
    animation.FrameWidth = 128;
    animation.FrameHeight = 128;
    animation.FrameRate = 30;
    animation.StartFrame = 0;
    animation.EndFrame = 64;
    animation.LibMaterialName = "boom";
    explosion.Animations.push_back(animation);
    explosion.SetFrameRate(30);
    explosion.AnimationMode = scene::samPlayOnce;
    explosion.SetAnimationIndex(0);
    explosion.Scale = {4, 4, 4};
    explosion.SetAbsolutePosition(where);
    explosion.OnFrameChanged = [this](scene::TGLAnimatedSprite& s) { ExplosionFrameChanged(s); };
    explosion.OnEndFrameReached = [this](scene::TGLAnimatedSprite& s) { ExplosionEndFrameReached(s); };
    explosion.Rotation = -90;
}

// Just marks the objects by Tag; a spent bullet is taken out later, in main_flashProgress. The
// pair may come in either order, so both are tested. Two bullets that meet are both spent, and a
// cube is marked shot only when the other object is a bullet.
void TDataModule1::GLDCEManager2Collision(TGLBaseSceneObject& object1, TGLBaseSceneObject& object2) {
    const bool sprite1 = dynamic_cast<TGLSprite*>(&object1) != nullptr;
    const bool sprite2 = dynamic_cast<TGLSprite*>(&object2) != nullptr;
    const bool cube1 = dynamic_cast<TGLDummyCube*>(&object1) != nullptr;
    const bool cube2 = dynamic_cast<TGLDummyCube*>(&object2) != nullptr;
    if (sprite1) object1.Tag = kBulletSpent;
    if (sprite2) object2.Tag = kBulletSpent;
    if (cube1 && sprite2) object1.Tag = kBotShot;
    if (cube2 && sprite1) object2.Tag = kBotShot;
}

void TDataModule1::ExplosionFrameChanged(scene::TGLAnimatedSprite& sender) { sender.Rotation += 1; }

// samNone serves as the mark of a finished explosion. The sprite is left in place here, inside its
// own callback, and explosionsProgress puts it away.
void TDataModule1::ExplosionEndFrameReached(scene::TGLAnimatedSprite& sender) { sender.AnimationMode = scene::samNone; }

void TDataModule1::bulletsProgress(TGLBaseSceneObject&, double deltaTime, double) {
    // The bullets share this manager, so it is turned here; in main_flashProgress the rate would
    // grow with the number of bullets in flight.
    GLPerlinPFXManager1.Rotation += static_cast<float>(50.0 * deltaTime);
}

void TDataModule1::explosionsProgress(TGLBaseSceneObject& sender, double, double) {
    // A child that moves into a freed one's slot waits for the next step.
    for (int i = 0; i < sender.Count(); ++i) {
        auto* explosion = dynamic_cast<scene::TGLAnimatedSprite*>(&sender.Children(i));
        if (explosion && explosion->AnimationMode == scene::samNone) PutAwayExplosion(*explosion);
    }
}

}  // namespace krellshot
