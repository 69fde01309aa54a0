/*
 * Serialises an animated model into the MD3 binary layout. WriteMd3 first has CheckModel confirm
 * that all per-frame arrays agree, which lets the later writers index them without checks of their
 * own. It then works out the section offsets, writes the header, and appends frames, tags and
 * surfaces in exactly the order the offsets assume. Positions are packed to 16-bit fixed point and
 * normals to two angle bytes on the way out.
 */
#include "modelkit/md3_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/byte_sink.h"

namespace modelkit {
namespace {

// A full turn is 255 steps, not 256; encoder and decoder must share this value.
constexpr float kAngleStep = 2.0f * std::numbers::pi_v<float> / 255.0f;

// Wraps any angle into 0..254. A quarter turn is 63.75 steps and rounds to 64; minus a quarter
// turn gives -64, which the remainder leaves negative, so 255 is added to make 191. A full turn
// wraps to 0.
std::uint8_t AngleToByte(float radians) {
    float turns = radians / kAngleStep;
    long step = std::lround(turns);
    step %= 255;
    if (step < 0) step += 255;
    return static_cast<std::uint8_t>(step);
}

// Rounds to the nearest 1/64, so 1.5 is stored as 96. The 16-bit range allows coordinates from
// -512 to just under 512; anything beyond throws, since the cast would otherwise wrap it to a
// wrong place.
std::int16_t PackCoordinate(float value, const std::string& surface) {
    const long packed = std::lround(value * kMd3PositionScale);
    if (packed < -32768 || packed > 32767)
        throw common::SourceError("surface '" + surface + "': coordinate " + std::to_string(value) +
                                  " does not fit the 1/64-unit range");
    return static_cast<std::int16_t>(packed);
}

void CheckModel(const Md3Model& model) {
    const std::size_t frames = model.frameNames.size();
    if (frames == 0) throw common::SourceError("model '" + model.name + "' has no frames");
    // A model without tags still needs one empty tag list per frame, as WriteMd3 reads the tag
    // count from tags[0].
    if (model.tags.size() != frames)
        throw common::SourceError("model '" + model.name + "': tag frames differ from frame count");
    for (const auto& frameTags : model.tags) {
        if (frameTags.size() != model.tags[0].size())
            throw common::SourceError("model '" + model.name + "': tag count changes between frames");
        for (std::size_t i = 0; i < frameTags.size(); ++i)
            if (frameTags[i].name != model.tags[0][i].name)
                throw common::SourceError("model '" + model.name + "': tag order changes between frames");
    }
    for (const auto& surface : model.surfaces) {
        // The number of texture coordinates defines the vertex count; positions and normals in
        // every frame are measured against it.
        const std::size_t verts = surface.texCoords.size();
        if (surface.positions.size() != frames || surface.normals.size() != frames)
            throw common::SourceError("surface '" + surface.name + "': frame count differs from the model's");
        for (std::size_t f = 0; f < frames; ++f)
            if (surface.positions[f].size() != verts || surface.normals[f].size() != verts)
                throw common::SourceError("surface '" + surface.name + "': vertex count changes in a frame");
        for (const auto& triangle : surface.triangles)
            for (const auto index : triangle)
                if (index < 0 || static_cast<std::size_t>(index) >= verts)
                    throw common::SourceError("surface '" + surface.name + "': triangle index out of range");
    }
}

void WriteVec3(common::ByteSink& out, Vec3 v) {
    out.f32(v.x);
    out.f32(v.y);
    out.f32(v.z);
}

void WriteFrames(common::ByteSink& out, const Md3Model& model) {
    for (std::size_t f = 0; f < model.frameNames.size(); ++f) {
        // Starts inside out, so the first vertex replaces both corners.
        Vec3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
        bool any = false;
        for (const auto& surface : model.surfaces)
            for (const auto& p : surface.positions[f]) {
                low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
                any = true;
            }
        // Without any vertex the inverted start values would remain, so the box collapses to the
        // origin.
        if (!any) low = high = Vec3{};
        // The radius is measured from the model's origin, not the box centre, to match the zero
        // vector written as the frame's local origin.
        float radius = 0;
        for (const auto& surface : model.surfaces)
            for (const auto& p : surface.positions[f]) radius = std::max(radius, Length(p));
        WriteVec3(out, low);
        WriteVec3(out, high);
        WriteVec3(out, Vec3{});
        out.f32(radius);
        out.fixedString(model.frameNames[f], 16);
    }
}

void WriteTags(common::ByteSink& out, const Md3Model& model) {
    for (const auto& frameTags : model.tags)
        for (const auto& tag : frameTags) {
            out.fixedString(tag.name, 64);
            WriteVec3(out, tag.origin);
            for (const auto& axis : tag.axis) WriteVec3(out, axis);
        }
}

void WriteSurface(common::ByteSink& out, const Md3Surface& surface, std::size_t frames) {
    const std::size_t start = out.size();
    const auto verts = static_cast<std::int32_t>(surface.texCoords.size());
    const auto triangles = static_cast<std::int32_t>(surface.triangles.size());
    const auto shaders = static_cast<std::int32_t>(surface.shaders.size());
    // Offsets count from the start of this surface, not of the file. With 1 shader, 2 triangles, 4
    // vertices and 1 frame they are 108, 176, 200, 232 and an end of 264. The blocks below must be
    // written in this same order.
    const std::int32_t ofsShaders = kMd3SurfaceHeaderSize;
    const std::int32_t ofsTriangles = ofsShaders + shaders * kMd3ShaderSize;
    const std::int32_t ofsSt = ofsTriangles + triangles * 12;
    const std::int32_t ofsXyz = ofsSt + verts * 8;
    const std::int32_t ofsEnd = ofsXyz + verts * static_cast<std::int32_t>(frames) * 8;

    out.raw("IDP3", 4);
    out.fixedString(surface.name, 64);
    out.i32(0);
    out.i32(static_cast<std::int32_t>(frames));
    out.i32(shaders);
    out.i32(verts);
    out.i32(triangles);
    // The header lists the triangle offset before the shader offset, although the shader data
    // comes first.
    out.i32(ofsTriangles);
    out.i32(ofsShaders);
    out.i32(ofsSt);
    out.i32(ofsXyz);
    out.i32(ofsEnd);
    for (std::size_t i = 0; i < surface.shaders.size(); ++i) {
        out.fixedString(surface.shaders[i], 64);
        out.i32(static_cast<std::int32_t>(i));
    }
    for (const auto& triangle : surface.triangles)
        for (const auto index : triangle) out.i32(index);
    for (const auto& st : surface.texCoords) {
        out.f32(st[0]);
        out.f32(st[1]);
    }
    // Vertices are grouped by frame: all of frame 0, then all of frame 1, at 8 bytes each.
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t v = 0; v < surface.texCoords.size(); ++v) {
            const Vec3 p = surface.positions[f][v];
            out.i16(PackCoordinate(p.x, surface.name));
            out.i16(PackCoordinate(p.y, surface.name));
            out.i16(PackCoordinate(p.z, surface.name));
            out.u16(EncodeMd3Normal(surface.normals[f][v]));
        }
    // Catches a layout change that was made in the offsets but not in the writes, or the reverse;
    // readers find the next surface through ofsEnd.
    if (out.size() - start != static_cast<std::size_t>(ofsEnd))
        throw common::SourceError("surface '" + surface.name + "': internal size mismatch");
}

}  // namespace

