// The rules of play: the tick, the keys, the hero's animation, gems, the
// monster, the speed gem's timer and the win marker's view test.
#include "fMain.h"
#include "scene/viewer/keyboard.h"
#include "scene/viewer/viewer.h"

namespace rolvane {

using namespace scene;

namespace {
constexpr float kDriveFactor = 500.0f;
constexpr std::int32_t kHeroSpeedCap = 500;
constexpr std::int32_t kSpeedGain = 12;
constexpr float kJumpSpeed = 10.0f;
// Rolling on to this x puts the hero back at the put-back place (its
// depth is kept).
constexpr float kPutBackFromX = 166.0f;
constexpr float kPutBackX = 80.0f;
constexpr float kPutBackY = 20.0f;
constexpr float kDeathY = -40.0f;
constexpr float kZoomDistance = 50.0f;
constexpr float kStandingSpeedSquared = 0.1f;
// Taken gems and the beaten monster move away to this x.
constexpr float kGoneX = 1000.0f;
// The jump gem sends the hero back here.
const glm::vec3 kJumpGemSendsTo(20.0f, 5.0f, 0.0f);
constexpr float kPowerGrowth = 1.5f;
// Beating the monster brings the win marker over the oven and raises the
// jump.
constexpr float kWinMarkerShownX = -5.0f;
constexpr std::int32_t kPoweredJumpHeight = 12;
constexpr float kWinMarkerRadius = 0.5f;
// A marker whose signed distance to a plane of the view is exactly minus its
// radius counts as in view; the planes' single-precision rounding (a few
// millionths of a unit at the level's distances) must not decide that.
constexpr float kViewBoundSlack = 1e-4f;
}  // namespace

void TForm1::GLCadencer1Progress(double deltaTime, double newTime) {
    currentTime_ = newTime;
    HandleInput(deltaTime);
    UpdateHeroAnimation();
    CollisionManager1.CheckCollisions();
    if (DCPlayer->Position.x >= kPutBackFromX) {
        DCPlayer->Position.x = kPutBackX;
        DCPlayer->Position.y = kPutBackY;
        DCPlayer->SnapStepFrame();
    }
    if (DCPlayer->Position.y < kDeathY && !deathShown_) {
        // Falling goes on for ever, so the message comes once and the game
        // ends when the player has closed it.
        deathShown_ = true;
        Show(kDiedText);
        terminated_ = true;
    }
    if (monsterContactNow_ && newTime - lastMonsterContactTime_ > kMonsterContactGap) monsterContactNow_ = false;
    if (GLSceneViewer1) GLSceneViewer1->Invalidate();
}

void TForm1::HandleInput(double deltaTime) {
    glm::vec3 drive(0.0f);
    TGLActor& hero = *PlayerNPC->Hero;
    keysRead_ = {};
    if (CharKeyDown(U'-')) {
        keysRead_.Zoom = true;
        CamCamera->Position.z = kZoomDistance;
    }
    if (CharKeyDown(U'd') || CharKeyDown(U'в')) {
        keysRead_.Right = true;
        drive.x = static_cast<float>(HeroSpeed * deltaTime * kDriveFactor);
        hero.SetPitchAngle(hero.PitchAngle() == -360.0f ? -1.0f : hero.PitchAngle() - 1.0f);
    }
    if (CharKeyDown(U'a') || CharKeyDown(U'ф')) {
        keysRead_.Left = true;
        drive.x = static_cast<float>(-HeroSpeed * deltaTime * kDriveFactor);
        hero.SetPitchAngle(hero.PitchAngle() == 360.0f ? 1.0f : hero.PitchAngle() + 1.0f);
    }
    if (CharKeyDown(U'w') || CharKeyDown(U'ц')) {
        keysRead_.Jump = true;
        PlayerBody().Jump(static_cast<float>(JumpHeight), kJumpSpeed);
    }
    if (VirtualKeyDown(viewer::kVirtualKeyEscape)) {
        keysRead_.Escape = true;
        terminated_ = true;
    }
    PlayerBody().ApplyAccel(drive);
}

void TForm1::UpdateHeroAnimation() {
    const glm::vec3 speed = PlayerBody().Speed();
    const std::string name = glm::dot(speed, speed) < kStandingSpeedSquared ? "no" : "";
    TGLActor& hero = *PlayerNPC->Hero;
    if (hero.CurrentAnimation() != name) hero.SwitchToAnimation(name, false);
}

void TForm1::CollisionManager1Collision(TGLBaseSceneObject& object1, TGLBaseSceneObject& object2) {
    auto isPair = [&](TGLBaseSceneObject* gem) {
        return (&object1 == DCPlayer && &object2 == gem) || (&object2 == DCPlayer && &object1 == gem);
    };
    if (isPair(PlayerNPC->PowerGem)) {
        HasPower = true;
        PlayerNPC->PowerGem->Position.x = kGoneX;
        PlayerNPC->PowerGem->SnapStepFrame();
        PlayerNPC->Hero->Scale *= kPowerGrowth;
    }
    if (isPair(PlayerNPC->JumpGem)) {
        PlayerNPC->JumpGem->Position.x = kGoneX;
        PlayerNPC->JumpGem->SnapStepFrame();
        DCPlayer->Position = kJumpGemSendsTo;
        DCPlayer->SnapStepFrame();
    }
    if (isPair(PlayerNPC->SpeedGem)) {
        BrilliantBonuses->PlaceSpeedGem(*PlayerNPC->SpeedGem);
        if (HeroSpeed < kHeroSpeedCap) HeroSpeed += kSpeedGain;
    }
}

void TForm1::DCPlayerBehaviours0Collision(TGLBaseSceneObject* objectHit) {
    if (objectHit != DCMonster) return;
    if (HasPower) {
        DCMonster->Position.x = kGoneX;
        DCMonster->SnapStepFrame();
        PlayerNPC->WinMarker->Position.x = kWinMarkerShownX;
        PlayerNPC->WinMarker->SnapStepFrame();
        JumpHeight = kPoweredJumpHeight;
        return;
    }
    // The hero keeps pressing against the monster for many steps: one
    // message per contact.
    if (!monsterContactNow_) {
        monsterContactNow_ = true;
        Show(kLostText);
    }
    lastMonsterContactTime_ = currentTime_;
}

void TForm1::Timer1Timer() { BrilliantBonuses->PlaceSpeedGem(*PlayerNPC->SpeedGem); }

void TForm1::ViewStep() {
    if (!GLDirectOpenGL1 || !GLDirectOpenGL1->Visible) return;
    const TRenderContextInfo rci = ViewContext(CamCamera, ClientWidth, ClientHeight);
    GLDirectOpenGL1Render(rci);
}

void TForm1::GLDirectOpenGL1Render(const TRenderContextInfo& rci) {
    if (winShown_) return;
    if (!rci.frustum.SphereInside(PlayerNPC->WinMarker->AbsolutePosition(), kWinMarkerRadius + kViewBoundSlack)) return;
    // The marker stays in view once it is there: one message, then the game
    // is over.
    winShown_ = true;
    Show(kWonText);
    terminated_ = true;
}

}  // namespace rolvane
