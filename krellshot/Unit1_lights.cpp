/*
 * Sorts the lights by squared distance from the player into those that shine and the two shadow
 * slots, finding the nearest in a first pass so that the second pass can skip it, and formats a
 * frame rate.
 */
#include "Unit1_lights.h"

#include <cmath>

namespace krellshot {
namespace {

float Distance2(const scene::TAffineVector& a, const scene::TAffineVector& b) {
    const scene::TAffineVector d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

constexpr float kNoBound = 2147483648.0f;

}  // namespace

TLightSelection SelectLights(const std::vector<scene::TAffineVector>& lights, const scene::TAffineVector& player) {
    TLightSelection selection;
    selection.shining.resize(lights.size());
    float nearest2 = kNoBound;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const float d2 = Distance2(player, lights[i]);
        selection.shining[i] = d2 <= kLightShineRange2;
        // No shine range applies here: a light at squared distance 900000 is dark, yet becomes
        // nearest if no other is closer.
        if (d2 <= nearest2) {  // of equally near lights the later wins
            nearest2 = d2;
            selection.nearest = static_cast<int>(i);
        }
    }
    float second2 = kNoBound;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const float d2 = Distance2(player, lights[i]);
        if (static_cast<int>(i) == selection.nearest || !(d2 < kSecondShadowRange2)) continue;
        if (d2 < second2) {  // of equally near lights the earlier wins
            second2 = d2;
            selection.second = static_cast<int>(i);
        }
    }
    return selection;
}

std::string FrameRateText(double framesPerSecond) {
    // Infinity and NaN have no whole-number value to cast to; 59.9 gives "59".
    if (!std::isfinite(framesPerSecond)) return "0";
    return std::to_string(static_cast<long long>(std::trunc(framesPerSecond)));
}

}  // namespace krellshot
