#pragma once
// The map's entity text: blocks of quoted key/value lines read straight from
// the map file's bytes, and the light and bot entities taken from them.
#include <optional>
#include <string>

#include "scene/core/mesh.h"

namespace krellshot {

// The next block's text (found by FindEntityBlock from the stream's
// position), or false with an empty text when the blocks end. The stream is
// left after the block's final LF. The block's class name is
// EntityBlockClassName's.
bool ReadEntityBlock(scene::TStream& stream, std::string& blockText);
// Origin numbers a, b, c in file order and the intensity.
void ParseLightEntity(const std::string& blockText, float& a, float& b, float& c, float& intensity);
// Origin numbers a, b, c in file order and the model name.
void ParseBotEntity(const std::string& blockText, float& a, float& b, float& c, std::string& modelName);

// A number with "." as separator and an optional sign; anything else is 0.
float ReadEntityNumber(const std::string& text);
// A map point (a, b, c) lies in the world at (b, c, a).
scene::TAffineVector MapToWorld(float a, float b, float c);
// Linear attenuation of a map light, or nothing for an intensity that gives
// no usable light (0, negative, not a number, or so small that the
// attenuation overflows): such lights are skipped.
std::optional<float> LightLinearAttenuation(float intensity);

}  // namespace krellshot
