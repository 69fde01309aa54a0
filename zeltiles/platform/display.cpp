/*
 * Keeps one display state for the whole program: two surfaces, two brightness ramps and a list of
 * the registered surfaces. Drawing goes to the back buffer, and Flip exchanges its pixels with the
 * primary's and fixes the ramp that the picture is shown with. Once a surface is marked lost, Flip
 * refuses to present until the mark is gone or the display is opened again.
 */
#include "platform/display.h"

#include <algorithm>
#include <vector>

#include "platform/sdl_presenter.h"
#include "platform/surface_registry.h"

namespace platform {

namespace {

struct DisplayState {
    bool open = false;
    Surface primary;
    Surface back;
    GammaRamp ramp = IdentityGammaRamp();
    GammaRamp presentedRamp = IdentityGammaRamp();
    // Weak references, so the list never keeps a surface alive; expired entries are dropped at the
    // next registration.
    std::vector<std::weak_ptr<SurfaceData>> surfaces;
    std::uint64_t flips = 0;
};

DisplayState& State() {
    static DisplayState state;
    return state;
}

}  // namespace

void RegisterSurface(const Surface& surface) {
    auto& list = State().surfaces;
    std::erase_if(list, [](const std::weak_ptr<SurfaceData>& s) { return s.expired(); });
    list.push_back(surface);
}

void MarkRegisteredSurfacesLost() {
    for (auto& weak : State().surfaces) {
        if (auto surface = weak.lock()) surface->lost = true;
    }
}

GammaRamp IdentityGammaRamp() {
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and the high
        // byte gives back i.
        const auto value = static_cast<std::uint16_t>(i * 257);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = value;
    }
    return ramp;
}

Result OpenDisplay(WindowHandle window) {
    // Closing comes first, so a null window also leaves the display closed.
    CloseDisplay();
    if (!window) return ResultFail;
    auto& state = State();
    state.primary = CreateSurface(DisplayWidth, DisplayHeight);
    state.back = CreateSurface(DisplayWidth, DisplayHeight);
    state.ramp = IdentityGammaRamp();
    state.presentedRamp = state.ramp;
    state.flips = 0;
    state.open = true;
    return ResultOk;
}

void CloseDisplay() {
    auto& state = State();
    state.open = false;
    state.primary.reset();
    state.back.reset();
    state.ramp = IdentityGammaRamp();
    state.presentedRamp = state.ramp;
}

bool DisplayIsOpen() { return State().open; }

Surface PrimarySurface() { return State().primary; }
Surface AttachedBackBuffer() { return State().back; }

Result Flip() {
    auto& state = State();
    if (!state.open) return ResultFail;
    if (state.primary->lost || state.back->lost) return ResultSurfaceLost;
    // Only the pixels change places: surfaces handed out earlier keep their roles, and the back
    // buffer now holds the picture shown before.
    std::swap(state.primary->pixels, state.back->pixels);
    state.presentedRamp = state.ramp;
    ++state.flips;
    if (PresenterWindow()) ShowPicture(*state.primary, state.presentedRamp);
    return ResultOk;
}

Result GetGammaRamp(GammaRamp& ramp) {
    if (!State().open) return ResultFail;
    ramp = State().ramp;
    return ResultOk;
}

Result SetGammaRamp(const GammaRamp& ramp) {
    if (!State().open) return ResultFail;
    // Takes effect with the next Flip; the picture already presented keeps its ramp.
    State().ramp = ramp;
    return ResultOk;
}

common::RgbImage CapturePresentedPicture() {
    common::RgbImage image;
    image.width = DisplayWidth;
    image.height = DisplayHeight;
    image.channels = 3;
    image.pixels.assign(static_cast<std::size_t>(DisplayWidth) * DisplayHeight * 3, 0);
    const auto& state = State();
    // A closed display has no primary surface, so open is tested first. In both cases the result
    // is a black picture of full size.
    if (!state.open || state.primary->lost) return image;
    const RampedPalette palette = MakeRampedPalette(state.presentedRamp);
    for (std::size_t i = 0; i < state.primary->pixels.size(); ++i) {
        const std::uint32_t rgb = RampedPixel(palette, state.primary->pixels[i]);
        image.pixels[i * 3 + 0] = static_cast<std::uint8_t>(rgb >> 16);
        image.pixels[i * 3 + 1] = static_cast<std::uint8_t>(rgb >> 8);
        image.pixels[i * 3 + 2] = static_cast<std::uint8_t>(rgb);
    }
    return image;
}

void LoseAllSurfaces() {
    MarkRegisteredSurfacesLost();
    auto& state = State();
    // Marked here directly as well, so the loss does not depend on these two being in the list.
    if (state.primary) state.primary->lost = true;
    if (state.back) state.back->lost = true;
}

std::uint64_t PresentedFrameCount() { return State().flips; }

RampedPalette MakeRampedPalette(const GammaRamp& ramp) {
    RampedPalette palette{};
    for (unsigned v = 0; v < 32; ++v) {
        // Repeating the top bits in the low ones stretches 5 bits over the whole ramp: 31 gives
        // 248 | 7 = 255, and 16 gives 128 | 4 = 132.
        const unsigned expanded = (v << 3) | (v >> 2);
        palette.red[v] = std::uint32_t(ramp.red[expanded] >> 8) << 16;
        palette.blue[v] = std::uint32_t(ramp.blue[expanded] >> 8);
    }
    for (unsigned v = 0; v < 64; ++v) {
        // Green has 6 bits, so 64 entries and other shifts: 63 gives 252 | 3 = 255.
        const unsigned expanded = (v << 2) | (v >> 4);
        palette.green[v] = std::uint32_t(ramp.green[expanded] >> 8) << 8;
    }
    return palette;
}

}  // namespace platform
