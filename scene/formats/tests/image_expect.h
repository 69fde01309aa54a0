/*
 * Turns flat RGBA bytes into pixel values that tests can compare as whole lists.
 */
#pragma once
// Compact pixel expectations for the picture reader tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "scene/formats/image.h"

namespace scene::formats::testing {

struct Px {
    std::uint8_t r, g, b, a;
    bool operator==(const Px&) const = default;
};

inline std::vector<Px> PixelsOf(const Image& image) {
    std::vector<Px> result;
    // An empty image gives an empty list, and an incomplete last pixel is dropped.
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        result.push_back({image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]});
    }
    return result;
}

// GoogleTest finds this by argument type; the int casts print numbers instead of characters.
inline void PrintTo(const Px& p, std::ostream* out) {
    *out << "(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}

}  // namespace scene::formats::testing
