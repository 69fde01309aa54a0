#pragma once
// The text description of a model: joints, primitive parts per joint,
// surfaces (one texture each), output files, tags, poses and animations.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "common/source_error.h"
#include "modelkit/vec3.h"

namespace modelgen {

using modelkit::Vec3;

struct JointDef {
    std::string name;
    std::string parent;  // empty for the skeleton's root
    Vec3 offset;         // rest position in the parent's frame
};

struct SurfaceDef {
    std::string name;
    std::string file;              // output file the surface belongs to
    std::string texture;           // picture path written to skins and 3DS materials
    std::string shader;            // MD3 shader name / 3DS material name
    Vec3 color{0.7f, 0.7f, 0.7f};  // preview colour
};

enum class PrimitiveKind { Box, Cylinder, Sphere, Capsule, Gem };
enum class UvMode { Wrap, Faces };

struct PartDef {
    PrimitiveKind kind = PrimitiveKind::Box;
    std::string joint;
    std::string surface;
    Vec3 center;
    Vec3 size{1, 1, 1};  // box edges; sphere radii
    Vec3 rotate;         // degrees, applied before moving to the centre
    char axis = 'z';     // cylinders and capsules
    float radius = 1, radius2 = -1, length = 1;
    float taper = 1;                                      // box top face scale
    float crown = 0.35f, table = 0.55f, pavilion = 0.9f;  // gem proportions
    int segments = 12, rings = 8;
    std::array<float, 4> uv{0, 0, 1, 1};
    UvMode uvMode = UvMode::Wrap;
    int line = 0;
};

struct TagDef {
    std::string name, file, joint;
    Vec3 offset, rotate;
};

struct FileDef {
    std::string name, path;
    std::string root;                   // joint whose frame is the file's origin; empty = skeleton origin
    std::vector<std::string> prefixes;  // animation prefixes whose frames the file holds; empty = one rest frame
    bool allAnimations = false;
};

struct JointPose {
    Vec3 rotate, move;
};

struct PoseDef {
    std::string name;
    std::map<std::string, JointPose> joints;
};

struct AnimDef {
    std::string name;
    int frames = 1;
    bool loop = false;
    bool linear = false;
    int fps = 15;
    std::vector<std::string> keys;
};

struct SkinDef {
    std::string path, file;
};

struct Description {
    std::string name;
    std::string format = "md3";  // md3 | 3ds
    std::vector<JointDef> joints;
    std::vector<SurfaceDef> surfaces;
    std::vector<PartDef> parts;
    std::vector<TagDef> tags;
    std::vector<FileDef> files;
    std::vector<PoseDef> poses;
    std::vector<AnimDef> anims;
    std::vector<SkinDef> skins;
    std::string animationCfg;  // output path, empty = none
    std::vector<std::string> cfgKeywords;

    const JointDef* joint(const std::string& name) const;
    const SurfaceDef* surface(const std::string& name) const;
    const PoseDef* pose(const std::string& name) const;
};

// Parses the description text; errors name the source and the line.
Description ParseDescription(const std::string& text, const std::string& sourceName);

}  // namespace modelgen
