// Feeds arbitrary bytes to the map container and, when it accepts them, to
// the mesh builder, whose groups must only name vertices and groups that
// exist; also scans the entity text.
#include <cstdint>
#include <sstream>
#include <string>

#include "GLFileOBSPBuild.h"
#include "obspEntityText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace krellshot;
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    TOBSPLoadTarget target;
    target.fileExists = [](const std::string&) { return false; };
    target.texturePaths = {"textures"};
    const TOBSPLoadResult result = BuildOBSPMesh(stream, TOBSPReaderSettings{}, target);
    if (result.outcome == TOBSPLoadOutcome::loaded) {
        const std::size_t groupCount = result.mesh.groups.size();
        for (const TBSPNodeGroup& group : result.mesh.groups) {
            for (const std::int32_t child : {group.positiveChild, group.negativeChild}) {
                if (child < 0 || static_cast<std::size_t>(child) >= groupCount) __builtin_trap();
            }
            for (const std::int32_t index : group.vertexIndices) {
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
