/*
 * Derives the drawable rectangles from the brushes and answers geometric questions about them.
 * CollectFaces builds each side with BrushFace and drops it if CoversFace finds another brush
 * hiding it. TextureCoordinate and FaceCorners then work from the finished MapFace alone, since it
 * carries the bounds of its brush with it.
 */
#include "map_faces.h"

namespace obspc {
namespace {

// The side number encodes axis and direction: side 3 gives axis 1 and sign -1, so the plane is the
// brush's min y. This relies on the side order used by Brush::faces.
MapFace BrushFace(const Brush& brush, int side, float defaultScale) {
    MapFace face;
    face.axis = side / 2;
    face.sign = side % 2 == 0 ? 1 : -1;
    face.plane = face.sign > 0 ? brush.max[face.axis] : brush.min[face.axis];
    const int u = UAxis(face.axis);
    const int v = VAxis(face.axis);
    face.uMin = brush.min[u];
    face.uMax = brush.max[u];
    face.vMin = brush.min[v];
    face.vMax = brush.max[v];
    face.texture = brush.faces[side].texture;
    face.colour = brush.faces[side].colour;
    face.textureScale = brush.faces[side].scale.value_or(std::array<float, 2>{defaultScale, defaultScale});
    face.brushMin = brush.min;
    face.brushMax = brush.max;
    return face;
}

// True when the brush fills the space just in front of the whole face.
bool CoversFace(const Brush& brush, const MapFace& face) {
    // The brush must touch or cross the plane and extend beyond it on the front side. For a +x
    // face at 10, a brush from x 10 to 20 qualifies, but one ending at 10 does not, so two flush
    // faces looking the same way both stay.
    const int a = face.axis;
    const bool reachesFront = face.sign > 0 ? (brush.min[a] <= face.plane && brush.max[a] > face.plane)
                                            : (brush.min[a] < face.plane && brush.max[a] >= face.plane);
    const int u = UAxis(a);
    const int v = VAxis(a);
    return reachesFront && brush.min[u] <= face.uMin && brush.max[u] >= face.uMax && brush.min[v] <= face.vMin &&
           brush.max[v] >= face.vMax;
}

}  // namespace

std::vector<MapFace> CollectFaces(const MapSource& source) {
    std::vector<MapFace> faces;
    for (std::size_t b = 0; b < source.brushes.size(); ++b) {
        for (int side = 0; side < 6; ++side) {
            if (source.brushes[b].faces[side].texture.empty()) continue;
            const MapFace face = BrushFace(source.brushes[b], side, source.textureScale);
            bool hidden = false;
            // Coverage looks at boxes and ignores styles, so a brush with dropped faces still
            // hides its neighbours. A face hidden jointly by two brushes, neither covering it
            // alone, is kept.
            for (std::size_t other = 0; other < source.brushes.size() && !hidden; ++other) {
                hidden = other != b && CoversFace(source.brushes[other], face);
            }
            if (!hidden) faces.push_back(face);
        }
    }
    return faces;
}

// Distances are measured from the brush's bounds and not from uMin or vMin, so a face narrowed to
// part of its side keeps the same texture position.
std::array<float, 2> TextureCoordinate(const MapFace& face, const std::array<float, 3>& p) {
    const float scaleS = face.textureScale[0];
    const float scaleT = face.textureScale[1];
    switch (face.axis) {
        case 0:  // walls across the course: seen from +x, +y is to the right
            return {(face.sign > 0 ? p[1] - face.brushMin[1] : face.brushMax[1] - p[1]) / scaleS,
                    (face.brushMax[2] - p[2]) / scaleT};
        case 1:  // walls along the course: seen from -y, +x is to the right
            return {(face.sign < 0 ? p[0] - face.brushMin[0] : face.brushMax[0] - p[0]) / scaleS,
                    (face.brushMax[2] - p[2]) / scaleT};
        // On a floor t is 0 at the brush's high y and grows towards low y; on a ceiling it runs
        // the other way. s follows x on both.
        default:  // floors and ceilings
            return {(p[0] - face.brushMin[0]) / scaleS,
                    (face.sign > 0 ? face.brushMax[1] - p[1] : p[1] - face.brushMin[1]) / scaleT};
    }
}

std::array<std::array<float, 3>, 4> FaceCorners(const MapFace& face) {
    const int u = UAxis(face.axis);
    const int v = VAxis(face.axis);
    // The corners go round the rectangle without crossing it. The triangle lists in AddFace depend
    // on this order.
    const float uv[4][2] = {
        {face.uMin, face.vMin}, {face.uMax, face.vMin}, {face.uMax, face.vMax}, {face.uMin, face.vMax}};
    std::array<std::array<float, 3>, 4> corners{};
    for (int i = 0; i < 4; ++i) {
        corners[i][face.axis] = face.plane;
        corners[i][u] = uv[i][0];
        corners[i][v] = uv[i][1];
    }
    return corners;
}

}  // namespace obspc
