#pragma once
#include <string>

#include "scene/formats/image.h"

namespace scene::render {

// Writes an RGBA picture as PNG (alpha dropped); false on failure.
bool WriteScreenshot(const std::string& path, const formats::Image& image);

}  // namespace scene::render
