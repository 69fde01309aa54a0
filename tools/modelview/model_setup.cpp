/*
 * Loads a model into the scene under one root object and measures it. A folder becomes legs, torso
 * and head, each a child of the one before; an .md3 file becomes a single actor, and anything else
 * a free form. After the optional texture the bounds are taken over the whole object tree, which
 * the caller uses to frame the camera. Later calls start animations and keep the player parts
 * joined at their tags.
 */
#include "model_setup.h"

#include <filesystem>
#include <stdexcept>

#include <glm/common.hpp>

#include "common/text_case.h"
#include "scene/core/paths.h"

using namespace scene;

namespace {

// Vertices are taken to world space first, so the offsets of joined parts count. The flag first is
// shared between calls: the first vertex of all sets both corners, because starting from zero
// would wrongly include the origin.
void GrowBounds(ShownModel& model, const TGLBaseMesh& mesh, bool& first) {
    const TMatrix world = mesh.AbsoluteMatrix();
    for (const auto& object : mesh.MeshObjects)
        for (const auto& v : object->Vertices) {
            const glm::vec3 p(world * glm::vec4(v, 1.0f));
            model.boundsMin = first ? p : glm::min(model.boundsMin, p);
            model.boundsMax = first ? p : glm::max(model.boundsMax, p);
            first = false;
        }
}

// Blends element by element: t = 0 gives a, t = 1 gives b and t = 0.25 a quarter of the way. This
// suits the small changes between neighbouring frames, as the result is not made a pure rotation
// again.
TMatrix Interpolate(const TMatrix& a, const TMatrix& b, float t) { return a + (b - a) * t; }

// Uses the parent's current and next frame with its fraction between them, so the child follows
// the parent's motion instead of jumping from frame to frame. The matrix is relative to the
// parent, which the child must be attached to.
void PlaceAt(TGLActor& child, const TMD3TagList& tags, const char* tag, const TGLActor& parent) {
    child.SetMatrix(Interpolate(tags.GetTransform(tag, parent.CurrentFrame()),
                                tags.GetTransform(tag, parent.NextFrameIndex()), parent.CurrentFrameDelta()));
}

void LoadPlayer(TGLScene& scene, const std::string& folder, ShownModel& model) {
    model.isPlayer = true;
    auto& legs = model.root->AddNewChild<TGLActor>();
    auto& torso = legs.AddNewChild<TGLActor>();
    auto& head = torso.AddNewChild<TGLActor>();
    const std::string cfg = folder + "animation.cfg";
    struct Part {
        TGLActor* actor;
        const char* file;
        const char* prefix;
    };
    // The order legs, torso, head is the order in model.actors, and AttachPlayerParts picks the
    // parts by these indices.
    for (const Part& part : {Part{&legs, "lower", "LEGS"}, Part{&torso, "upper", "TORSO"}, Part{&head, "head", ""}}) {
        part.actor->MaterialLibrary = &model.library;
        part.actor->AnimationMode = aamLoop;
        part.actor->LoadFromFile(folder + part.file + ".md3");
        // The head has an empty prefix and so gets no animations. Legs and torso each take the
        // shared BOTH entries and those of their own prefix.
        if (*part.prefix && FileExists(cfg)) {
            part.actor->LoadAnimations(cfg, "BOTH");
            part.actor->LoadAnimations(cfg, part.prefix);
        }
        part.actor->LoadSkin(folder + part.file + "_default.skin");
        model.actors.push_back(part.actor);
    }
    // Overrides the loop mode set for all three parts above.
    head.AnimationMode = aamNone;
    // The tag tables are read from the same files as the meshes: the lower one supplies the joint
    // for the torso, the upper one that for the head.
    model.lowerTags.LoadFromFile(folder + "lower.md3");
    model.upperTags.LoadFromFile(folder + "upper.md3");
    // The games stand the legs up this way: tag axes are forward, left, up.
    legs.Direction = {0, 1, 0};
    legs.Up = {1, 0, 0};
    legs.SwitchToAnimation("LEGS_IDLE");
    torso.SwitchToAnimation("TORSO_STAND");
    (void)scene;
}

}  // namespace

