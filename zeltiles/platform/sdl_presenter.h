#pragma once
// Inside the platform layer: the SDL window that shows the 320 x 240
// picture, scaled by the largest whole-number factor with black borders.
#include <string>

#include "platform/display.h"

struct SDL_Window;

namespace platform {

// Throws PlatformError naming what could not be made.
void OpenPresenter(const std::string& title, bool windowed);
void ClosePresenter();
SDL_Window* PresenterWindow();
// Alt+Enter: the full screen becomes a window of the scale the window starts
// with, a window becomes the full screen.
void ToggleFullScreen();
bool PresenterFullScreen();
void ShowPicture(const SurfaceData& picture, const GammaRamp& ramp);

// Turns a 16-bit pixel into 0x00RRGGBB through the ramp.
struct RampedPalette {
    std::uint32_t red[32];
    std::uint32_t green[64];
    std::uint32_t blue[32];
};
RampedPalette MakeRampedPalette(const GammaRamp& ramp);
inline std::uint32_t RampedPixel(const RampedPalette& p, std::uint16_t pixel) {
    return p.red[pixel >> 11] | p.green[(pixel >> 5) & 63] | p.blue[pixel & 31];
}

}  // namespace platform
