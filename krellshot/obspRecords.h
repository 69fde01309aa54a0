#pragma once
// Packed little-endian encoding of the OBSP records. Decoders read exactly the
// record size from the pointer; the caller guarantees the bytes are there.
#include <cstdint>

#include "obspBaseTypes.h"
#include "obspFile.h"

namespace krellshot {

TOBSPPlane DecodePlane(const std::uint8_t* bytes);
TOBSPNode DecodeNode(const std::uint8_t* bytes);
TOBSPLeaf DecodeLeaf(const std::uint8_t* bytes);
TOBSPFace DecodeFace(const std::uint8_t* bytes);
TOBSPVertex DecodeVertex(const std::uint8_t* bytes);
TOBSPHeader DecodeHeader(const std::uint8_t* bytes);

void EncodePlane(const TOBSPPlane& plane, std::uint8_t* out);
void EncodeNode(const TOBSPNode& node, std::uint8_t* out);
void EncodeLeaf(const TOBSPLeaf& leaf, std::uint8_t* out);
void EncodeFace(const TOBSPFace& face, std::uint8_t* out);
void EncodeVertex(const TOBSPVertex& vertex, std::uint8_t* out);
void EncodeHeader(const TOBSPHeader& header, std::uint8_t* out);

}  // namespace krellshot
