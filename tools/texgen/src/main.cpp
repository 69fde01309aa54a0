// texgen: paints procedural textures from text recipes and writes them as
// JPEG, TGA or PNG by the extension of each texture's path.
//
//   texgen RECIPE... --out DIR [--png-dir DIR]
// --png-dir also writes a PNG copy of every picture (for model previews).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/png_writer.h"
#include "modelkit/image_writers.h"
#include "recipe.h"

namespace {

void Save(const std::filesystem::path& path, const common::RgbImage& image) {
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

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> recipes;
    std::string outDir, pngDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--png-dir") && i + 1 < argc)
            (arg == "--out" ? outDir : pngDir) = argv[++i];
        else if (!arg.empty() && arg[0] != '-')
            recipes.push_back(arg);
        else {
            std::fprintf(stderr, "usage: texgen RECIPE... --out DIR [--png-dir DIR]\n");
            return 2;
        }
    }
    if (recipes.empty() || outDir.empty()) {
        std::fprintf(stderr, "usage: texgen RECIPE... --out DIR [--png-dir DIR]\n");
        return 2;
    }
    try {
        for (const auto& recipe : recipes) {
            const auto text = common::ReadFileText(recipe);
            if (!text) throw std::runtime_error("cannot read " + recipe);
            for (const auto& output : texgen::RunRecipe(*text, recipe)) {
                const auto image = output.canvas.toImage();
                Save(std::filesystem::path(outDir) / output.path, image);
                if (!pngDir.empty())
                    Save((std::filesystem::path(pngDir) / output.path).replace_extension(".png"), image);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "texgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
