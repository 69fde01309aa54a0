#pragma once
// Bitmap files as 16-bit surfaces, and colour keys. Colours are GDI colour
// values: red in the low byte, then green, then blue (0x00BBGGRR).
#include <cstdint>
#include <string>

#include "platform/bitmap_file.h"
#include "platform/result_codes.h"
#include "platform/surface.h"

using TColorRef = std::uint32_t;

inline constexpr TColorRef ColorBlack = 0x000000;
inline constexpr TColorRef ColorMagenta = 0xFF00FF;
inline constexpr TColorRef ClrInvalid = 0xFFFFFFFF;  // no colour at all

// The three debug texts ("createcompatible dc failed", "handle is null",
// "ddcopybitmap failed") go to stderr only while this is set.
extern bool DdutilDebugTexts;

// A new surface of the bitmap's size (or width x height when non-zero)
// holding the picture; empty when the file cannot be loaded.
platform::Surface CreateSurfaceFromBitmap(const std::string& name, int width, int height);

// Loads the file again into the existing surface, scaled to its size.
platform::Result DDReLoadBitmap(const platform::Surface& surface, const std::string& name);

// Stretches the part (x, y, width, height) of the bitmap over the whole
// surface; width or height 0 means the bitmap's own.
platform::Result CopyBitmapToSurface(const platform::Surface& surface, const platform::RgbBitmap* bitmap, int x, int y,
                                     int width, int height);

// The surface's raw pixel value for the colour, found by writing the colour
// into pixel (0, 0) the way a bitmap copy writes it and reading it back;
// 0xFFFFFFFF when it cannot be read.
std::uint32_t MatchSurfaceColor(const platform::Surface& surface, TColorRef colour);

// Keys the surface on exactly one pixel value, the match of the colour.
platform::Result SetSurfaceColorKey(const platform::Surface& surface, TColorRef colour);
