#pragma once
// Lightmaps for the faces: each face gets a block of texels in a 256 x 256
// RGB page, lit by the point lights with shadows cast by the brushes.
#include <cstdint>
#include <vector>

#include "map_faces.h"
#include "map_source.h"

namespace obspc {

struct LightmapBlock {
    int page = 0;
    int x = 0, y = 0;           // top-left texel in the page
    int width = 0, height = 0;  // texels along the face's u and v
};

// Sizes each face's block from the lightmap scale (at most 128 texels a side,
// coarser for bigger faces) and packs the blocks into pages, row by row.
std::vector<LightmapBlock> PackLightmaps(const std::vector<MapFace>& faces, float lightmapScale, int& pageCount);

// Lightmap (s, t) of a face point given by its u, v: texel centres sit
// exactly on the face's edges so bilinear filtering never reaches a neighbour.
std::array<float, 2> LightmapCoordinate(const MapFace& face, const LightmapBlock& block, float u, float v);

// True when the segment from `from` to `to` passes through a brush. Brushes
// that hold `from` itself do not count, so samples on touching faces stay lit.
bool SegmentBlocked(const MapSource& source, const std::array<float, 3>& from, const std::array<float, 3>& to);

// Fills pageCount pages of 256 x 256 x 3 bytes (row 0 first).
std::vector<std::uint8_t> BakeLightmaps(const std::vector<MapFace>& faces, const std::vector<LightmapBlock>& blocks,
                                        int pageCount, const MapSource& source);

}  // namespace obspc
