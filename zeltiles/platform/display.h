#pragma once
// The exclusive 320 x 240 x 16 display: a primary surface with one back
// buffer, a page flip, and a brightness ramp per channel that is applied to
// the picture when it is presented.
#include <array>
#include <cstdint>

#include "common/png_writer.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace platform {

inline constexpr int DisplayWidth = 320;
inline constexpr int DisplayHeight = 240;

// Three tables of 256 16-bit entries: red, green, blue.
struct GammaRamp {
    std::array<std::uint16_t, 256> red{};
    std::array<std::uint16_t, 256> green{};
    std::array<std::uint16_t, 256> blue{};
};

// The ramp a display starts with: entry i is i * 257.
GammaRamp IdentityGammaRamp();

// Takes the display for the window and makes the primary surface and its
// back buffer. Failure codes name no step; the caller reports them.
Result OpenDisplay(WindowHandle window);
void CloseDisplay();
bool DisplayIsOpen();

Surface PrimarySurface();
Surface AttachedBackBuffer();

// Page flip: the back buffer becomes the visible picture. Lost primary or
// back buffer: ResultSurfaceLost and nothing changes.
Result Flip();

Result GetGammaRamp(GammaRamp& ramp);
Result SetGammaRamp(const GammaRamp& ramp);

// The picture as last presented, ramp applied, 8-bit RGB.
common::RgbImage CapturePresentedPicture();

// Marks the primary surface, the back buffer and every off-screen surface
// lost, as when another program takes the screen. For tests and for the
// SDL backend when the window is minimised or loses its fullscreen.
void LoseAllSurfaces();

// How many flips have shown a picture since the display was opened.
std::uint64_t PresentedFrameCount();

}  // namespace platform
