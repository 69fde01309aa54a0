#pragma once
// The explosion sprite sheet: a fireball that flashes, swells, cools into
// smoke and fades to black (the sheet is drawn additively, so black is clear).
#include <cstdint>

#include "canvas.h"

namespace texgen {

// Frames of frameSize x frameSize, left to right in rows from the top.
void ExplosionSheet(Canvas& canvas, int frames, int columns, int frameSize, std::uint32_t seed);

}  // namespace texgen
