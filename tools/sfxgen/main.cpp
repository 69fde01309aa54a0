// sfxgen RECIPE OUT.wav: synthesises the sound a recipe describes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/file_bytes.h"
#include "sfx_recipe.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sfxgen RECIPE OUT.wav\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sfxgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        const sfxgen::Recipe recipe = sfxgen::ParseRecipe(text.str(), argv[1]);
        const auto bytes = sfxgen::EncodeWav(sfxgen::Synthesize(recipe), recipe.format);
        const std::filesystem::path target = argv[2];
        if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
        if (!common::WriteFileBytes(target.string(), bytes)) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sfxgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
