#pragma once
// Turns a description into the files it names: MD3 meshes with tags,
// 3DS meshes, skins and the animation configuration.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "description.h"
#include "modelkit/md3_writer.h"
#include "modelkit/q3_text.h"
#include "modelkit/tds_writer.h"

namespace modelgen {

struct BuiltFile {
    std::string name, path;
    bool isTds = false;
    modelkit::Md3Model md3;                    // for md3 descriptions
    modelkit::TdsScene tds;                    // for 3ds descriptions
    std::vector<std::string> frameAnimations;  // animation of each MD3 frame
};

struct BuiltModel {
    std::vector<BuiltFile> files;
    std::map<std::string, std::string> textFiles;  // path -> contents (skins, animation.cfg)
    std::vector<modelkit::AnimationEntry> animations;
};

BuiltModel BuildModel(const Description& d);

// Writes every file under outputDir, creating folders; throws on failure.
void WriteModel(const BuiltModel& model, const std::string& outputDir);

}  // namespace modelgen
