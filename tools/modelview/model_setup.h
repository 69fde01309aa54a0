#pragma once
// Loading what modelview shows: one mesh file, or a player model folder
// (lower, upper and head joined at their tags, like the games do).
#include <memory>
#include <string>
#include <vector>

#include "scene/core/actor.h"
#include "scene/core/scene.h"

struct ShownModel {
    scene::TGLMaterialLibrary library;
    scene::TGLDummyCube* root = nullptr;  // turns slowly in the window
    std::vector<scene::TGLActor*> actors;
    // Player folders: tag tables of lower and upper.
    scene::TMD3TagList lowerTags, upperTags;
    bool isPlayer = false;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
};

// Throws with a message naming the file when something cannot be read.
void LoadShownModel(scene::TGLScene& scene, const std::string& path, const std::string& texture, ShownModel& model);
// Starts the named animation on every actor that has it; false if none has.
bool StartAnimation(ShownModel& model, const std::string& name);
// Places the parts of a player folder at their tags for the current frames.
void AttachPlayerParts(ShownModel& model);
