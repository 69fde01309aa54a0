// The form's components and its start-up.
#include "fMain.h"

#include <utility>

#include "scene/dce/collision_behaviour.h"
#include "scene/viewer/keyboard.h"

namespace rolvane {

using namespace scene;

// The handlers set here capture this, so the form must stay where it is. They also use PlayerNPC
// and BrilliantBonuses, which are null until FormCreate has run, so neither the cadencer nor the
// timer may fire before that.
TForm1::TForm1(std::string programFolder) : programFolder_(std::move(programFolder)) {
    DCPlayer = &GLScene1.Objects().AddNewChild<TGLDummyCube>();
    DCPlayer->Position = {0.0f, 5.0f, 0.0f};
    // The gem pick-up tests this cube: a gem is taken when its position lies
    // within 0.5 of the ball's centre on every axis.
    DCPlayer->CubeSize = 1.0f;

    // As a child of DCPlayer the camera is placed relative to the ball and travels with it, 15
    // units off along z. HandleInput zooms out by changing that z alone.
    CamCamera = &DCPlayer->AddNewChild<TGLCamera>();
    CamCamera->Position = {0.0f, 0.0f, 15.0f};
    CamCamera->TargetObject = DCPlayer;
    CamCamera->DepthOfView = 150.0f;
    CamCamera->FocalLength = 60.0f;

    // Hung on the camera, the light moves with the view. A cut-off of 180 degrees means it shines
    // all round rather than in a cone.
    LSSun = &CamCamera->AddNewChild<TGLLightSource>();
    LSSun->ConstAttenuation = 1.0f;
    LSSun->SpotCutOff = 180.0f;

    DCMonster = &GLScene1.Objects().AddNewChild<TGLDummyCube>();
    DCMonster->Position = {140.0f, 15.0f, 0.0f};
    DCMonster->Scale = glm::vec3(2.0f);
    DCMonster->CubeSize = 1.0f;

    GLDirectOpenGL1 = &GLScene1.Objects().AddNewChild<TGLDirectOpenGL>();
    GLDirectOpenGL1->UseBuildList = false;
    GLDirectOpenGL1->Blend = false;
    // Its handler reads the view of each step (ViewStep), not of the pictures
    // drawn between steps: drawing never changes play.

    GLCadencer1.Scene = &GLScene1;
    // newTime is the clock by which a monster contact is judged to be over, so it has to come from
    // the cadencer and not from the wall clock.
    GLCadencer1.OnProgress = [this](TGLCadencer&, double deltaTime, double newTime) {
        GLCadencer1Progress(deltaTime, newTime);
    };

    GLDCEManager1.Gravity = -60.0f;
    GLDCEManager1.WorldScale = 1.0f;
    GLDCEManager1.MovimentScale = 1.0f;
    GLDCEManager1.LayerRule = physics::ccsDCEStandard;
    GLDCEManager1.ManualStep = false;

    Timer1.Interval = 10000;
    Timer1.OnTimer = [this](void*) { Timer1Timer(); };

    CollisionManager1.OnCollision =
        dce::MakeCollisionEvent([this](physics::TCollisionManager&, TGLBaseSceneObject& a, TGLBaseSceneObject& b) {
            CollisionManager1Collision(a, b);
        });

    // PlayerBody fetches the body by this same call, so the jumps and accelerations of HandleInput
    // act on what is set up here.
    physics::TGLDCEDynamic& body = dce::GetOrCreateDCEDynamic(*DCPlayer);
    body.SetManager(&GLDCEManager1);
    body.Layer = 0;
    body.Solid = true;
    body.Active = true;
    body.UseGravity = true;
    body.Friction = 1.0f;
    body.BounceFactor = 0.0f;
    body.MaxRecursionDepth = 5;
    body.SlideOrBounce = physics::csbSlide;
    body.Size = glm::vec3(1.0f);

    // The ball is known to two systems: this member reports touches with gems to
    // CollisionManager1, while the DCE body above reports running into the monster.
    physics::TGLBCollision& member = dce::GetOrCreateCollision(*DCPlayer);
    member.SetManager(&CollisionManager1);
    member.BoundingMode = physics::cbmCube;
    member.GroupIndex = 0;

    physics::TGLDCEStatic& monsterBody = dce::GetOrCreateDCEStatic(*DCMonster);
    monsterBody.SetManager(&GLDCEManager1);
    monsterBody.Shape = physics::csEllipsoid;
    monsterBody.Layer = 0;
    monsterBody.Solid = true;
    monsterBody.Active = true;
    monsterBody.Friction = 10.0f;
    monsterBody.BounceFactor = 0.0f;
    monsterBody.Size = glm::vec3(3.0f);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    // programFolder_ already ends with a separator, so the folder name is joined straight on.
    MatLib.TexturePaths = programFolder_ + "Textures\\";
    AddMaterial("TumbrixM", "TumbrixM.jpg");
    AddMaterial("TumbrixW", "TumbrixW.jpg");
    AddMaterial("Monster", "Monster.jpg");
    AddMaterial("Pech", "Pech.jpg");
    AddMaterial("CubTer", "Ter.jpg");
    AddMaterial("BrillSpeed", "Bril01.jpg");
    AddMaterial("BrillJump", "Bril02.jpg");
    AddMaterial("BrillPower", "Bril03.jpg");

    // PlayerNPC comes first because the level and the bonuses are built from its terrain cube and
    // gems. A replay sets GemSeedSource before FormCreate, since it is handed over here.
    PlayerNPC = std::make_unique<TPlayerNPC>(programFolder_, *DCPlayer, *DCMonster, MatLib, GLScene1, GLDCEManager1,
                                             CollisionManager1);
    LevelOne = std::make_unique<TLevelOne>(GLScene1, GLDCEManager1, *PlayerNPC->TerrainCube);
    BrilliantBonuses = std::make_unique<TBrilliantBonuses>(*PlayerNPC->PowerGem, *PlayerNPC->JumpGem,
                                                           *PlayerNPC->SpeedGem, GemSeedSource);
    SkyEarth = std::make_unique<TSkyEarth>(GLCadencer1);

    // The handler gets whatever the ball hits and returns at once unless it is DCMonster, which it
    // only compares by address.
    dce::GetOrCreateDCEDynamicBehaviour(*DCPlayer).SetOnCollision(
        [this](dce::TGLDCEDynamicBehaviour&, TGLBaseSceneObject* hit, const physics::TDCECollision&) {
            DCPlayerBehaviours0Collision(hit);
        });
}

void TForm1::FormResize(int newWidth) {
    Width = newWidth;
    // The focal length grows in step with the form's width: 640 gives 60, 800 gives 75.
    CamCamera->FocalLength = static_cast<float>(newWidth * 60) / 640.0f;
}

void TForm1::AddMaterial(const std::string& materialName, const std::string& fileName) {
    TGLLibMaterial& material = MatLib.AddTextureMaterial(materialName, fileName);
    material.Material.Texture.TextureMode = tmModulate;
}

physics::TGLDCEDynamic& TForm1::PlayerBody() { return dce::GetOrCreateDCEDynamic(*DCPlayer); }

// The exchange leaves shown_ empty, so a text is handed out once.
std::vector<std::string> TForm1::TakeShownMessages() { return std::exchange(shown_, {}); }

void TForm1::Show(const std::string& text) {
    // The text is recorded before the modal box opens, and also when no box is set, so logic tests
    // can still read it.
    shown_.push_back(text);
    if (ShowMessageBox) ShowMessageBox(text);
}

void UseViewerKeyboard(TForm1& form) {
    form.IsCharKeyDown = viewer::IsCharKeyDown;
    form.IsVirtualKeyDown = viewer::IsVirtualKeyDown;
}

}  // namespace rolvane
