// Feeds arbitrary bytes to the map container and, when it accepts them, to
// the mesh builder and the drawing-order walk; also scans the entity text.
#include <cstdint>
#include <sstream>
#include <string>

#include "GLFileOBSPBuild.h"
#include "GLFileOBSPTree.h"
#include "obspEntityText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace krellshot;
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    TOBSPLoadTarget target;
    target.fileExists = [](const std::string&) { return false; };
    target.texturePaths = {"textures"};
    const TOBSPLoadResult result = BuildOBSPMesh(stream, TOBSPReaderSettings{}, target);
    if (result.outcome == TOBSPLoadOutcome::loaded) {
        const auto order = BackToFrontDrawOrder(result.mesh.groups, {1.0f, 2.0f, 3.0f});
        for (const std::int32_t group : order) {
            for (const std::int32_t index : result.mesh.groups[group].vertexIndices) {
                if (index < 0 || static_cast<std::size_t>(index) >= result.mesh.positions.size()) __builtin_trap();
            }
        }
    }
    for (const auto& block : ScanEntityBlocks(data, size)) {
        EntityBlockClassName(block);
        EntityBlockLines(block);
    }
    return 0;
}
