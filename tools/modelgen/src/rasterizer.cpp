/*
 * Draws lists of triangles into one image, a cell per list. RenderSheet paints the background,
 * runs all corners through ToView to find one common scale, then fills each cell with the help of
 * a depth buffer that is reset between cells. Each triangle gets one light value, and its pixels
 * take their colour from Sample or from the triangle itself.
 */
#include "rasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace modelgen {
namespace {

// Model space (z up) to view space: x right, y up, z away from the viewer.
Vec3 ToView(Vec3 p, const PreviewView& view) {
    // This is a pure rotation with an axis swap and no offset, so RenderSheet can use it for
    // normals as well as for points.
    const float k = std::numbers::pi_v<float> / 180.0f;
    const float cy = std::cos(view.yawDegrees * k), sy = std::sin(view.yawDegrees * k);
    const Vec3 turned{cy * p.x - sy * p.y, sy * p.x + cy * p.y, p.z};
    // Camera on the -y side looking towards +y.
    const float cp = std::cos(view.pitchDegrees * k), sp = std::sin(view.pitchDegrees * k);
    return {turned.x, cp * turned.z - sp * turned.y, cp * turned.y + sp * turned.z};
}

// Takes the nearest texel, repeating the image outside 0..1: u = 1.25 and u = -0.75 both read at
// 0.25. The image must have at least one pixel and three channels.
Vec3 Sample(const common::RgbImage& image, float u, float v) {
    u -= std::floor(u);
    v -= std::floor(v);
    // A tiny negative u can round to exactly 1 after wrapping, which would index one past the last
    // column without the clamp.
    const int x = std::clamp(static_cast<int>(u * image.width), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>(v * image.height), 0, image.height - 1);
    const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * image.channels];
    return Vec3{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

}  // namespace

common::RgbImage RenderSheet(const std::vector<std::vector<PreviewTriangle>>& cells, const PreviewView& view,
                             int columns) {
    // An empty list still gives one background cell, and at least one column keeps the divisions
    // below valid.
    const int count = std::max<int>(1, static_cast<int>(cells.size()));
    columns = std::clamp(columns, 1, count);
    // Rounds up so that a part-filled last row gets its space: 10 cells in 4 columns need 3 rows.
    const int rows = (count + columns - 1) / columns;
    common::RgbImage image{columns * view.cellWidth, rows * view.cellHeight, 3, {}};
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Fades from 0.26 at the top of each cell towards 0.16 at the bottom.
            const float shade = 0.16f + 0.10f * (1.0f - static_cast<float>(y % view.cellHeight) / view.cellHeight);
            std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
            const bool border = x % view.cellWidth == 0 || y % view.cellHeight == 0;
            p[0] = p[1] = static_cast<std::uint8_t>((border ? 0.35f : shade) * 255);
            p[2] = static_cast<std::uint8_t>((border ? 0.35f : shade + 0.04f) * 255);
        }

