// modmaker SONG OUT: writes the tracker module a song text describes.
#include <filesystem>

#include "common/content_tool.h"
#include "song_source.h"

int main(int argc, char** argv) {
    return common::RunContentTool(argc, argv, "modmaker", "modmaker SONG OUT",
                                  [](const std::string& text, const std::string& source, const std::string& output) {
                                      // Parsing and encoding both finish before the disk is
                                      // touched, so a song that either of them rejects leaves no
                                      // directory and no output.
                                      const auto bytes = modmaker::EncodeMod(modmaker::ParseSong(text, source));
                                      const std::filesystem::path target = output;
                                      // A bare file name such as song.mod has no parent path, and
                                      // there is then no directory to create.
                                      if (target.has_parent_path())
                                          std::filesystem::create_directories(target.parent_path());
                                      common::WriteOutputFile(output, bytes);
                                  });
}
