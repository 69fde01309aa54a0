/*
 * Turns built models into triangle lists, one per cell, and hands them to RenderSheet for drawing.
 * RenderPreview first picks a frame sequence for each file, then for each cell places the files
 * through the tags of the frames shown there and lets AddFile append their triangles. The
 * triangles hold raw pointers to images owned by the TextureCache, so the cache has to live until
 * the sheet is drawn.
 */
#include "preview.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "affine.h"

namespace modelgen {
namespace {

// Loads each texture at most once and remembers missing files as null entries, so the disk is not
// asked again. Images sit behind unique_ptr and entries are not removed, so a returned pointer
// stays good for as long as the cache exists.
class TextureCache {
public:
    explicit TextureCache(std::string dir) : dir_(std::move(dir)) {}
    const common::RgbImage* find(const std::string& path) {
        if (dir_.empty() || path.empty()) return nullptr;
        auto it = cache_.find(path);
        if (it == cache_.end()) {
            std::filesystem::path file = std::filesystem::path(dir_) / path;
            // The extension is swapped whatever it was: a texture skins/body.tga is looked up as
            // skins/body.png below dir_.
            file.replace_extension(".png");
            // A texture not painted (yet) leaves the preview untextured; one
            // that cannot be read stops the tool.
            std::unique_ptr<common::RgbImage> image;
            if (std::filesystem::exists(file))
                image = std::make_unique<common::RgbImage>(common::ReadPng(file.string()));
            it = cache_.emplace(path, std::move(image)).first;
        }
        return it->second.get();
    }

private:
    std::string dir_;
    std::map<std::string, std::unique_ptr<common::RgbImage>> cache_;
};

// Frame indices of a file for the request: the first requested animation it
// holds, else its standing pose, else its first frame.
std::vector<int> FrameSequence(const BuiltFile& file, const std::vector<std::string>& requested) {
    std::vector<std::string> wanted = requested;
    wanted.push_back("TORSO_STAND");
    wanted.push_back("LEGS_IDLE");
    for (const auto& name : wanted) {
        std::vector<int> frames;
        for (std::size_t i = 0; i < file.frameAnimations.size(); ++i)
            if (file.frameAnimations[i] == name) frames.push_back(static_cast<int>(i));
        if (!frames.empty()) return frames;
    }
    // The sequence must not be empty, since RenderPreview takes the cell number modulo its size.
    return {0};
}

// Reads the tag from the given frame, so attached parts follow the animation. A name that is not
// found gives the default Affine, the same placement that files without a parent tag get.
Affine TagTransform(const BuiltFile& file, int frame, const std::string& tagName) {
    for (const auto& tag : file.md3.tags[frame])
        if (tag.name == tagName) return {tag.axis[0], tag.axis[1], tag.axis[2], tag.origin};
    return {};
}

void AddFile(const Description& d, const BuiltFile& file, int frame, const Affine& place, TextureCache& textures,
             std::vector<PreviewTriangle>& out) {
    if (file.isTds) {
        for (const auto& object : file.tds.objects) {
            const SurfaceDef* surface = d.surface(object.name);
            for (const auto& face : object.faces) {
                PreviewTriangle t;
                for (int i = 0; i < 3; ++i) {
                    t.corners[i] = place.apply(object.vertices[face[i]]);
                    // V is turned over for 3DS, so 0.25 becomes 0.75, while the MD3 branch below
                    // passes its coordinates through unchanged.
                    t.uvs[i] = {object.texCoords[face[i]][0], 1.0f - object.texCoords[face[i]][1]};
                }
                if (surface) {
                    t.color = surface->color;
                    t.texture = textures.find(surface->texture);
                }
                out.push_back(t);
            }
        }
        return;
    }
    for (const auto& surface : file.md3.surfaces) {
        const SurfaceDef* def = d.surface(surface.name);
        for (const auto& triangle : surface.triangles) {
            PreviewTriangle t;
            for (int i = 0; i < 3; ++i) {
                // MD3 positions are stored per frame, texture coordinates once for all frames.
                t.corners[i] = place.apply(surface.positions[frame][triangle[i]]);
                t.uvs[i] = surface.texCoords[triangle[i]];
            }
            if (def) {
                t.color = def->color;
                t.texture = textures.find(def->texture);
            }
            out.push_back(t);
        }
    }
}

}  // namespace

common::RgbImage RenderPreview(const PreviewModel& model, const PreviewModel* weapon, const PreviewRequest& request) {
    TextureCache textures(request.textureDir);
    std::map<std::string, std::vector<int>> sequences;
    std::size_t cellCount = 1;
    for (const auto& file : model.built->files) {
        sequences[file.name] = FrameSequence(file, request.animations);
        cellCount = std::max(cellCount, sequences[file.name].size());
    }
    auto findFile = [&](const std::string& name) -> const BuiltFile* {
        for (const auto& file : model.built->files)
            if (file.name == name) return &file;
        return nullptr;
    };

    std::vector<std::vector<PreviewTriangle>> cells(cellCount);
    for (std::size_t c = 0; c < cellCount; ++c) {
        auto frameOf = [&](const BuiltFile& file) {
            const auto& sequence = sequences[file.name];
            // Shorter sequences start over: with 8 cells and a 3-frame file, cell 7 shows entry 7
            // % 3 = 1.
            return sequence[c % sequence.size()];
        };
        // Player parts hang from each other's tags; other files sit at the origin.
        const BuiltFile* lower = findFile("lower");
        const BuiltFile* upper = findFile("upper");
        // Worked out before the onlyFile filter, so that drawing just the head still places it by
        // lower and upper.
        Affine torso = lower ? TagTransform(*lower, frameOf(*lower), "tag_torso") : Affine{};
        for (const auto& file : model.built->files) {
            if (!request.onlyFile.empty() && file.name != request.onlyFile) continue;
            Affine place;
            if (file.name == "upper") place = torso;
            if (file.name == "head" && upper) place = Compose(torso, TagTransform(*upper, frameOf(*upper), "tag_head"));
            AddFile(*model.description, file, frameOf(file), place, textures, cells[c]);
        }
        if (weapon && upper) {
            const Affine hand = Compose(torso, TagTransform(*upper, frameOf(*upper), "tag_weapon"));
            // The sequences were filled from the main model alone, so the weapon's files use frame
            // 0 in each cell. The onlyFile filter does not apply to them.
            for (const auto& file : weapon->built->files)
                AddFile(*weapon->description, file, 0, hand, textures, cells[c]);
        }
    }
    return RenderSheet(cells, request.view, request.columns);
}

}  // namespace modelgen
