// obspc SOURCE OUTPUT: compiles a text map description into an OBSP map.
#include <cstdio>
#include <string>

#include "common/content_tool.h"
#include "map_compiler.h"
#include "map_source.h"

// Hands RunContentTool a callback that turns source text into the output file. Parsing and
// compiling both finish before WriteOutputFile is called, so a SourceError from either step leaves
// the callback with nothing written by it.
int main(int argc, char** argv) {
    return common::RunContentTool(
        argc, argv, "obspc", "obspc SOURCE.map OUTPUT.obsp",
        [](const std::string& text, const std::string& sourcePath, const std::string& outputPath) {
            const obspc::MapSource source = obspc::ParseMapSource(text, sourcePath);
            const obspc::CompiledMap compiled = obspc::CompileMap(source, sourcePath);
            common::WriteOutputFile(outputPath, compiled.bytes);
            // The face count is taken after the tree has cut crossing faces, so it can be higher
            // than the number CollectFaces returned.
            std::printf("obspc: %s: %d faces, %d nodes, %d leaves, %d lightmaps, %zu lights, %zu bots, %zu bytes\n",
                        outputPath.c_str(), compiled.map.FaceCount(), compiled.map.NodeCount(),
                        compiled.map.LeafCount(), compiled.map.LightmapCount, source.lights.size(), source.bots.size(),
                        compiled.bytes.size());
        });
}
