#pragma once
// TGLOBSPVectorFile: the scene library's mesh reader for ".obsp" maps. It
// reads the map, builds the plain mesh data and copies it into one BSP mesh
// object of the owning mesh, with texture materials in the owner's material
// library and lightmap materials "0", "1", ... in its lightmap library.
#include "GLFileOBSPMesh.h"
#include "scene/core/mesh.h"

namespace krellshot {

// The reader settings, read by every load (the game keeps the defaults).
extern bool LoadMapMaterials;
extern float LightmapBrightness;
extern float LightmapGamma;

class TGLOBSPVectorFile : public scene::TVectorFile {
public:
    using scene::TVectorFile::TVectorFile;
    // A stream that is not an OBSP map adds nothing. A damaged map throws
    // scene::formats::FormatError naming the file and adds nothing either.
    void LoadFromStream(scene::TStream& stream) override;
};

// Registers the reader for the extension "obsp" ("OpenBSP files").
void RegisterOBSPVectorFile();

// Copies built mesh data into a new BSP mesh object of the owner and the
// materials into its libraries.
void ApplyOBSPLoadResult(const TOBSPLoadResult& result, scene::TGLBaseMesh& owner);

}  // namespace krellshot
