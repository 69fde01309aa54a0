/*
 * Packing and baking share one sampling grid per face. PackLightmaps gives each face a block of
 * texels, BakeLightmaps lights one sample per texel, and LightmapCoordinate maps face points back
 * to those texel centres. Blocks are matched to faces by index, so the three must see the same
 * face list in the same order. BakeLightmaps also needs the page count that PackLightmaps reports,
 * because it sizes the output from it.
 */
#include "lightmap_baker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace obspc {
namespace {

constexpr int kPageSide = 256;
constexpr int kMaxBlockSide = 128;
constexpr float kSurfaceOffset = 0.5f;  // samples sit this far in front of their face

// One texel more than the number of steps, so both ends of the face get a sample: 64 units at
// scale 8 give 9 texels. The lower limit of 2 keeps the divisions by width - 1 and height - 1
// below from hitting zero. From 1016 units at scale 8 the limit of 128 applies and longer faces
// get wider steps.
int BlockSide(float length, float scale) {
    return std::clamp(static_cast<int>(std::ceil(length / scale)) + 1, 2, kMaxBlockSide);
}

}  // namespace

std::vector<LightmapBlock> PackLightmaps(const std::vector<MapFace>& faces, float lightmapScale, int& pageCount) {
    std::vector<LightmapBlock> blocks(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        blocks[i].width = BlockSide(faces[i].uMax - faces[i].uMin, lightmapScale);
        blocks[i].height = BlockSide(faces[i].vMax - faces[i].vMin, lightmapScale);
    }
    // Tallest first keeps the rows (shelves) full.
    std::vector<std::size_t> order(faces.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices leaves blocks in face order, and the stable sort keeps equal heights in that
    // order too, so the same faces pack the same way each time.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return blocks[a].height > blocks[b].height; });
    int page = 0, x = 0, y = 0, shelfHeight = 0;
    pageCount = faces.empty() ? 0 : 1;
    for (const std::size_t i : order) {
        LightmapBlock& block = blocks[i];
        // The row is full. The next one starts below the tallest block of this row, which is its
        // first one because heights only fall.
        if (x + block.width > kPageSide) {
            x = 0;
            y += shelfHeight;
            shelfHeight = 0;
        }
        // A block is at most 128 texels high, so it fits once the position is reset to the corner
        // of a new page.
        if (y + block.height > kPageSide) {
            ++page;
            x = y = shelfHeight = 0;
            pageCount = page + 1;
        }
        block.page = page;
        block.x = x;
        block.y = y;
        x += block.width;
        shelfHeight = std::max(shelfHeight, block.height);
    }
    return blocks;
}

// The range runs from half a texel inside one block edge to half a texel inside the other. With
// block.x 0 and width 49, uMin maps to 0.5 / 256 and uMax to 48.5 / 256. The face must have a
// non-zero extent both ways.
std::array<float, 2> LightmapCoordinate(const MapFace& face, const LightmapBlock& block, float u, float v) {
    const float fu = (u - face.uMin) / (face.uMax - face.uMin);
    const float fv = (v - face.vMin) / (face.vMax - face.vMin);
    return {(block.x + 0.5f + fu * (block.width - 1)) / kPageSide,
            (block.y + 0.5f + fv * (block.height - 1)) / kPageSide};
}

bool SegmentBlocked(const MapSource& source, const std::array<float, 3>& from, const std::array<float, 3>& to) {
    for (const Brush& brush : source.brushes) {
        // Slab test on the segment from + t (to - from), 0 < t < 1.
        float enter = 0.0f, leave = 1.0f;
        bool startsInside = true;
        bool misses = false;
        for (int a = 0; a < 3 && !misses; ++a) {
            const float d = to[a] - from[a];
            startsInside = startsInside && from[a] > brush.min[a] && from[a] < brush.max[a];
            // Parallel to this pair of planes, the segment is either outside them for its whole
            // length or not limited by them. Running exactly along a plane counts as a miss.
            if (std::fabs(d) < 1e-6f) {
                misses = from[a] <= brush.min[a] || from[a] >= brush.max[a];
                continue;
            }
            float t0 = (brush.min[a] - from[a]) / d;
            float t1 = (brush.max[a] - from[a]) / d;
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            // The spans inside the three slabs must overlap. Merely touching an edge or corner
            // gives enter == leave and does not block.
            misses = enter >= leave;
        }
        // An enter value near 0 means the segment begins on or in the brush, so such a brush casts
        // no shadow on that sample.
        if (!misses && !startsInside && enter > 1e-4f && enter < 1.0f) return true;
    }
    return false;
}

std::vector<std::uint8_t> BakeLightmaps(const std::vector<MapFace>& faces, const std::vector<LightmapBlock>& blocks,
                                        int pageCount, const MapSource& source) {
    // Texels that no block covers stay black.
    std::vector<std::uint8_t> pages(std::size_t(pageCount) * kPageSide * kPageSide * 3, 0);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const MapFace& face = faces[f];
        const LightmapBlock& block = blocks[f];
        std::array<float, 3> normal{};
        normal[face.axis] = static_cast<float>(face.sign);
        for (int j = 0; j < block.height; ++j) {
            for (int i = 0; i < block.width; ++i) {
                std::array<float, 3> point{};
                // Lifting the sample off the surface keeps the segment to the lamp from starting
                // on the face's own brush.
                point[face.axis] = face.plane + face.sign * kSurfaceOffset;
                point[UAxis(face.axis)] = face.uMin + (face.uMax - face.uMin) * i / (block.width - 1);
                point[VAxis(face.axis)] = face.vMin + (face.vMax - face.vMin) * j / (block.height - 1);
                // Ambient light is the starting sum, so a fully shadowed texel ends up with
                // exactly this colour.
                float light[3] = {float(source.ambient[0]), float(source.ambient[1]), float(source.ambient[2])};
                for (const Light& lamp : source.lights) {
                    float toLight[3];
                    float distance = 0;
                    for (int a = 0; a < 3; ++a) {
                        toLight[a] = lamp.origin[a] - point[a];
                        distance += toLight[a] * toLight[a];
                    }
                    distance = std::sqrt(distance);
                    // Beyond its intensity a lamp would contribute a negative amount, and at
                    // almost no distance the division below would blow up.
                    if (distance >= lamp.intensity || distance < 1e-3f) continue;
                    const float facing = toLight[face.axis] * face.sign / distance;
                    if (facing <= 0) continue;
                    if (SegmentBlocked(source, point, lamp.origin)) continue;
                    // Light falls off linearly with distance. A lamp of intensity 400 straight
                    // above at 231.5 units has strength 0.42, which adds about 107 to a channel of
                    // colour 255.
                    const float strength = facing * (1.0f - distance / lamp.intensity);
                    for (int c = 0; c < 3; ++c) light[c] += strength * lamp.colour[c];
                }
                std::uint8_t* texel =
                    pages.data() +
                    ((std::size_t(block.page) * kPageSide + std::size_t(block.y + j)) * kPageSide + (block.x + i)) * 3;
                // Several lamps can add up to more than 255, so the sum is limited before it is
                // narrowed to a byte.
                for (int c = 0; c < 3; ++c) {
                    texel[c] = static_cast<std::uint8_t>(std::clamp(std::lround(light[c]), 0L, 255L));
                }
            }
        }
    }
    return pages;
}

}  // namespace obspc
