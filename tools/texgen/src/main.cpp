// texgen: paints procedural textures from text recipes and writes them as
// JPEG, TGA or PNG by the extension of each texture's path.
//
//   texgen RECIPE... --out DIR [--png-dir DIR]
// --png-dir also writes a PNG copy of every picture (for model previews).
#include <filesystem>
#include <string>
#include <vector>

#include "common/content_tool.h"
#include "common/file_bytes.h"
#include "common/png_writer.h"
#include "modelkit/image_writers.h"
#include "recipe.h"

namespace {

// Picks the encoder by extension. The comparison is case-sensitive, so ".PNG" is refused. An
// unknown type raises SourceError, as the path comes from the recipe, while failed writes raise
// runtime_error.
void Save(const std::filesystem::path& path, const common::RgbImage& image) {
    // Texture paths may contain subfolders; folders that already exist are no error.
    std::filesystem::create_directories(path.parent_path());
    const std::string extension = path.extension().string();
    if (extension == ".png") {
        std::string error;
        if (!common::WritePng(path.string(), image, &error)) throw std::runtime_error(error);
        return;
    }
    std::vector<std::uint8_t> bytes;
    if (extension == ".jpg" || extension == ".jpeg")
        bytes = modelkit::WriteJpeg(image, 92);
    else if (extension == ".tga")
        bytes = modelkit::WriteTga(image);
    else
        throw common::SourceError("unknown picture type: " + path.string());
    if (!common::WriteFileBytes(path.string(), bytes)) throw std::runtime_error("cannot write " + path.string());
}

// Reads all arguments before opening a recipe, so a usage mistake writes nothing. Options and
// recipes may be mixed, and a repeated option keeps its last value.
void PaintTextures(const std::vector<std::string>& arguments) {
    std::vector<std::string> recipes;
    std::string outDir, pngDir;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--out" || arg == "--png-dir") {
            // The check must precede ++i, which consumes the folder so the loop does not take it
            // for a recipe.
            if (i + 1 >= arguments.size()) throw common::ToolUsageError(arg + " needs a folder");
            (arg == "--out" ? outDir : pngDir) = arguments[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            recipes.push_back(arg);
        } else {
            throw common::ToolUsageError("unknown argument \"" + arg + "\"");
        }
    }
    if (recipes.empty() || outDir.empty()) throw common::ToolUsageError("wants recipes and --out");
    for (const auto& recipe : recipes) {
        // A recipe is painted completely before its first picture is saved, so an error in it
        // writes none of its pictures; those of earlier recipes remain.
        for (const auto& output : texgen::RunRecipe(common::ReadSourceText(recipe), recipe)) {
            const auto image = output.canvas.toImage();
            Save(std::filesystem::path(outDir) / output.path, image);
            // Keeps the subfolder and swaps the extension: walls/a.jpg becomes walls/a.png under
            // pngDir.
            if (!pngDir.empty()) Save((std::filesystem::path(pngDir) / output.path).replace_extension(".png"), image);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    return common::RunContentTool(argc, argv, "texgen", "texgen RECIPE... --out DIR [--png-dir DIR]", PaintTextures);
}
