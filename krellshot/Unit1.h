#pragma once
// TDataModule1: the shooter's scene, its components, its game state and
// every game handler. The platform (viewer, keyboard, pointer) is reached
// through TGameHooks, so the game runs and is tested without a display.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config_file.h"
#include "Unit1_controls.h"
#include "scene/core/actor.h"
#include "scene/core/cadencer.h"
#include "scene/core/mesh.h"
#include "scene/core/objects.h"
#include "scene/core/scene.h"
#include "scene/core/timers.h"
#include "scene/dce/scene_object_owner.h"
#include "scene/effects/particle_fx.h"
#include "scene/effects/shadow_volume.h"
#include "scene/physics/dce_dynamic.h"
#include "scene/physics/dce_manager.h"
#include "scene/physics/dce_static.h"

namespace krellshot {

using scene::TGLActor;
using scene::TGLBaseSceneObject;
using scene::TGLDummyCube;
using scene::TGLSprite;
using scene::TMatrix;

// Values of the Tag field, whose meaning depends on the object.
// A material: whether MaterialPass gives it the default material's texture
// mode and options, or it keeps its own texture mode (drawn replacing).
inline constexpr int kTakesDefaultMaterial = 0;
inline constexpr int kKeepsOwnTextureMode = 1;
// A bullet: it hit something or flew out of range; it goes at its next step.
inline constexpr int kBulletSpent = 1;
// A bot's body: a bullet hit it, then its death has begun.
inline constexpr int kBotShot = 1;
inline constexpr int kBotDying = 2;

struct TGameHooks {
    std::function<bool(char32_t)> IsCharKeyDown;       // the key typing this character is down
    std::function<bool(int, int)> SetPointerPosition;  // true when a real pointer was asked to move
    std::function<double()> FramesPerSecond;
    std::function<void()> ResetFrameMeasure;
    std::function<void()> DeactivateViewer;
};

class TDataModule1 {
public:
    TDataModule1();
    ~TDataModule1();
    TDataModule1(const TDataModule1&) = delete;
    TDataModule1& operator=(const TDataModule1&) = delete;

    TGameHooks Hooks;

    // --- components (destroyed in reverse order: bodies before managers) ---
    scene::physics::TGLDCEManager GLDCEManager1;   // the player's body against the map
    scene::physics::TGLDCEManager GLDCEManager2;   // bots and bullets against the map and each other
    scene::TGLMaterialLibrary GLMaterialLibrary1;  // HUD icons (player, gun) and the explosion
    scene::TGLMaterialLibrary GLMaterialLibrary2;  // player and bot models' skins, the muzzle flash
    scene::TGLMaterialLibrary GLMaterialLibrary3;  // the map's lightmaps
    scene::TGLMaterialLibrary GLMaterialLibrary4;  // the map's textures
    scene::TGLWindowsBitmapFont GLWindowsBitmapFont1;
    scene::TGLScene GLScene1;
    scene::TGLCadencer GLCadencer1;
    // After the scene and the cadencer: it unhooks from both when it goes.
    scene::effects::TGLPerlinPFXManager GLPerlinPFXManager1;
    scene::TAsyncTimer AsyncTimer1;  // once a second: the frame-rate text
    scene::TAsyncTimer AsyncTimer3;  // every 100 ms: the lights that shine (and cast shadows) near the player
    bool SceneLighting = true;       // the viewer buffer's lighting switch

    // --- scene objects (design-time tree) ---
    TGLDummyCube* SceneRoot = nullptr;
    scene::TObjectRef<TGLDummyCube> Lights;
    scene::effects::TGLShadowVolume* GLShadowVolume1 = nullptr;
    scene::TGLFreeForm* map = nullptr;
    TGLDummyCube* main_actor = nullptr;
    TGLActor* main_legs = nullptr;
    TGLActor* main_torso = nullptr;
    TGLActor* main_head = nullptr;
    TGLActor* main_gun = nullptr;
    TGLSprite* main_flash = nullptr;
    TGLActor* LOD_main_legs = nullptr;
    TGLActor* LOD_main_torso = nullptr;
    TGLActor* LOD_main_head = nullptr;
    TGLActor* LOD_main_gun = nullptr;
    scene::TObjectRef<scene::TGLLightSource> singlelight;
    TGLDummyCube* cam = nullptr;
    scene::TGLCamera* GLCamera1 = nullptr;
    TGLDummyCube* bots = nullptr;
    TGLDummyCube* bullets = nullptr;
    scene::effects::TGLParticleFXRenderer* GLParticleFXRenderer1 = nullptr;
    TGLDummyCube* explosions = nullptr;
    scene::TGLHUDText* fpscounter = nullptr;
    scene::TGLPlane* defaultmaterial = nullptr;
    // The particle source on `defaultmaterial` whose values every bullet's copies.
    scene::effects::TGLSourcePFXEffect* DefaultSmokeSource = nullptr;
    scene::TGLHUDText* GLHUDText1 = nullptr;
    scene::TGLHUDSprite* GLHUDSprite1 = nullptr;
    scene::TGLHUDSprite* GLHUDSprite2 = nullptr;
    scene::TGLHUDText* GLHUDText2 = nullptr;