// The angle around z goes in the high byte and the angle down from z in the low byte. For (0, 1,
// 0) both are a quarter turn, 64 steps each, giving 0x4040. A zero normal is normalised to
// straight up and packs to 0.
std::uint16_t EncodeMd3Normal(Vec3 normal) {
    const Vec3 n = Normalize(normal);
    // Rounding can leave n.z slightly beyond 1, where acos would give NaN.
    const float lng = std::acos(std::clamp(n.z, -1.0f, 1.0f));
    // Straight up or down: the latitude does not matter.
    const float lat = (std::fabs(n.x) < 1e-6f && std::fabs(n.y) < 1e-6f) ? 0.0f : std::atan2(n.y, n.x);
    return static_cast<std::uint16_t>((AngleToByte(lat) << 8) | AngleToByte(lng));
}

Vec3 DecodeMd3Normal(std::uint16_t packed) {
    const float lat = static_cast<float>(packed >> 8) * kAngleStep;
    const float lng = static_cast<float>(packed & 0xFF) * kAngleStep;
    return {std::cos(lat) * std::sin(lng), std::sin(lat) * std::sin(lng), std::cos(lng)};
}

std::vector<std::uint8_t> WriteMd3(const Md3Model& model) {
    CheckModel(model);
    const auto frames = static_cast<std::int32_t>(model.frameNames.size());
    const auto tagsPerFrame = static_cast<std::int32_t>(model.tags[0].size());
    // Tags follow the frames and surfaces follow the tags. With 2 frames and 1 tag per frame the
    // offsets are 108, 220 and 444.
    const std::int32_t ofsFrames = kMd3HeaderSize;
    const std::int32_t ofsTags = ofsFrames + frames * kMd3FrameSize;
    const std::int32_t ofsSurfaces = ofsTags + frames * tagsPerFrame * kMd3TagSize;

    common::ByteSink out;
    out.raw("IDP3", 4);
    out.i32(15);
    out.fixedString(model.name, 64);
    out.i32(0);
    out.i32(frames);
    out.i32(tagsPerFrame);
    out.i32(static_cast<std::int32_t>(model.surfaces.size()));
    out.i32(0);
    out.i32(ofsFrames);
    out.i32(ofsTags);
    out.i32(ofsSurfaces);
    // Remembers where the total size belongs, which is known only once the surfaces are written.
    const std::size_t endField = out.size();
    out.i32(0);  // patched below
    WriteFrames(out, model);
    WriteTags(out, model);
    for (const auto& surface : model.surfaces) WriteSurface(out, surface, model.frameNames.size());
    out.patchU32(endField, static_cast<std::uint32_t>(out.size()));
    return out.take();
}

}  // namespace modelkit
