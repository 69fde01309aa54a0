#pragma once
// TForm1: the main form of the ball game with every component it holds, the
// start-up (FormCreate) and the rules run by the cadencer, the DCE body, the
// collision manager, the timer and the drawing hook.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/core/cadencer.h"
#include "scene/core/material.h"
#include "scene/core/objects.h"
#include "scene/core/scene.h"
#include "scene/core/timers.h"
#include "scene/dce/dce_behaviours.h"
#include "scene/physics/collision_manager.h"
#include "scene/physics/dce_manager.h"
#include "uBrilliantBonuses.h"
#include "uLevelOne.h"
#include "uPlayerNPC.h"
#include "uSkyEarth.h"

namespace scene::viewer {
class TGLSceneViewer;
}

namespace rolvane {

inline constexpr const char* kApplicationTitle = "Приключения Tumbrix";
inline constexpr const char* kFormCaption = "Tumbrix - Scroller";
inline constexpr const char* kDiedText = "Вы погибли";
inline constexpr const char* kLostText = "Вы проиграли";
inline constexpr const char* kWonText = "Вы победили!";

class TForm1 {
public:
    // Makes the components of the form (not yet the game: see FormCreate).
    // programFolder ends with a separator; models and pictures are read below it.
    explicit TForm1(std::string programFolder);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // --- the form ---
    // The form's frame on the desktop; the picture fills its client area.
    int Left = 190;
    int Top = 115;
    int Width = 640;
    int Height = 480;
    int ClientWidth = 632;
    int ClientHeight = 448;
    std::string Caption = kFormCaption;

    // --- components, in the order of the form description ---
    scene::TGLScene GLScene1;
    scene::TGLDummyCube* DCPlayer = nullptr;
    scene::TGLCamera* CamCamera = nullptr;
    scene::TGLLightSource* LSSun = nullptr;
    scene::TGLDummyCube* DCMonster = nullptr;
    scene::TGLDirectOpenGL* GLDirectOpenGL1 = nullptr;
    scene::TGLCadencer GLCadencer1;
    scene::TGLMaterialLibrary MatLib;
    scene::physics::TGLDCEManager GLDCEManager1;
    scene::TTimer Timer1;
    scene::physics::TCollisionManager CollisionManager1;
    // The window that shows the scene; the program attaches it (none in
    // logic tests, where nothing is drawn).
    scene::viewer::TGLSceneViewer* GLSceneViewer1 = nullptr;

    // --- the objects FormCreate makes and the game variables ---
    std::unique_ptr<TPlayerNPC> PlayerNPC;
    std::unique_ptr<TLevelOne> LevelOne;
    std::unique_ptr<TBrilliantBonuses> BrilliantBonuses;
    std::unique_ptr<TSkyEarth> SkyEarth;
    std::int32_t HeroSpeed = 200;
    std::int32_t JumpHeight = 2;
    bool HasPower = false;

    // --- platform hooks ---
    // Shows one message to the player, modally (the program sets a box).
    std::function<void(const std::string& text)> ShowMessageBox;
    // Seed source of the speed gem's places (the clock unless replaying).
    TBrilliantBonuses::SeedSource GemSeedSource = TBrilliantBonuses::ClockSeed;
    // Whether the key typing this character is down (the program asks the
    // viewer's keyboard). Unset: no key is down.
    std::function<bool(char32_t c)> IsCharKeyDown;
    // Whether the key with this Windows virtual-key code is down. Unset: no
    // key is down.
    std::function<bool(int virtualKey)> IsVirtualKeyDown;

    // --- handlers ---
    void FormCreate();  // throws when a model or picture cannot be read
    void FormResize(int newWidth);
    void AddMaterial(const std::string& materialName, const std::string& fileName);
    void GLCadencer1Progress(double deltaTime, double newTime);
    void HandleInput(double deltaTime);
    void UpdateHeroAnimation();
    void CollisionManager1Collision(scene::TGLBaseSceneObject& object1, scene::TGLBaseSceneObject& object2);
    void DCPlayerBehaviours0Collision(scene::TGLBaseSceneObject* objectHit);
    void Timer1Timer();
    void GLDirectOpenGL1Render(const scene::TRenderContextInfo& rci);
    // The rules that read the view (the win marker's test) on the step's own
    // view, as the picture drawn right after the step shows it: the program
    // calls it after every step. Pictures drawn between steps run no rule.
    void ViewStep();

    // --- what the program loop reads ---
    bool Terminated() const { return terminated_; }
    // The keys HandleInput found down in the last step (for traces).
    struct TKeysRead {
        bool Right = false, Left = false, Jump = false, Zoom = false, Escape = false;
    };
    TKeysRead KeysRead() const { return keysRead_; }
    // Texts shown since the last call (for traces).
    std::vector<std::string> TakeShownMessages();
    scene::physics::TGLDCEDynamic& PlayerBody();

private:
    void Show(const std::string& text);
    bool CharKeyDown(char32_t c) const { return IsCharKeyDown && IsCharKeyDown(c); }
    bool VirtualKeyDown(int virtualKey) const { return IsVirtualKeyDown && IsVirtualKeyDown(virtualKey); }

    std::string programFolder_;
    bool terminated_ = false;
    TKeysRead keysRead_;
    bool deathShown_ = false;
    bool winShown_ = false;
    // A monster contact lasts while the DCE keeps reporting it; the message
    // comes once per contact.
    bool monsterContactNow_ = false;
    double lastMonsterContactTime_ = -1.0;
    double currentTime_ = 0.0;
    std::vector<std::string> shown_;
};

// Wires the form's key hooks to the viewer's keyboard (the real one, or the
// scripted one of a replay).
void UseViewerKeyboard(TForm1& form);

// Seconds without a reported touch after which the monster contact is over.
inline constexpr double kMonsterContactGap = 0.25;

// The form's frame around its client area at the design size (640 - 632):
// the form is this much wider than the picture.
inline constexpr int kFormFrameWidth = 8;

}  // namespace rolvane