    // --- game state ---
    int ShadowsSetting = 1, LightingSetting = 2, QualitySetting = 1;
    TMoveKeys MoveKeys = 0;
    TLegsState LegsState = lgNone;
    TTorsoState TorsoState = tsStand;
    bool FireDown = false;
    TPointerTracker Pointer;
    int CentreX = 400, CentreY = 300;
    float LastPollTime = 0.0f;
    std::vector<scene::TMD3TagList> TagLists;

    int PointerX() const { return Pointer.PointerX(); }
    int PointerY() const { return Pointer.PointerY(); }
    scene::physics::TGLDCEDynamic& PlayerCollider();

    // The options file StartUp reads; empty: "config.ini" in the game folder.
    std::string ConfigFile;

    // --- start-up (steps 2 to 13; the program entry does the rest) ---
    void StartUp(const std::string& gameFolder, int viewerWidth, int viewerHeight);
    void ApplyConfig(const TGameConfig& config);
    void ReadMapEntities(const std::string& mapFile);
    void ApplyLighting();
    void ApplyQuality();
    void MaterialPass();

    // --- models ---
    void LoadPlayerModel(TGLBaseSceneObject& body, TGLBaseSceneObject* lowDetail, scene::TGLMaterialLibrary& library,
                         const std::string& modelName, const std::string& weaponName, bool withIcons);
    void main_legsProgress(TGLBaseSceneObject& sender, double deltaTime, double newTime);
    static TMatrix InterpolateMatrix(const TMatrix& a, const TMatrix& b, float t);

    // --- controls ---
    void GLFullScreenViewer1MouseDown(bool leftButton, int x, int y);
    void GLFullScreenViewer1MouseUp(bool leftButton, int x, int y);
    void GLFullScreenViewer1MouseMove(int x, int y);
    void GLFullScreenViewer1KeyPress(char key);
    void CheckControls(double deltaTime, double newTime);
    static void SwitchAnimationPair(TGLActor& actor, TGLActor* twin, scene::TActorAnimationMode mode, int intervalMs,
                                    const std::string& name, bool smooth);
    void main_actorProgress(TGLBaseSceneObject& sender, double deltaTime, double newTime);
    void main_legsEndFrameReached(TGLActor& sender);

    // --- weapons ---
    void GLCadencer1Progress(double deltaTime, double newTime);
    TGLSprite& FireBullet();
    void main_flashProgress(TGLBaseSceneObject& sender, double deltaTime, double newTime);
    void ExplodeBullet(TGLSprite& bullet, bool outOfRange);
    // A spent bullet or a finished explosion leaves the scene; its object is
    // kept for a later one, so shooting allocates nothing in play. So many
    // are made at start-up: more than the course ever has in flight or
    // burning at once (a busier fight makes more, and keeps them too).
    static constexpr std::size_t kSpareBullets = 8;
    static constexpr std::size_t kSpareExplosions = 8;
    void PutAwayBullet(TGLSprite& bullet);
    void PutAwayExplosion(scene::TGLAnimatedSprite& explosion);
    void GLDCEManager2Collision(TGLBaseSceneObject& object1, TGLBaseSceneObject& object2);
    void ExplosionFrameChanged(scene::TGLAnimatedSprite& sender);
    void ExplosionEndFrameReached(scene::TGLAnimatedSprite& sender);
    void bulletsProgress(TGLBaseSceneObject& sender, double deltaTime, double newTime);
    void explosionsProgress(TGLBaseSceneObject& sender, double deltaTime, double newTime);

    // --- bots ---
    TGLDummyCube& CreateBot(const std::string& modelName, const std::string& weaponName,
                            const scene::TAffineVector& position);
    void botsProgress(TGLBaseSceneObject& sender, double deltaTime, double newTime);
    void main_torsoEndFrameReached(TGLActor& sender);

    // --- timers and viewer ---
    void AsyncTimer1Timer();
    void AsyncTimer3Timer();
    void GLFullScreenViewer1CloseQuery(bool& canClose);

private:
    void BuildScene();
    void AddLight(const scene::TAffineVector& position, float linearAttenuation);
    void MakeSpareEffects();

    // Bullets and explosions out of the scene, ready for the next shot.
    std::vector<std::unique_ptr<TGLBaseSceneObject>> spareBullets_;
    std::vector<std::unique_ptr<TGLBaseSceneObject>> spareExplosions_;

    // The map's second collider (manager 2); the first is its behaviour.
    std::unique_ptr<scene::dce::SceneObjectOwner> mapOwner2_;
    std::unique_ptr<scene::physics::TGLDCEStatic> mapCollider2_;
};

}  // namespace krellshot
