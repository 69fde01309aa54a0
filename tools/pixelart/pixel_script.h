#pragma once
// Runs a pixel-art source (palette, text grids, brushes and procedural fills)
// and returns the pictures it asks to write. The format is described in
// README.md beside this file.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "common/source_error.h"

namespace pixelart {

struct PictureOutput {
    std::string path;  // as written in the source, relative to the output folder
    int bitsPerPixel = 24;
    IndexedImage image;
};

// Gives the text of an included file, or nullopt when it cannot be read.
using IncludeReader = std::function<std::optional<std::string>(const std::string& name)>;

// Throws common::SourceError naming the source and line on any mistake.
std::vector<PictureOutput> RunPixelScript(const std::string& text, const std::string& sourceName,
                                          const IncludeReader& readInclude);

}  // namespace pixelart
