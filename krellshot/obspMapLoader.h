#pragma once
// TOBSPMap: reads an OBSP map from a stream into typed arrays and hands the
// records out through index-checked accessors.
// Failure policy: LoadFromStream returns false with LastError(); nothing else
// throws on a bad file. This container's interface is the ported design's
// own (a boolean load and a last error), so it is the one reader that keeps
// this form rather than throwing common::FormatError; its callers turn the
// false into the game's error.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "obspBaseTypes.h"
#include "obspFile.h"

namespace krellshot {

class TOBSPMap {
public:
    TOBSPMap();  // an empty map with 256 x 256 lightmaps

    void Clear();
    // Reads a map whose header starts at the stream's current position; lump
    // offsets count from there. False (with LastError()) when the header is
    // short or wrong, or when a lump lies outside the stream; the container
    // then keeps what it held before.
    bool LoadFromStream(std::istream& stream);
    const std::string& LastError() const { return lastError_; }
    // True when the last failure was a missing or foreign header (wrong magic
    // or version): such a stream is simply not a map, which is no error.
    bool LastFailureWasHeader() const { return lastFailureWasHeader_; }

    // Accessors throw std::out_of_range naming the table on a bad index.
    std::int32_t TextureCount() const;
    const std::string& TextureName(std::int32_t index) const;
    TOBSPPlane PlaneAt(std::int32_t index) const;
    std::int32_t NodeCount() const;
    TOBSPNode NodeAt(std::int32_t index) const;
    std::int32_t LeafCount() const;
    TOBSPLeaf LeafAt(std::int32_t index) const;
    std::int32_t FaceCount() const;
    TOBSPFace FaceAt(std::int32_t index) const;
    std::uint32_t ElementAt(std::int32_t index) const;
    std::int32_t VertexCount() const;
    TOBSPVertex VertexAt(std::int32_t index) const;
    // First byte of lightmap `index`; the bytes may be corrected in place.
    std::uint8_t* LightmapPixels(std::int32_t index);

    std::vector<std::string> TextureNames;
    std::vector<TOBSPPlane> Planes;
    std::vector<TOBSPNode> Nodes;
    std::vector<TOBSPLeaf> Leaves;
    std::vector<std::uint32_t> Slot6Values;
    std::vector<std::uint32_t> Slot7Values;
    std::vector<TOBSPSlot8Record> Slot8Records;
    std::vector<TOBSPSlot9Record> Slot9Records;
    std::vector<TOBSPFace> Faces;
    std::vector<std::uint32_t> Elements;
    std::vector<TOBSPVertex> Vertices;
    std::vector<std::uint8_t> LightmapData;
    std::int32_t LightmapHeight = kLightmapSide;
    std::int32_t LightmapWidth = kLightmapSide;
    std::int32_t LightmapCount = 0;

private:
    std::string lastError_;
    bool lastFailureWasHeader_ = false;
};

// Splits a texture-name lump at NUL bytes: every NUL ends one name (two in a
// row give an empty name); characters after the last NUL are dropped.
std::vector<std::string> SplitTextureNames(const std::uint8_t* bytes, std::size_t length);

}  // namespace krellshot
