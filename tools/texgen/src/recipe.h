#pragma once
// Texture recipes: "texture PATH WIDTH HEIGHT" starts a picture, and each
// following line paints on it (fill, gradient, noise, bricks, panels, shapes,
// glow, explosion sheets ...). Colours are 0..255, places are 0..1 fractions.
#include <string>
#include <vector>

#include "canvas.h"
#include "common/source_error.h"

namespace texgen {

struct TextureOutput {
    std::string path;
    Canvas canvas;
};

// maxSide bounds every picture's width and height (the fuzz target keeps it small).
std::vector<TextureOutput> RunRecipe(const std::string& text, const std::string& sourceName, int maxSide = 4096);

}  // namespace texgen
