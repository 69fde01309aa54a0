/*
 * Holds the display's primary and back pages and draws sprites, fills and gamma fades. InitDisplay
 * opens the display and takes the primary page, and AttachBackBuffer then takes the back page;
 * until it has, sprites and fills do nothing. InitGamma saves the device ramp, from which each
 * fade step computes a fresh WorkRamp, so rounding never builds up. PresentFrame ends a frame by
 * flipping.
 */
#include "Core_Graphic.h"

#include <limits>

#include "ddutil.h"
#include "mainengine.h"

GammaRamp SavedRamp;
GammaRamp WorkRamp;
std::uint8_t FadeOutActive = 0;
std::uint8_t FadeInActive = 0;
// Rests at 64 between fades: both step functions put it back, so either fade can start next.
std::uint8_t FadeStep = 64;

namespace {

Surface PrimaryPage;
Surface BackPage;
bool GammaControlReady = false;

void ShowStepFailure(platform::WindowHandle window, const char* step) { platform::ShowErrorBox(window, "", step); }

std::uint16_t DisplayColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return platform::PackRgb565(red, green, blue);
}

bool FitsInt32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// One fade step: each entry scaled by factor/64.
void ScaleRamp(unsigned factor) {
    for (int i = 0; i < 256; ++i) {
        // Factor 64 gives the saved value back and 32 halves it: 65535 * 32 >> 6 is 32767.
        WorkRamp.red[i] = static_cast<std::uint16_t>((unsigned(SavedRamp.red[i]) * factor) >> 6);
        WorkRamp.green[i] = static_cast<std::uint16_t>((unsigned(SavedRamp.green[i]) * factor) >> 6);
        WorkRamp.blue[i] = static_cast<std::uint16_t>((unsigned(SavedRamp.blue[i]) * factor) >> 6);
    }
    // Without gamma control only the device call is skipped; the fade still counts down and ends.
    if (GammaControlReady) platform::SetGammaRamp(WorkRamp);
}

}  // namespace

void InitDisplay(platform::WindowHandle window) {
    ReleaseDisplay();
    if (platform::Failed(platform::OpenDisplay(window))) {
        // Without a window the screen cannot be taken: each later step fails too.
        if (window) ShowStepFailure(window, "DirectDrawCreateEx");
        ShowStepFailure(window, "SetCooperativeLevel");
        ShowStepFailure(window, "SetDisplayMode");
        ShowStepFailure(window, "CreateSurface");
        return;
    }
    PrimaryPage = platform::PrimarySurface();
}

void AttachBackBuffer() { BackPage = platform::AttachedBackBuffer(); }

void InitGamma() {
    GammaControlReady = false;
    if (platform::Failed(platform::GetGammaRamp(SavedRamp))) return;
    platform::GetGammaRamp(WorkRamp);
    GammaControlReady = true;
}

void ReleaseDisplay() {
    GammaControlReady = false;
    // Both page references are dropped before the display they came from is closed.
    BackPage.reset();
    PrimaryPage.reset();
    platform::CloseDisplay();
}

void LoadSurface(const std::string& fileName, Surface& surface, std::uint32_t colour) {
    surface = CreateSurfaceFromBitmap(fileName, 0, 0);
    SetSurfaceColorKey(surface, colour);
}

void BltSprite(std::int32_t x, std::int32_t y, const Surface& source, const TRect* sourceRect) {
    if (!source || !BackPage) return;
    if (!sourceRect) {
        // No clipping: a copy that does not fit is refused.
        platform::BltFast(*BackPage, x, y, *source, nullptr, true);
        return;
    }
    std::int64_t left = sourceRect->left, top = sourceRect->top;
    std::int64_t right = sourceRect->right, bottom = sourceRect->bottom;
    std::int64_t atX = x, atY = y;
    // Cuts off what lies left of the screen: at x = -10 a source starting at column 0 starts at
    // column 10 and is drawn at 0.
    if (atX < 0) {
        left = sourceRect->left - atX;
        atX = 0;
    }
    if (atY < 0) {
        top = sourceRect->top - atY;
        atY = 0;
    }
    // Columns past the right edge: a 32 wide sprite at x = 300 gives 12, so 20 columns are copied.
    const std::int64_t overX = (std::int64_t(sourceRect->right) - sourceRect->left) + atX - ScreenWidth;
    if (overX > 0) right = sourceRect->right - overX;
    const std::int64_t overY = (std::int64_t(sourceRect->bottom) - sourceRect->top) + atY - ScreenHeight;
    if (overY > 0) bottom = sourceRect->bottom - overY;
    // The sums are made in 64 bits because an extreme position can leave the 32-bit range; such a
    // copy is dropped, not wrapped.
    if (!FitsInt32(left) || !FitsInt32(top) || !FitsInt32(right) || !FitsInt32(bottom)) return;
    const TRect clipped{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                        static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
    platform::BltFast(*BackPage, static_cast<int>(atX), static_cast<int>(atY), *source, &clipped, true);
}

void ClearBackBuffer(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (BackPage) platform::ColorFill(*BackPage, nullptr, DisplayColour(red, green, blue));
}

void FillBackBufferRect(std::uint8_t red, std::uint8_t green, std::uint8_t blue, const TRect& rect) {
    if (BackPage) platform::ColorFill(*BackPage, &rect, DisplayColour(red, green, blue));
}

// One fade takes 63 calls, with factors 64 down to 2; at 1 the flag clears.
void FadeOutStep() {
    ScaleRamp(FadeStep);
    --FadeStep;
    if (FadeStep == 1) {
        FadeOutActive = 0;
        FadeStep = 64;
    }
}

void FadeInStep() {
    // The shared counter falls while the factor rises, from 0 on the first call to 62 on the last.
    ScaleRamp(64u - FadeStep);
    --FadeStep;
    if (FadeStep == 1) {
        FadeInActive = 0;
        FadeStep = 64;
    }
}

void PresentFrame() {
    if (platform::Flip() != platform::ResultSurfaceLost) return;
    // If the surfaces cannot be restored yet, this frame is not shown.
    if (platform::Failed(RestoreSurfaces())) return;
    platform::Flip();
}

Surface BackBuffer() { return BackPage; }