void LoadShownModel(TGLScene& scene, const std::string& path, const std::string& texture, ShownModel& model) {
    model.root = &scene.Objects().AddNewChild<TGLDummyCube>();
    const std::string native = NativePath(path);
    model.library.TexturePaths = FileFolder(native);
    std::error_code error;
    // With an error code this does not throw: a path that cannot be examined counts as no folder
    // and goes on to the file branches, where loading deals with it.
    if (std::filesystem::is_directory(native, error)) {
        std::string folder = native;
        // File names are appended directly to the folder, so it must end in a slash.
        if (folder.back() != '/') folder += '/';
        LoadPlayer(scene, folder, model);
        // The parts must be joined before the bounds are measured below, or torso and head would
        // be counted in the wrong place.
        AttachPlayerParts(model);
    } else if (FileExtension(native) == "md3") {
        auto& actor = model.root->AddNewChild<TGLActor>();
        actor.MaterialLibrary = &model.library;
        actor.AnimationMode = aamLoop;
        actor.LoadFromFile(native);
        // Cuts the four characters of ".md3", so "a/lower.md3" leads to "a/lower_default.skin".
        const std::string base = native.substr(0, native.size() - 4);
        actor.LoadSkin(base + "_default.skin");
        const std::string cfg = FileFolder(native) + "animation.cfg";
        if (FileExists(cfg)) {
            const std::string stem = std::filesystem::path(native).stem().string();
            actor.LoadAnimations(cfg, "BOTH");
            // A single part of a player model gets only the animations meant for it, chosen by its
            // file name.
            if (stem == "lower") actor.LoadAnimations(cfg, "LEGS");
            if (stem == "upper") actor.LoadAnimations(cfg, "TORSO");
        }
        model.actors.push_back(&actor);
    } else {
        // No actor is recorded here, so StartAnimation returns false for such models.
        auto& form = model.root->AddNewChild<TGLFreeForm>();
        form.MaterialLibrary = &model.library;
        form.LightmapLibrary = &model.library;  // a map's lightmaps, when it has any
        form.LoadFromFile(native);
    }
    if (!texture.empty()) {
        TGLLibMaterial& material = model.library.AddTextureMaterial("modelview_texture", texture);
        material.Material.FrontProperties.Diffuse = {1, 1, 1, 1};
        for (int i = 0; i < model.root->Count(); ++i)
            if (auto* mesh = dynamic_cast<TGLBaseMesh*>(&model.root->Children(i))) {
                mesh->Material.MaterialLibrary = &model.library;
                mesh->Material.LibMaterialName = material.Name;
            }
    }
    bool first = true;
    // Visits the whole tree with an explicit stack, because torso and head lie deeper than the
    // root's direct children.
    std::vector<TGLBaseSceneObject*> stack{model.root};
    while (!stack.empty()) {
        TGLBaseSceneObject* object = stack.back();
        stack.pop_back();
        if (auto* mesh = dynamic_cast<TGLBaseMesh*>(object)) GrowBounds(model, *mesh, first);
        for (int i = 0; i < object->Count(); ++i) stack.push_back(&object->Children(i));
    }
    // The flag is still set only if no mesh had a vertex, and then there are no bounds to frame.
    if (first) throw std::runtime_error("\"" + path + "\" holds no vertices");
}

bool StartAnimation(ShownModel& model, const std::string& name) {
    bool found = false;
    for (TGLActor* actor : model.actors) {
        actor->SwitchToAnimation(name, false);
        // Success is judged by the animation the actor reports after the switch, without regard to
        // case. One matching actor is enough, as a LEGS name is not loaded for the torso.
        if (common::EqualsIgnoreCase(actor->CurrentAnimation(), name)) {
            found = true;
            actor->AnimationMode = aamLoop;
        }
    }
    return found;
}

void AttachPlayerParts(ShownModel& model) {
    // Makes the call harmless for single files, so callers need not check the kind of model.
    if (!model.isPlayer || model.actors.size() < 3) return;
    TGLActor& legs = *model.actors[0];
    TGLActor& torso = *model.actors[1];
    TGLActor& head = *model.actors[2];
    // The torso follows the frames of the legs and the head those of the torso, since each tag
    // belongs to the parent's mesh.
    PlaceAt(torso, model.lowerTags, "tag_torso", legs);
    PlaceAt(head, model.upperTags, "tag_head", torso);
}
