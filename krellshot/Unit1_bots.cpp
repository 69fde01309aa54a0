// The map's bots: built like the player, idle until hit, then dying.
#include "Unit1.h"

#include "scene/dce/dce_behaviours.h"

namespace krellshot {

// Child order matters here: botsProgress finds the legs as the body's first child and the torso as
// the legs' first child, and casts both to TGLActor. Anything added ahead of them would break the
// death sequence.
TGLDummyCube& TDataModule1::CreateBot(const std::string& modelName, const std::string& weaponName,
                                      const scene::TAffineVector& position) {
    auto& body = bots->AddNewChild<TGLDummyCube>();
    body.OnProgress = [this](TGLBaseSceneObject& s, double dt, double t) { botsProgress(s, dt, t); };
    body.Position = position;
    scene::physics::TGLDCEDynamic& collider = scene::dce::GetOrCreateDCEDynamic(body);
    collider.SetManager(&GLDCEManager2);
    // The size is read from the player's collider now, so that collider must have its size before
    // a bot is made.
    collider.Size = PlayerCollider().Size;

    auto& legs = body.AddNewChild<TGLActor>();
    legs.Direction = {0, 1, 0};
    legs.Up = {-1, 0, 0};
    legs.MaterialLibrary = &GLMaterialLibrary2;
    legs.Position.y = -6;
    legs.AnimationMode = scene::aamLoop;
    auto& torso = legs.AddNewChild<TGLActor>();
    torso.MaterialLibrary = &GLMaterialLibrary2;
    torso.AnimationMode = scene::aamLoop;
    auto& head = torso.AddNewChild<TGLActor>();
    head.MaterialLibrary = &GLMaterialLibrary2;
    auto& weapon = torso.AddNewChild<TGLActor>();
    weapon.MaterialLibrary = &GLMaterialLibrary2;
    // Bots never fire: their muzzle marker stays hidden.
    weapon.AddNewChild<TGLSprite>().Visible = false;

    LoadPlayerModel(body, nullptr, GLMaterialLibrary2, modelName, weaponName, false);
    return body;
}

void TDataModule1::botsProgress(TGLBaseSceneObject& sender, double, double) {
    // A bot still at 0 and one already at kBotDying both return here, so later steps do not
    // restart the death animation.
    if (sender.Tag != kBotShot) return;
    sender.Tag = kBotDying;
    scene::dce::GetOrCreateDCEDynamic(sender).Active = false;
    auto& legs = dynamic_cast<TGLActor&>(sender.Children(0));
    auto& torso = dynamic_cast<TGLActor&>(legs.Children(0));
    for (TGLActor* part : {&legs, &torso}) {
        part->Interval = 50;
        part->OnEndFrameReached = [this](TGLActor& a) { main_torsoEndFrameReached(a); };
    }
    legs.SwitchToAnimation("BOTH_DEATH1", true);
    torso.SwitchToAnimation("BOTH_DEATH1", true);
}

// Legs and torso each carry this handler and reach their last frame separately. Clearing it first
// makes it run once per part; otherwise the end of BOTH_DEAD1 would call it again.
void TDataModule1::main_torsoEndFrameReached(TGLActor& sender) {
    sender.OnEndFrameReached = nullptr;
    sender.SwitchToAnimation("BOTH_DEAD1", true);
}

}  // namespace krellshot
