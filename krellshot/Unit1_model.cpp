// Loading a character's four MD3 parts and placing them on each other's
// tags every step.
#include "Unit1.h"

namespace krellshot {

namespace {

// The cast is to a reference, so a child of another type throws std::bad_cast, and an index always
// has to name the same part.
TGLActor& ActorChild(TGLBaseSceneObject& parent, int index) { return dynamic_cast<TGLActor&>(parent.Children(index)); }

// The tag's transform at a frame, blended towards the next frame.
TMatrix TagPlacement(const std::vector<scene::TMD3TagList>& tagLists, const TGLActor& actor,
                     const std::string& tagName) {
    // An actor whose Tag is no index into the lists gets this fixed matrix instead of a lookup.
    if (actor.Tag < 0 || actor.Tag >= static_cast<int>(tagLists.size())) return TMatrix(1.0f);
    const scene::TMD3TagList& table = tagLists[static_cast<std::size_t>(actor.Tag)];
    return TDataModule1::InterpolateMatrix(table.GetTransform(tagName, actor.CurrentFrame()),
                                           table.GetTransform(tagName, actor.NextFrameIndex()),
                                           actor.CurrentFrameDelta());
}

}  // namespace

// Blends each of the 16 elements on its own: t = 0 gives a, and an element going from 10 to 20 at
// t = 0.25 becomes 12.5.
TMatrix TDataModule1::InterpolateMatrix(const TMatrix& a, const TMatrix& b, float t) {
    TMatrix result;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) result[row][col] = a[row][col] + (b[row][col] - a[row][col]) * t;
    return result;
}

void TDataModule1::LoadPlayerModel(TGLBaseSceneObject& body, TGLBaseSceneObject* /*lowDetail: never given*/,
                                   scene::TGLMaterialLibrary& library, const std::string& modelName,
                                   const std::string& weaponName, bool withIcons) {
    // The body must come with its tree already built: legs under the body, torso under the legs,
    // head (0) and weapon (1) under the torso, the muzzle sprite under the weapon.
    // main_legsProgress walks the same indexes.
    TGLActor& legs = ActorChild(body, 0);
    TGLActor& torso = ActorChild(legs, 0);
    TGLActor& head = ActorChild(torso, 0);
    TGLActor& weapon = ActorChild(torso, 1);
    auto& muzzle = dynamic_cast<TGLSprite&>(weapon.Children(0));

    const std::string playerFolder = "models\\players\\" + modelName + "\\";
    const std::string weaponFolder = "models\\weapons2\\" + weaponName + "\\";
    const std::string legsFile = playerFolder + "lower.md3";
    const std::string torsoFile = playerFolder + "upper.md3";
    const std::string weaponFile = weaponFolder + weaponName + ".md3";

    // Refers by name to the flash material that is added further down, so the two names have to
    // stay equal.
    muzzle.Material.LibMaterialName = weaponName + "_flash";
    // The legs' progress event places all the other parts too. The handler holds this module's
    // pointer, so the module must outlive its use.
    legs.OnProgress = [this](TGLBaseSceneObject& s, double dt, double t) { main_legsProgress(s, dt, t); };

    legs.LoadFromFile(legsFile);
    torso.LoadFromFile(torsoFile);
    head.LoadFromFile(playerFolder + "head.md3");
    weapon.LoadFromFile(weaponFile);

    const std::string config = playerFolder + "animation.cfg";
    // Animations are loaded before the switches to LEGS_IDLE and TORSO_STAND below, which look
    // them up by name.
    legs.LoadAnimations(config, "BOTH");
    legs.LoadAnimations(config, "LEGS");
    torso.LoadAnimations(config, "BOTH");
    torso.LoadAnimations(config, "TORSO");

    for (TGLActor* part : {&legs, &torso, &head, &weapon}) part->BuildSilhouetteConnectivityData();
    legs.SwitchToAnimation("LEGS_IDLE", false);
    torso.SwitchToAnimation("TORSO_STAND", false);

    legs.LoadSkin(playerFolder + "lower_default.skin");
    torso.LoadSkin(playerFolder + "upper_default.skin");
    head.LoadSkin(playerFolder + "head_default.skin");
    weapon.LoadSkin(weaponFolder + weaponName + "_default.skin");

    // Tag becomes the index of the actor's own list: with TagLists empty, legs, torso and weapon
    // get 0, 1 and 2, and the next model 3, 4 and 5. Removing or reordering entries would break
    // these indexes. The head has no list, as no part hangs on it.
    for (auto [actor, file] : {std::pair{&legs, legsFile}, {&torso, torsoFile}, {&weapon, weaponFile}}) {
        scene::TMD3TagList tags;
        tags.LoadFromFile(file);
        TagLists.push_back(std::move(tags));
        actor->Tag = static_cast<int>(TagLists.size()) - 1;
    }

    scene::TGLLibMaterial& flash =
        library.AddTextureMaterial(weaponName + "_flash", weaponFolder + "f_" + weaponName + ".jpg");
    // Additive blending lets the black parts of the picture vanish, which a JPEG without alpha
    // needs.
    flash.Material.BlendingMode = scene::bmAdditive;
    flash.Tag = kKeepsOwnTextureMode;

    // The icons go to GLMaterialLibrary1 whatever library was passed in, into two fixed entries
    // shared by all calls.
    if (withIcons) {
        GLMaterialLibrary1.LibMaterialByName("icon_actor")
            ->Material.Texture.LoadFromFile(playerFolder + "icon_default.tga");
        GLMaterialLibrary1.LibMaterialByName("icon_gun")->Material.Texture.LoadFromFile(weaponFolder + "icon.jpg");
    }

    for (TGLActor* part : {&legs, &torso, &head, &weapon})
        GLShadowVolume1->AddCaster(*part, 0.0f, scene::effects::scmAlways);
}

// Works down the tree: the torso sits on a tag of the legs, head and weapon on tags of the torso,
// the muzzle on a tag of the weapon. Each lookup uses the frames of the actor that carries the
// tag.
void TDataModule1::main_legsProgress(TGLBaseSceneObject& sender, double, double) {
    auto& legs = dynamic_cast<TGLActor&>(sender);
    TGLActor& torso = ActorChild(legs, 0);
    TGLActor& weapon = ActorChild(torso, 1);
    TGLBaseSceneObject& head = torso.Children(0);
    TGLBaseSceneObject& muzzle = weapon.Children(0);

    torso.SetMatrix(TagPlacement(TagLists, legs, "tag_torso"));
    // Has to follow SetMatrix, which replaces the whole matrix: an earlier turn would be lost, and
    // the angle does not add up from step to step.
    torso.Turn(legs.TagFloat);
    head.SetMatrix(TagPlacement(TagLists, torso, "tag_head"));
    weapon.SetMatrix(TagPlacement(TagLists, torso, "tag_weapon"));
    muzzle.SetMatrix(TagPlacement(TagLists, weapon, "tag_flash"));
}

}  // namespace krellshot
