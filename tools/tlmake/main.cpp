// tlmake: compiles a zeltiles level source (text) into a ".tl" level file.
//   tlmake SOURCE OUTPUT.tl
#include "common/content_tool.h"
#include "level_source.h"

int main(int argc, char** argv) {
    return common::RunContentTool(argc, argv, "tlmake", "tlmake SOURCE OUTPUT.tl",
                                  [](const std::string& text, const std::string& source, const std::string& output) {
                                      common::WriteOutputFile(output,
                                                              EncodeLevelFile(CompileLevelSource(text, source)));
                                  });
}
