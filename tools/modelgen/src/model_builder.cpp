/*
 * Builds MD3 or 3DS models and their text files in memory from a Description, and writes them out
 * in a separate step. The parts of a surface are joined into one mesh in joint space, with the
 * joint noted per vertex; the joint transforms of a frame then carry the vertices into the file's
 * frame. MD3 files do this for a series of frames, 3DS files for the rest pose. Joint names are
 * turned into indexes without a check here, so the Description should come from ParseDescription,
 * which validates them.
 */
#include "model_builder.h"

#include <filesystem>
#include <stdexcept>

#include "common/file_bytes.h"
#include "primitives.h"
#include "skeleton.h"

namespace modelgen {
namespace {

using modelkit::Md3Surface;
using modelkit::Md3Tag;

// compare clips the range to the text's length, so a text shorter than the prefix is simply
// unequal.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The underscore is added to the prefix, so "LEGS" matches "LEGS_RUN" but neither "LEGSX_RUN" nor
// plain "LEGS".
bool FileHoldsAnimation(const FileDef& file, const std::string& anim) {
    if (file.allAnimations) return true;
    for (const auto& prefix : file.prefixes)
        if (StartsWith(anim, prefix + "_")) return true;
    return false;
}

// Frames follow the order of the animations in the description, not the order of the file's
// prefixes.
std::vector<FrameSample> FramesOfFile(const Description& d, const FileDef& file) {
    std::vector<FrameSample> frames;
    for (const auto& anim : d.anims)
        if (FileHoldsAnimation(file, anim.name))
            for (auto& sample : SampleAnimation(d, anim)) frames.push_back(std::move(sample));
    // A file with no matching animation still gets one frame: the rest pose, named after the file
    // and tied to no animation.
    if (frames.empty()) frames.push_back({file.name, "", PoseDef{}});
    return frames;
}

// Parts of one surface joined into one mesh, remembering each vertex's joint.
struct SurfaceMesh {
    PartMesh mesh;
    // Runs parallel to mesh.positions, one skeleton index per vertex.
    std::vector<int> jointOfVertex;
};

SurfaceMesh GatherSurface(const Description& d, const std::string& surface) {
    SurfaceMesh joined;
    for (const auto& part : d.parts) {
        if (part.surface != surface) continue;
        const PartMesh mesh = BuildPrimitive(part);
        // Taken before the vertices are appended, because a part's triangles count from its own
        // first vertex. If 24 vertices are already there, triangle 0 1 2 of the next part becomes
        // 24 25 26.
        const int offset = static_cast<int>(joined.mesh.positions.size());
        joined.mesh.positions.insert(joined.mesh.positions.end(), mesh.positions.begin(), mesh.positions.end());
        joined.mesh.normals.insert(joined.mesh.normals.end(), mesh.normals.begin(), mesh.normals.end());
        joined.mesh.uvs.insert(joined.mesh.uvs.end(), mesh.uvs.begin(), mesh.uvs.end());
        for (const auto& t : mesh.triangles)
            joined.mesh.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
        joined.jointOfVertex.insert(joined.jointOfVertex.end(), mesh.positions.size(), JointIndex(d, part.joint));
    }
    return joined;
}

// Gives the transform from skeleton space to the file's space. It is computed from one frame's
// joints, so the root joint sits at the origin in that frame whatever its pose. With an unrotated
// root at 0 0 24, a point at 0 0 30 ends up at 0 0 6.
Affine FileRoot(const Description& d, const FileDef& file, const std::vector<Affine>& world) {
    return file.root.empty() ? Affine{} : Inverse(world[JointIndex(d, file.root)]);
}

BuiltFile BuildMd3File(const Description& d, const FileDef& file) {
    BuiltFile built{file.name, file.path, false, {}, {}, {}};
    const auto frames = FramesOfFile(d, file);
    // One set of joint transforms per frame, at the same index as in frames; the tag and surface
    // loops below both use it.
    std::vector<std::vector<Affine>> worlds;
    for (const auto& frame : frames) {
        worlds.push_back(EvaluateJoints(d, frame.pose));
        built.md3.frameNames.push_back(frame.name);
        built.frameAnimations.push_back(frame.animation);
    }
    built.md3.name = file.path;
    // Tags are stored per frame. Walking d.tags the same way each time gives them the same order
    // in all frames.
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const Affine root = FileRoot(d, file, worlds[f]);
        std::vector<Md3Tag> tags;
        for (const auto& tag : d.tags) {
            if (tag.file != file.name) continue;
            Affine local = EulerRotation(tag.rotate);
            // Set after the rotation is built, so the offset is measured along the joint's axes
            // and is not turned by the tag's own rotation.
            local.t = tag.offset;
            // Read from right to left: tag to joint, joint to skeleton, skeleton to file.
            const Affine inFile = Compose(root, Compose(worlds[f][JointIndex(d, tag.joint)], local));
            tags.push_back({tag.name, inFile.t, {inFile.x, inFile.y, inFile.z}});
        }
        built.md3.tags.push_back(tags);
    }
    for (const auto& surface : d.surfaces) {
        if (surface.file != file.name) continue;
        // Gathered once per surface, since triangles and texture coordinates are shared by the
        // frames; positions and normals are what change.
        const SurfaceMesh joined = GatherSurface(d, surface.name);
        Md3Surface out;
        out.name = surface.name;
        out.shaders = {surface.shader};
        for (const auto& t : joined.mesh.triangles) out.triangles.push_back({t[0], t[1], t[2]});
        out.texCoords = joined.mesh.uvs;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const Affine root = FileRoot(d, file, worlds[f]);
            std::vector<Vec3> positions, normals;
            for (std::size_t v = 0; v < joined.mesh.positions.size(); ++v) {
                // A vertex follows exactly one joint, with no blending between neighbours.
                const Affine toFile = Compose(root, worlds[f][joined.jointOfVertex[v]]);
                positions.push_back(toFile.apply(joined.mesh.positions[v]));
                // Normals are directions, so they take the rotation without the translation.
                normals.push_back(toFile.rotate(joined.mesh.normals[v]));
            }
            out.positions.push_back(positions);
            out.normals.push_back(normals);
        }
        built.md3.surfaces.push_back(out);
    }
    return built;
}

