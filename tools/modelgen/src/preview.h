#pragma once
// Preview sheets of built models: MD3 player parts joined through their tags
// the way the games join them, one cell per animation frame.
#include <string>
#include <vector>

#include "description.h"
#include "model_builder.h"
#include "rasterizer.h"

namespace modelgen {

struct PreviewModel {
    const Description* description = nullptr;
    const BuiltModel* built = nullptr;
};

struct PreviewRequest {
    std::vector<std::string> animations;  // the first one a file holds drives that file
    std::string textureDir;               // PNG copies of the textures, same relative paths
    PreviewView view;
    int columns = 8;
    std::string onlyFile;  // draw just this file of the model (empty: all)
};

common::RgbImage RenderPreview(const PreviewModel& model, const PreviewModel* weapon, const PreviewRequest& request);

}  // namespace modelgen