    // One scale for every cell so that motion between frames shows.
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const auto& cell : cells)
        for (const auto& t : cell)
            for (const auto& c : t.corners) {
                const Vec3 v = ToView(c, view);
                minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
            }
    // The limits are still crossed when there was no triangle at all, leaving only the background
    // to return.
    if (minX > maxX) return image;
    // The tighter direction decides: a model 44 wide and 80 high in a 220 x 260 cell allows 5 and
    // 3.25, so the scale is 0.9 * 3.25 = 2.925. The lower bound on the extents avoids dividing by
    // zero for flat models.
    const float scale =
        0.9f * std::min(view.cellWidth / std::max(maxX - minX, 1e-3f), view.cellHeight / std::max(maxY - minY, 1e-3f));
    const float midX = 0.5f * (minX + maxX), midY = 0.5f * (minY + maxY);
    const Vec3 light = modelkit::Normalize({-0.4f, 0.7f, -0.6f});  // view space, from the upper left front

    std::vector<float> depth;
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
        const int originX = (c % columns) * view.cellWidth, originY = (c / columns) * view.cellHeight;
        // The buffer covers a single cell and is indexed by cell coordinates; the origin is added
        // only when writing to the image.
        depth.assign(static_cast<std::size_t>(view.cellWidth) * view.cellHeight, std::numeric_limits<float>::max());
        for (const auto& t : cells[c]) {
            Vec3 v[3];
            for (int i = 0; i < 3; ++i) {
                const Vec3 w = ToView(t.corners[i], view);
                // Y is turned over because image rows count downwards. Depth stays unscaled, as it
                // is only compared with other depths.
                v[i] = {(w.x - midX) * scale + view.cellWidth * 0.5f, view.cellHeight * 0.5f - (w.y - midY) * scale,
                        w.z};
            }
            // The outward normal (counter-clockwise corners) taken into view space;
            // facing the viewer means negative z there.
            const Vec3 modelNormal = modelkit::Cross(t.corners[1] - t.corners[0], t.corners[2] - t.corners[0]);
            // The cross product is taken in model space because ToView mirrors handedness;
            // computed from view-space corners, it would point the other way.
            const Vec3 normal = modelkit::Normalize(ToView(modelNormal, view));
            const bool backFace = normal.z > 0;
            const float lit = 0.35f + 0.65f * std::max(0.0f, modelkit::Dot(normal, light));
            // Twice the signed screen area. Dividing by it makes the weights positive inside for
            // either winding, so back faces are filled too. Edge-on triangles are dropped before
            // that division.
            const float area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
            if (std::fabs(area) < 1e-6f) continue;
            // Limiting the box to the cell keeps large triangles from spilling into neighbouring
            // cells.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({v[0].x, v[1].x, v[2].x}))));
            const int x1 =
                std::min(view.cellWidth - 1, static_cast<int>(std::ceil(std::max({v[0].x, v[1].x, v[2].x}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({v[0].y, v[1].y, v[2].y}))));
            const int y1 =
                std::min(view.cellHeight - 1, static_cast<int>(std::ceil(std::max({v[0].y, v[1].y, v[2].y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = x + 0.5f, py = y + 0.5f;
                    // Each weight is 1 at its own corner and 0 along the opposite edge, so a
                    // negative one means the pixel centre lies outside.
                    const float w0 = ((v[1].x - px) * (v[2].y - py) - (v[2].x - px) * (v[1].y - py)) / area;
                    const float w1 = ((v[2].x - px) * (v[0].y - py) - (v[0].x - px) * (v[2].y - py)) / area;
                    const float w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    // Without perspective, plain linear blending is exact for depth and texture
                    // coordinates.
                    const float z = w0 * v[0].z + w1 * v[1].z + w2 * v[2].z;
                    float& stored = depth[static_cast<std::size_t>(y) * view.cellWidth + x];
                    // The nearer surface wins; at equal depth the triangle drawn first stays.
                    if (z >= stored) continue;
                    stored = z;
                    Vec3 colour = t.color;
                    if (t.texture) {
                        const float u = w0 * t.uvs[0][0] + w1 * t.uvs[1][0] + w2 * t.uvs[2][0];
                        const float vv = w0 * t.uvs[0][1] + w1 * t.uvs[1][1] + w2 * t.uvs[2][1];
                        colour = Sample(*t.texture, u, vv);
                    }
                    if (backFace) colour = {1, 0, 1};
                    std::uint8_t* p =
                        &image.pixels[(static_cast<std::size_t>(originY + y) * image.width + originX + x) * 3];
                    p[0] = static_cast<std::uint8_t>(std::min(1.0f, colour.x * lit) * 255);
                    p[1] = static_cast<std::uint8_t>(std::min(1.0f, colour.y * lit) * 255);
                    p[2] = static_cast<std::uint8_t>(std::min(1.0f, colour.z * lit) * 255);
                }
        }
    }
    return image;
}

}  // namespace modelgen
