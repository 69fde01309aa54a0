// obspc SOURCE OUTPUT: compiles a text map description into an OBSP map.
#include <cstdio>
#include <string>

#include "common/file_bytes.h"
#include "map_compiler.h"
#include "map_source.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: obspc SOURCE.map OUTPUT.obsp\n");
        return 2;
    }
    const std::string sourcePath = argv[1];
    const std::string outputPath = argv[2];
    const auto text = common::ReadFileBytes(sourcePath);
    if (!text) {
        std::fprintf(stderr, "obspc: cannot read %s\n", sourcePath.c_str());
        return 1;
    }
    obspc::MapSource source;
    std::string error;
    if (!obspc::ParseMapSource(std::string(text->begin(), text->end()), sourcePath, source, error)) {
        std::fprintf(stderr, "obspc: %s\n", error.c_str());
        return 1;
    }
    obspc::CompiledMap compiled;
    if (!obspc::CompileMap(source, compiled, error)) {
        std::fprintf(stderr, "obspc: %s: %s\n", sourcePath.c_str(), error.c_str());
        return 1;
    }
    if (!common::WriteFileBytes(outputPath, compiled.bytes)) {
        std::fprintf(stderr, "obspc: cannot write %s\n", outputPath.c_str());
        return 1;
    }
    std::printf("obspc: %s: %d faces, %d nodes, %d leaves, %d lightmaps, %zu lights, %zu bots, %zu bytes\n",
                outputPath.c_str(), compiled.map.FaceCount(), compiled.map.NodeCount(), compiled.map.LeafCount(),
                compiled.map.LightmapCount, source.lights.size(), source.bots.size(), compiled.bytes.size());
    return 0;
}
