// The data module's design-time scene and components, and the start-up
// sequence from reading the configuration to the material pass.
#include "Unit1.h"

#include "Unit1_entities.h"
#include "obspEntityText.h"
#include "scene/dce/dce_behaviours.h"

namespace krellshot {

using scene::TAffineVector;

namespace {

template <typename T>
T& AddNamed(TGLBaseSceneObject& parent, const std::string& name) {
    T& child = parent.AddNewChild<T>();
    child.Name = name;
    return child;
}

TGLActor& AddActor(TGLBaseSceneObject& parent, const std::string& name, scene::TActorAnimationMode mode) {
    TGLActor& actor = AddNamed<TGLActor>(parent, name);
    actor.AnimationMode = mode;
    actor.Interval = 100;
    return actor;
}

constexpr std::size_t kSmokeParticleRoom = 1000;

}  // namespace

// Sets up libraries, collision managers and timers before BuildScene, which points scene objects
// and colliders at them. The callbacks capture this, so the module has to stay at one address for
// as long as they can fire.
TDataModule1::TDataModule1() {
    GLMaterialLibrary1.Name = "GLMaterialLibrary1";
    GLMaterialLibrary1.TexturePaths = "textures\\";
    GLMaterialLibrary2.Name = "GLMaterialLibrary2";
    GLMaterialLibrary3.Name = "GLMaterialLibrary3";
    GLMaterialLibrary4.Name = "GLMaterialLibrary4";
    GLMaterialLibrary4.TexturePaths = "textures";
    // The order matters: the blending modes below address icon_actor and boom by their positions 0
    // and 2.
    for (const char* name : {"icon_actor", "icon_gun", "boom"}) {
        scene::TGLLibMaterial& material = GLMaterialLibrary1.Add(name);
        // With this tag MaterialPass leaves the material's options alone, so moNoLighting set here
        // survives the pass.
        material.Tag = kKeepsOwnTextureMode;
        material.Material.MaterialOptions.moNoLighting = true;
        material.Material.Texture.Disabled = false;
        material.Material.Texture.TextureMode = scene::tmReplace;
    }
    GLMaterialLibrary1.Materials(0).Material.BlendingMode = scene::bmAlphaTest50;
    GLMaterialLibrary1.Materials(2).Material.BlendingMode = scene::bmAdditive;

    for (auto* manager : {&GLDCEManager1, &GLDCEManager2}) {
        manager->Gravity = -200.0f;
        manager->WorldScale = 1.0f;
        manager->MovimentScale = 1.0f;
        manager->LayerRule = scene::physics::ccsDCEStandard;
        manager->ManualStep = false;
    }
    // The adapter hands on just the two objects; the manager and the contact details are dropped.
    GLDCEManager2.OnCollision = scene::dce::MakeDCEManagerEvent(
        [this](scene::physics::TGLDCEManager&, TGLBaseSceneObject& a, TGLBaseSceneObject& b,
               const scene::physics::TDCECollision&) { GLDCEManager2Collision(a, b); });

    GLScene1.VisibilityCulling = scene::TGLVisibilityCulling::vcObjectBased;
    GLCadencer1.Scene = &GLScene1;
    // Keeps frame progress off while the scene is still being put together.
    GLCadencer1.Enabled = false;
    GLCadencer1.OnProgress = [this](scene::TGLCadencer&, double dt, double t) { GLCadencer1Progress(dt, t); };
    AsyncTimer1.SetInterval(1000);
    AsyncTimer1.OnTimer = [this](void*) { AsyncTimer1Timer(); };
    AsyncTimer3.SetInterval(100);
    AsyncTimer3.OnTimer = [this](void*) { AsyncTimer3Timer(); };
    BuildScene();
}

// The timers stop first because their handlers call into this object. The second map collider is
// then detached, so GLDCEManager2 is not left with a collider that is being destroyed, whatever
// the order of the members.
TDataModule1::~TDataModule1() {
    AsyncTimer1.SetEnabled(false);
    AsyncTimer3.SetEnabled(false);
    if (mapCollider2_) mapCollider2_->SetManager(nullptr);
}

// Creates the object tree and wires it to the libraries, handlers and collision managers. The map
// has no mesh yet and the actors have no models: StartUp loads those into the objects made here.
void TDataModule1::BuildScene() {
    TGLBaseSceneObject& root = GLScene1.Objects();
    SceneRoot = &AddNamed<TGLDummyCube>(root, "Scene");
    Lights = &AddNamed<TGLDummyCube>(*SceneRoot, "Lights");
    GLShadowVolume1 = &AddNamed<scene::effects::TGLShadowVolume>(*SceneRoot, "GLShadowVolume1");
    GLShadowVolume1->Active = false;
    GLShadowVolume1->Capping = scene::effects::svcNever;
    GLShadowVolume1->Options.svoScissorClips = true;
    GLShadowVolume1->Options.svoWorldScissorClip = true;
    GLShadowVolume1->Mode = scene::effects::svmDarkening;
    // ApplyLighting addresses slot 0 by index, so at least one slot must exist before it runs.
    GLShadowVolume1->AddLight();
    GLShadowVolume1->AddLight();

    map = &AddNamed<scene::TGLFreeForm>(*GLShadowVolume1, "map");
    map->Direction = {0, 1, 0};
    map->Up = {1, 0, 0};
    map->MaterialLibrary = &GLMaterialLibrary4;
    // Has to be set before the map is loaded, as the reader produces lightmap coordinates and
    // materials only for an owner with a lightmap library. ApplyLighting may take it away again
    // afterwards.
    map->LightmapLibrary = &GLMaterialLibrary3;

    main_actor = &AddNamed<TGLDummyCube>(*SceneRoot, "main_actor");
    main_actor->OnProgress = [this](TGLBaseSceneObject& s, double dt, double t) { main_actorProgress(s, dt, t); };
    main_legs = &AddActor(*main_actor, "main_legs", scene::aamLoop);
    // The legs use the same Direction and Up as the map. Torso, head and gun hang below them in
    // the tree and so follow this orientation.
    main_legs->Direction = {0, 1, 0};
    main_legs->Position = {0, -6, 0};
    main_legs->Up = {1, 0, 0};
    main_legs->OnEndFrameReached = [this](TGLActor& a) { main_legsEndFrameReached(a); };
    main_torso = &AddActor(*main_legs, "main_torso", scene::aamLoop);
    main_head = &AddActor(*main_torso, "main_head", scene::aamNone);
    main_gun = &AddActor(*main_torso, "main_gun", scene::aamLoop);
    // The four visible parts share the library that StartUp passes to LoadPlayerModel.
    for (TGLActor* part : {main_legs, main_torso, main_head, main_gun}) part->MaterialLibrary = &GLMaterialLibrary2;
    main_flash = &AddNamed<TGLSprite>(*main_gun, "main_flash");
    main_flash->Width = 30;
    main_flash->Height = 30;
    main_flash->Material.BlendingMode = scene::bmAdditive;
    main_flash->Material.MaterialLibrary = &GLMaterialLibrary2;
    main_flash->Visible = false;
    // An additive sprite that wrote depth would hide things drawn behind it later.
    main_flash->NoZWrite = true;

    // A second figure with the same part hierarchy and placement as the main one. It starts hidden
    // and its parts do without mesh materials.
    LOD_main_legs = &AddActor(*main_actor, "LOD_main_legs", scene::aamLoop);
    LOD_main_legs->Direction = {0, 1, 0};
    LOD_main_legs->Position = {0, -6, 0};
    LOD_main_legs->Up = {1, 0, 0};
    LOD_main_legs->Visible = false;
    LOD_main_torso = &AddActor(*LOD_main_legs, "LOD_main_torso", scene::aamLoop);
    LOD_main_head = &AddActor(*LOD_main_torso, "LOD_main_head", scene::aamNone);
    LOD_main_gun = &AddActor(*LOD_main_torso, "LOD_main_gun", scene::aamLoop);
    for (TGLActor* part : {LOD_main_legs, LOD_main_torso, LOD_main_head, LOD_main_gun}) part->UseMeshMaterials = false;

    auto& light = AddNamed<scene::TGLLightSource>(*main_actor, "singlelight");
    light.LightStyle = scene::lsOmni;
    light.Position = {-1000, 1000, 1000};
    light.ConstAttenuation = 1;
    light.SpotCutOff = 180;
    // Starts dark; ApplyLighting decides whether this light shines, is freed or feeds the shadow
    // volume. As a child of main_actor it moves with the player.
    light.Shining = false;
    singlelight = &light;

    cam = &AddNamed<TGLDummyCube>(*main_actor, "cam");
    cam->Direction = {-1, 0, 0};
    cam->Position = {-200, 50, 120};
    // The camera sits one unit from cam and targets it, so moving or turning cam carries the view
    // along.
    GLCamera1 = &AddNamed<scene::TGLCamera>(*cam, "GLCamera1");
    GLCamera1->Position = {0, 0, 1};
    GLCamera1->TargetObject = cam;
    GLCamera1->DepthOfView = 1000;
    GLCamera1->FocalLength = 65;
    GLCamera1->CameraStyle = scene::csInfinitePerspective;

    bots = &AddNamed<TGLDummyCube>(*SceneRoot, "bots");
    bots->OnProgress = [this](TGLBaseSceneObject& s, double dt, double t) { botsProgress(s, dt, t); };
    bullets = &AddNamed<TGLDummyCube>(*SceneRoot, "bullets");
    bullets->OnProgress = [this](TGLBaseSceneObject& s, double dt, double t) { bulletsProgress(s, dt, t); };
    GLParticleFXRenderer1 = &AddNamed<scene::effects::TGLParticleFXRenderer>(*SceneRoot, "GLParticleFXRenderer1");
    explosions = &AddNamed<TGLDummyCube>(*SceneRoot, "explosions");
    explosions->ObjectsSorting = scene::TGLObjectsSorting::osRenderNearestFirst;
    explosions->OnProgress = [this](TGLBaseSceneObject& s, double dt, double t) { explosionsProgress(s, dt, t); };
    MakeSpareEffects();

    fpscounter = &AddNamed<scene::TGLHUDText>(root, "fpscounter");
    fpscounter->BitmapFont = &GLWindowsBitmapFont1;
    // This hidden plane is a template: ApplyQuality edits its material and MaterialPass copies the
    // settings into the four libraries.
    defaultmaterial = &AddNamed<scene::TGLPlane>(root, "defaultmaterial");
    defaultmaterial->Visible = false;
    {
        scene::TGLMaterial& m = defaultmaterial->Material;
        m.Texture.TextureMode = scene::tmModulate;
        m.Texture.TextureFormat = scene::tfRGBA16;
        m.Texture.Compression = scene::tcHighSpeed;
        m.FaceCulling = scene::fcCull;
    }
    DefaultSmokeSource = &defaultmaterial->GetOrCreateEffect<scene::effects::TGLSourcePFXEffect>();
    DefaultSmokeSource->VelocityDispersion = 1;
    DefaultSmokeSource->PositionDispersion = 1;
    DefaultSmokeSource->ParticleInterval = 0.1;
    DefaultSmokeSource->VelocityMode = scene::effects::svmRelative;
    DefaultSmokeSource->DispersionMode = scene::effects::sdmIsotropic;
    DefaultSmokeSource->RotationDispersion = 10;
    // The owner is the hidden plane, so a source tied to its owner's visibility would be switched
    // off.
    DefaultSmokeSource->DisabledIfOwnerInvisible = false;
    DefaultSmokeSource->PositionMode = scene::effects::spmRelative;

    GLPerlinPFXManager1.SetCadencer(&GLCadencer1);
    GLPerlinPFXManager1.SetRenderer(GLParticleFXRenderer1);
    GLPerlinPFXManager1.Friction = 10;
    // Like Smoothness below and the smoke source's ParticleInterval, a starting value that
    // ApplyQuality replaces during StartUp.
    GLPerlinPFXManager1.TexMapSize = 9;
    GLPerlinPFXManager1.Smoothness = 2;
    GLPerlinPFXManager1.Brightness = 1;
    GLPerlinPFXManager1.Gamma = 1;
    GLPerlinPFXManager1.NoiseSeed = 78943;
    GLPerlinPFXManager1.NoiseScale = 200;
    GLPerlinPFXManager1.NoiseAmplitude = 10;
    GLPerlinPFXManager1.ParticleSize = 10;
    GLPerlinPFXManager1.ColorInner = {0.984f, 0.882f, 0.733f, 1.0f};
    scene::effects::TPFXLifeColor life;
    life.ColorOuter = {0.812f, 0.753f, 0.58f, 1.0f};
    // With an interval of 0.1 and a life of one second, a source has about ten particles alive, so
    // room for 1000 covers about 100 sources at once. A different interval from ApplyQuality
    // shifts that sum.
    life.LifeTime = 1.0;
    life.SizeScale = 5.0f;
    GLPerlinPFXManager1.LifeColors = {life};
    // Ten a second from each bullet for a second's life: room for far more
    // smoke than the fiercest fight makes, so play never has to grow it.
    GLPerlinPFXManager1.ReserveParticles(kSmokeParticleRoom);
    GLHUDText1 = &AddNamed<scene::TGLHUDText>(root, "GLHUDText1");
    GLHUDText1->Position = {0, 16, 0};
    GLHUDSprite1 = &AddNamed<scene::TGLHUDSprite>(root, "GLHUDSprite1");
    GLHUDSprite1->Position = {40, 40, 0};
    GLHUDSprite1->Material.MaterialLibrary = &GLMaterialLibrary1;
    GLHUDSprite1->Material.LibMaterialName = "icon_actor";
    GLHUDSprite2 = &AddNamed<scene::TGLHUDSprite>(root, "GLHUDSprite2");
    GLHUDSprite2->Position = {40, 560, 0};
    GLHUDSprite2->Material.MaterialLibrary = &GLMaterialLibrary1;
    GLHUDSprite2->Material.LibMaterialName = "icon_gun";
    for (auto* sprite : {GLHUDSprite1, GLHUDSprite2}) {
        sprite->Width = 64;
        sprite->Height = 64;
    }
    GLHUDText2 = &AddNamed<scene::TGLHUDText>(root, "GLHUDText2");
    GLHUDText2->Position = {0, 128, 0};
    for (auto* text : {fpscounter, GLHUDText1, GLHUDText2}) text->BitmapFont = &GLWindowsBitmapFont1;

    // Collision bodies: the map in both managers, the player in the first.
    scene::physics::TGLDCEStatic& mapCollider1 = scene::dce::GetOrCreateDCEStatic(*map);
    // GetOrCreateDCEStatic hands back the map's one attached collider, so the collider for
    // GLDCEManager2 is built by hand with an owner adapter of its own. The adapter is made first
    // because the collider is constructed on it.
    mapOwner2_ = std::make_unique<scene::dce::SceneObjectOwner>(*map);
    mapCollider2_ = std::make_unique<scene::physics::TGLDCEStatic>(*mapOwner2_);
    for (scene::physics::TGLDCEStatic* collider : {&mapCollider1, mapCollider2_.get()}) {
        collider->Shape = scene::physics::csFreeform;
        collider->Friction = 10;
        collider->BounceFactor = 0;
        collider->Active = true;
        collider->Solid = true;
    }
    mapCollider1.SetManager(&GLDCEManager1);
    mapCollider2_->SetManager(&GLDCEManager2);
    scene::physics::TGLDCEDynamic& player = PlayerCollider();
    player.SetManager(&GLDCEManager1);
    player.Size = {20, 30, 20};
    player.Friction = 1;
    player.BounceFactor = 0;
    player.UseGravity = true;
    player.SlideOrBounce = scene::physics::csbSlide;
}

// Creates the collider on the first call, made in BuildScene, and finds the same one afterwards.
scene::physics::TGLDCEDynamic& TDataModule1::PlayerCollider() { return scene::dce::GetOrCreateDCEDynamic(*main_actor); }

// Stores the settings without acting on them; ApplyLighting and ApplyQuality turn them into scene
// changes later in StartUp.
void TDataModule1::ApplyConfig(const TGameConfig& config) {
    ShadowsSetting = config.Shadows;
    LightingSetting = config.Lighting;
    QualitySetting = config.Quality;
}

// Needs the Lights container, which ApplyLighting may free, so lights have to be added before that
// step. They are created switched off.
void TDataModule1::AddLight(const TAffineVector& position, float linearAttenuation) {
    auto& light = Lights->AddNewChild<scene::TGLLightSource>();
    light.Position = position;
    light.LightStyle = scene::lsOmni;
    light.LinearAttenuation = linearAttenuation;
    light.Shining = false;
}

// Creates lights and bots from the map's entity blocks and skips blocks of other classes. Class
// names are compared in lower case, so "Light" and "light" are the same.
void TDataModule1::ReadMapEntities(const std::string& mapFile) {
    scene::TStream stream = scene::TStream::FromFile(mapFile);
    std::string block;
    while (ReadEntityBlock(stream, block)) {
        std::string className = EntityBlockClassName(block);
        // The detour through unsigned char matters: passing a negative char to tolower is
        // undefined.
        for (char& c : className) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Declared inside the loop, so one block's coordinates cannot carry over into the next.
        float a = 0, b = 0, c = 0;
        if (className == "light") {
            float intensity = 0;
            ParseLightEntity(block, a, b, c, intensity);
            // An intensity for which no attenuation comes back yields no light at all.
            if (const auto attenuation = LightLinearAttenuation(intensity)) AddLight(MapToWorld(a, b, c), *attenuation);
        }
        if (className == "bot_pos") {
            std::string model;
            ParseBotEntity(block, a, b, c, model);
            CreateBot(model, "plasma", MapToWorld(a, b, c));
        }
    }
}

// Carries out the plan chosen from the lighting and shadow settings. It works one way: freed
// lights and a dropped lightmap library are not restored by a later call with other settings.
void TDataModule1::ApplyLighting() {
    const TLightingPlan plan = PlanLighting(LightingSetting, ShadowsSetting);
    SceneLighting = plan.sceneLighting;
    if (!plan.useLightmaps) map->LightmapLibrary = nullptr;
    if (!plan.keepMapLights && Lights) Lights->Free();
    if (!plan.keepSingleLight && singlelight) singlelight->Free();
    // Tested again because the line above may just have freed the light.
    if (plan.singleLightShines && singlelight) singlelight->Shining = true;
    switch (plan.shadowLight0) {
        case TShadowLight0::NoLight: GLShadowVolume1->Lights[0].LightSource = nullptr; break;
        case TShadowLight0::SingleLight: GLShadowVolume1->Lights[0].LightSource = singlelight.get(); break;
        case TShadowLight0::Unchanged: break;
    }
    GLShadowVolume1->Active = plan.shadowVolumeActive;
    // Comes last, after this method's final use of the lights that the Free calls above may have
    // discarded.
    GLScene1.EmptyGraveyard();
}

// Changes just the templates and the smoke manager. Library materials see the new texture settings
// when MaterialPass copies them, so this must run first.
void TDataModule1::ApplyQuality() {
    const TQualityPlan plan = PlanQuality(QualitySetting);
    DefaultSmokeSource->ParticleInterval = plan.particleInterval;
    GLPerlinPFXManager1.Smoothness = plan.smoothness;
    // A plan value other than 4 falls back to one sprite per texture.
    GLPerlinPFXManager1.SpritesPerTexture =
        plan.spritesPerTexture == 4 ? scene::effects::sptFour : scene::effects::sptOne;
    GLPerlinPFXManager1.TexMapSize = plan.textureMapSize;
    scene::TGLTexture& texture = defaultmaterial->Material.Texture;
    texture.Compression = plan.highTextureQuality ? scene::tcNone : scene::tcHighSpeed;
    texture.FilteringQuality = plan.highTextureQuality ? scene::tfAnisotropic : scene::tfIsotropic;
    texture.MinFilter = plan.highTextureQuality ? scene::miLinearMipmapLinear : scene::miLinearMipmapNearest;
    texture.TextureFormat = plan.highTextureQuality ? scene::tfRGBA : scene::tfRGBA16;
}

// Reaches only materials present at the time of the call, so models, map and pictures must be
// loaded before it. Blending modes are not copied, which preserves the alpha test and additive
// modes set in the constructor.
void TDataModule1::MaterialPass() {
    const scene::TGLMaterial& source = defaultmaterial->Material;
    scene::TGLMaterialLibrary* libraries[] = {&GLMaterialLibrary1, &GLMaterialLibrary2, &GLMaterialLibrary3,
                                              &GLMaterialLibrary4};
    for (int i = 1; i <= 4; ++i) {
        scene::TGLMaterialLibrary& library = *libraries[i - 1];
        for (int m = 0; m < library.Count(); ++m) {
            scene::TGLLibMaterial& material = library.Materials(m);
            // Libraries 3 and 4 hold the map's lightmaps and textures. Tagging them here, before
            // the tag is read below, gives them tmReplace and lets them keep their own material
            // options.
            if (i >= 3) material.Tag = kKeepsOwnTextureMode;
            scene::TGLTexture& texture = material.Material.Texture;
            texture.Compression = source.Texture.Compression;
            texture.FilteringQuality = source.Texture.FilteringQuality;
            texture.ImageBrightness = source.Texture.ImageBrightness;
            texture.ImageGamma = source.Texture.ImageGamma;
            texture.ImageAlpha = source.Texture.ImageAlpha;
            texture.MagFilter = source.Texture.MagFilter;
            texture.MinFilter = source.Texture.MinFilter;
            texture.TextureFormat = source.Texture.TextureFormat;
            // A material tagged kTakesDefaultMaterial gets the template's mode, tmModulate as set
            // in BuildScene; one with another tag gets tmReplace.
            texture.TextureMode = material.Tag != kTakesDefaultMaterial ? scene::tmReplace : source.Texture.TextureMode;
            material.Material.FrontProperties = source.FrontProperties;
            material.Material.FaceCulling = source.FaceCulling;
            if (material.Tag == kTakesDefaultMaterial) material.Material.MaterialOptions = source.MaterialOptions;
        }
    }
}

// The order is binding: settings first, then models, entities, pictures and map, then lighting,
// quality and the material pass over what was loaded. The map files are named relative to the
// current directory, not to gameFolder.
void TDataModule1::StartUp(const std::string& gameFolder, int viewerWidth, int viewerHeight) {
    // The folder is joined as plain text, so it must end with a separator: "game" would give
    // "gameconfig.ini".
    ApplyConfig(ReadConfigFile(ConfigFile.empty() ? gameFolder + "config.ini" : ConfigFile));
    LegsState = lgNone;
    MoveKeys = 0;
    TorsoState = tsStand;
    LoadPlayerModel(*main_actor, nullptr, GLMaterialLibrary2, "razor", "rocketl", true);
    // Runs before ApplyLighting, which may free the container these lights go into, and before
    // MaterialPass, so that it covers materials loaded for the bots.
    ReadMapEntities("maps\\newmap.obsp");
    GLMaterialLibrary1.LibMaterialByName("boom")->Material.Texture.LoadFromFile("textures\\boom.jpg");
    map->LoadFromFile("maps\\newmap.obsp");
    map->BuildOctree(3);
    scene::physics::TGLDCEStatic& mapCollider1 = scene::dce::GetOrCreateDCEStatic(*map);
    // Both colliders take their shape from the map's mesh, so this has to follow LoadFromFile;
    // loading another map would require repeating it for each.
    scene::dce::SetFreeformFromMesh(mapCollider1, *map, 3);
    scene::dce::SetFreeformFromMesh(*mapCollider2_, *map, 3);
    // Follows the load because it may clear the map's lightmap library, which the reader consults
    // while loading.
    ApplyLighting();
    ApplyQuality();
    MaterialPass();
    map->BuildSilhouetteConnectivityData();
    CentreX = viewerWidth / 2;
    CentreY = viewerHeight / 2;
    Pointer.Reset(CentreY);
    // The hook is optional. Without it the real pointer stays where it is, yet Pointer is still
    // told the centre.
    if (Hooks.SetPointerPosition) Hooks.SetPointerPosition(CentreX, CentreY);
    Pointer.Moved(CentreX, CentreY);
}

}  // namespace krellshot
