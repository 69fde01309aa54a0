// sfxgen RECIPE OUT.wav: synthesises the sound a recipe describes.
#include <filesystem>

#include "common/content_tool.h"
#include "sfx_recipe.h"

int main(int argc, char** argv) {
    return common::RunContentTool(argc, argv, "sfxgen", "sfxgen RECIPE OUT.wav",
                                  [](const std::string& text, const std::string& source, const std::string& output) {
                                      const sfxgen::Recipe recipe = sfxgen::ParseRecipe(text, source);
                                      const auto bytes = sfxgen::EncodeWav(sfxgen::Synthesize(recipe), recipe.format);
                                      const std::filesystem::path target = output;
                                      if (target.has_parent_path())
                                          std::filesystem::create_directories(target.parent_path());
                                      common::WriteOutputFile(output, bytes);
                                  });
}
