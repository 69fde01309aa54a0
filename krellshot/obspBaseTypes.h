#pragma once
// The records of an OBSP map as the container hands them out. Byte ranges the
// game does not interpret are kept as raw bytes so a record survives a
// read-write round trip unchanged.
#include <array>
#include <cstdint>

namespace krellshot {

struct TOBSPPlane {
    float normal[3] = {0, 0, 0};
    float distance = 0;  // points p on the plane: normal . p = distance
};

// A child value c >= 0 names node c; c < 0 names leaf -(c + 1).
struct TOBSPNode {
    std::int32_t plane = 0;
    std::int32_t positiveChild = 0;  // side where normal . p - distance >= 0
    std::int32_t negativeChild = 0;
    std::array<std::uint8_t, 24> unread{};
};

struct TOBSPLeaf {
    std::array<std::uint8_t, 16> unreadHead{};
    std::int32_t firstFace = 0;  // index into the face table itself
    std::int32_t faceCount = 0;
    std::array<std::uint8_t, 24> unreadTail{};
};

enum : std::uint8_t { faceTypePolygon = 1, faceTypeColouredPolygon = 2 };

struct TOBSPFace {
    std::uint8_t type = 0;
    std::int32_t texture = 0;
    std::array<std::uint8_t, 4> unreadA{};
    std::int32_t lightmap = -1;  // negative: no lightmap
    std::array<std::uint8_t, 36> unreadB{};
    std::int32_t firstElement = 0;
    std::uint32_t elementCount = 0;  // three per triangle
    std::int32_t firstVertex = 0;
    std::int32_t vertexCount = 0;
    std::array<std::uint8_t, 32> unreadC{};
};

struct TOBSPVertex {
    float position[3] = {0, 0, 0};
    float textureST[2] = {0, 0};   // t = 0 is the top row of the picture
    float lightmapST[2] = {0, 0};  // t = 0 is the first stored lightmap row
    std::array<std::uint8_t, 24> unread{};
    float normal[3] = {0, 0, 0};
    std::uint8_t colour[3] = {255, 255, 255};  // used by type-2 faces only
    std::uint8_t unreadLast = 0;
};

// Slots 6 to 9 are carried but have no meaning for the game.
struct TOBSPSlot8Record {
    std::array<std::uint8_t, 8> bytes{};
};
struct TOBSPSlot9Record {
    std::array<std::uint8_t, 16> bytes{};
};

}  // namespace krellshot
