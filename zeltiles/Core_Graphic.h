#pragma once
// The screen: 320 x 240 at 16 bits per pixel with one back buffer,
// colour-keyed sprite copies with their clipping rule, colour fills, and the
// gamma fades. Every picture is built in the back buffer during one tick and
// shown by one page flip at its end.
#include <cstdint>
#include <string>

#include "platform/display.h"
#include "platform/rect.h"
#include "platform/surface.h"
#include "platform/window.h"

// A reference-counted surface reference; empty means no surface.
using Surface = platform::Surface;
using platform::GammaRamp;

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 240;

extern GammaRamp SavedRamp;         // the device's ramp as read at start; never changed
extern GammaRamp WorkRamp;          // the ramp of the current fade step
extern std::uint8_t FadeOutActive;  // a fade to black is running
extern std::uint8_t FadeInActive;   // a fade from black is running
extern std::uint8_t FadeStep;       // shared by both fades, 64 down to 2

void InitDisplay(platform::WindowHandle window);
void AttachBackBuffer();
void InitGamma();
// Releases the gamma control, the back buffer, the primary surface and the
// display, in this order.
void ReleaseDisplay();

// Makes a surface from the bitmap file and keys it on colour (a GDI colour
// 0x00BBGGRR). A bitmap that cannot be loaded leaves the variable empty.
void LoadSurface(const std::string& fileName, Surface& surface, std::uint32_t colour);

// Copies the source (or sourceRect of it) to the back buffer at (x, y),
// leaving key-coloured pixels out. Only a copy with a rectangle is clipped;
// a whole-surface copy that does not fit on the screen draws nothing.
void BltSprite(std::int32_t x, std::int32_t y, const Surface& source, const TRect* sourceRect = nullptr);
inline void BltSprite(std::int32_t x, std::int32_t y, const Surface& source, const TRect& sourceRect) {
    BltSprite(x, y, source, &sourceRect);
}

void ClearBackBuffer(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void FillBackBufferRect(std::uint8_t red, std::uint8_t green, std::uint8_t blue, const TRect& rect);

void FadeOutStep();
void FadeInStep();

// Shows the back buffer; on lost surfaces calls RestoreSurfaces and flips
// again once it succeeded.
void PresentFrame();

// The back buffer, for drawing code that reads it back (tests, screenshots).
Surface BackBuffer();