// Uses an empty pose, which gives the rest position; the file's frame prefixes and the tags play
// no part here.
BuiltFile BuildTdsFile(const Description& d, const FileDef& file) {
    BuiltFile built{file.name, file.path, true, {}, {}, {}};
    const auto world = EvaluateJoints(d, PoseDef{});
    const Affine root = FileRoot(d, file, world);
    for (const auto& surface : d.surfaces) {
        if (surface.file != file.name) continue;
        bool known = false;
        // Surfaces may share a shader name, and the material is then added once, with the texture
        // of the first of them. An empty name adds none.
        for (const auto& m : built.tds.materials) known = known || m.name == surface.shader;
        if (!known && !surface.shader.empty()) built.tds.materials.push_back({surface.shader, surface.texture});
        const SurfaceMesh joined = GatherSurface(d, surface.name);
        modelkit::TdsObject object;
        object.name = surface.name;
        object.material = surface.shader;
        for (std::size_t v = 0; v < joined.mesh.positions.size(); ++v) {
            object.vertices.push_back(Compose(root, world[joined.jointOfVertex[v]]).apply(joined.mesh.positions[v]));
            // 3DS counts v from the bottom of the picture.
            object.texCoords.push_back({joined.mesh.uvs[v][0], 1.0f - joined.mesh.uvs[v][1]});
        }
        // Has to come before the casts below: face indexes are 16 bits wide, and a larger one
        // would wrap around to a wrong vertex.
        if (object.vertices.size() > 0xFFFF)
            throw common::SourceError("surface '" + surface.name + "' is too large for 3DS");
        for (const auto& t : joined.mesh.triangles)
            object.faces.push_back(
                {static_cast<std::uint16_t>(t[0]), static_cast<std::uint16_t>(t[1]), static_cast<std::uint16_t>(t[2])});
        built.tds.objects.push_back(object);
    }
    return built;
}

// BOTH, then TORSO, then LEGS: the order the legs' frame shift relies on.
void CheckPlayerOrder(const Description& d) {
    auto rank = [](const std::string& name) {
        if (StartsWith(name, "BOTH_")) return 0;
        if (StartsWith(name, "TORSO_")) return 1;
        if (StartsWith(name, "LEGS_")) return 2;
        return -1;
    };
    // Holds the rank of the previous animation. Equal ranks may follow one another, but LEGS_RUN
    // (2) before TORSO_ATTACK (1) is an error.
    int last = 0;
    for (const auto& anim : d.anims) {
        const int r = rank(anim.name);
        // The first name outside the three groups ends the check without an error.
        if (r < 0) return;  // not a player model
        if (r < last) throw common::SourceError("animation '" + anim.name + "' breaks the BOTH, TORSO, LEGS order");
        last = r;
    }
}

}  // namespace

BuiltModel BuildModel(const Description& d) {
    BuiltModel model;
    for (const auto& file : d.files)
        model.files.push_back(d.format == "3ds" ? BuildTdsFile(d, file) : BuildMd3File(d, file));

    // Frame numbers run on across the animations in description order, whichever files hold them:
    // lengths 10 and 6 start at 0 and 10.
    int first = 0;
    for (const auto& anim : d.anims) {
        // A looping animation passes its full length as the loop count, one played once passes 0.
        model.animations.push_back({anim.name, first, anim.frames, anim.loop ? anim.frames : 0, anim.fps});
        first += anim.frames;
    }
    if (!d.animationCfg.empty()) {
        // Needed just when an animation.cfg is written, so models without one may order their
        // animations freely.
        CheckPlayerOrder(d);
        model.textFiles[d.animationCfg] = modelkit::FormatAnimationCfg(d.cfgKeywords, model.animations);
    }
    // A skin lists the surfaces of its one file with their textures, then that file's tags with an
    // empty texture.
    for (const auto& skin : d.skins) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& surface : d.surfaces)
            if (surface.file == skin.file) entries.push_back({surface.name, surface.texture});
        for (const auto& tag : d.tags)
            if (tag.file == skin.file) entries.push_back({tag.name, ""});
        model.textFiles[skin.path] = modelkit::FormatSkin(entries);
    }
    return model;
}

// Writes the models first, then the text files, with paths taken relative to outputDir. A failure
// throws and leaves the files already written in place.
void WriteModel(const BuiltModel& model, const std::string& outputDir) {
    namespace fs = std::filesystem;
    auto write = [&](const std::string& path, const std::vector<std::uint8_t>& bytes) {
        const fs::path full = fs::path(outputDir) / path;
        // Paths may name folders that do not exist yet; existing ones are left as they are.
        fs::create_directories(full.parent_path());
        if (!common::WriteFileBytes(full.string(), bytes)) throw std::runtime_error("cannot write " + full.string());
    };
    for (const auto& file : model.files) {
        write(file.path, file.isTds ? modelkit::WriteTds(file.tds) : modelkit::WriteMd3(file.md3));
    }
    for (const auto& [path, text] : model.textFiles) write(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace modelgen
