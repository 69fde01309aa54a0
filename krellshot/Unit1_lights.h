#pragma once
// Choosing which map lights shine and which two cast shadows, by squared
// distance from the player; and the frame-rate text.
#include <string>
#include <vector>

#include "scene/core/types.h"

namespace krellshot {

inline constexpr float kLightShineRange2 = 700000.0f;
inline constexpr float kSecondShadowRange2 = 300000.0f;

struct TLightSelection {
    std::vector<bool> shining;
    int nearest = -1;  // shadow light 0 (-1: none)
    int second = -1;   // shadow light 1 (-1: none)
};
TLightSelection SelectLights(const std::vector<scene::TAffineVector>& lights, const scene::TAffineVector& player);

// Frames per second as a whole number, cut towards zero.
std::string FrameRateText(double framesPerSecond);

}  // namespace krellshot
