/*
 * Shows the game's 16-bit picture in an SDL window. OpenPresenter makes the window, the renderer
 * and a streaming texture in that order, as each needs the one before, and ClosePresenter releases
 * them in reverse; all three live in one static Presenter. For a frame, ShowPicture converts the
 * pixels through the gamma ramp into the texture and then draws the texture scaled to the output.
 * Switching between window and full screen acts on the window alone and keeps the renderer and
 * texture.
 */
#include "platform/sdl_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/picture_fit.h"
#include "platform/window.h"

namespace platform {

namespace {

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// Members are destroyed in reverse order of declaration, so at program end the texture goes before
// its renderer and the renderer before its window. Keep this order when adding members.
struct Presenter {
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;
};

Presenter& ThePresenter() {
    static Presenter presenter;
    return presenter;
}

// The largest whole-number scale of 320 x 240 that fits three quarters of
// the desktop, at least 1.
int WindowScale() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 2;
    // Integer division rounds down to whole scales: a 1920 x 1080 desktop gives min(1440 / 320,
    // 810 / 240) = min(4, 3) = 3, a window of 960 x 720.
    const int scale = std::min(mode.w * 3 / 4 / DisplayWidth, mode.h * 3 / 4 / DisplayHeight);
    return scale < 1 ? 1 : scale;
}

}  // namespace

void OpenPresenter(const std::string& title, bool windowed) {
    auto& p = ThePresenter();
    const int scale = windowed ? WindowScale() : 1;
    // Resizable also when it starts full screen: Alt+Enter may make it a window.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (windowed ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    p.window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, DisplayWidth * scale,
                                    DisplayHeight * scale, flags));
    if (!p.window) throw PlatformError(std::string("cannot create the window: ") + SDL_GetError());
    // SDL reads this hint when a texture is created, so it must be set before the texture is made;
    // "nearest" keeps the enlarged pixels sharp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    p.renderer.reset(SDL_CreateRenderer(p.window.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    // The software renderer is the second choice, tried when no renderer with vertical sync can be
    // made.
    if (!p.renderer) p.renderer.reset(SDL_CreateRenderer(p.window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!p.renderer) {
        // The message is copied before closing, because the SDL calls made there may replace it.
        const std::string why = SDL_GetError();
        ClosePresenter();
        throw PlatformError("cannot create a renderer: " + why);
    }
    p.texture.reset(SDL_CreateTexture(p.renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                      DisplayWidth, DisplayHeight));
    if (!p.texture) {
        const std::string why = SDL_GetError();
        ClosePresenter();
        throw PlatformError("cannot create the picture texture: " + why);
    }
    SDL_ShowCursor(SDL_DISABLE);
    // ShowPicture clears with this colour and does not set it again, so the borders are black
    // because of this line.
    SDL_SetRenderDrawColor(p.renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(p.renderer.get());
    SDL_RenderPresent(p.renderer.get());
}

void ClosePresenter() {
    auto& p = ThePresenter();
    p.texture.reset();
    p.renderer.reset();
    p.window.reset();
}

SDL_Window* PresenterWindow() { return ThePresenter().window.get(); }

void ShowPicture(const SurfaceData& picture, const GammaRamp& ramp) {
    auto& p = ThePresenter();
    // Nothing is drawn before the presenter is open or after it is closed.
    if (!p.texture) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(p.texture.get(), nullptr, &pixels, &pitch) != 0) return;
    const RampedPalette palette = MakeRampedPalette(ramp);
    for (int y = 0; y < picture.height; ++y) {
        // Texture rows are stepped by the pitch SDL returned, in bytes, which may exceed width *
        // 4; source rows are packed. The picture must be no larger than the texture, as the loops
        // run over the picture's size.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
        const std::uint16_t* source = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x) row[x] = RampedPixel(palette, source[x]);
    }
    // The new pixels reach the renderer with the unlock, so it comes before the copy.
    SDL_UnlockTexture(p.texture.get());
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(p.renderer.get(), &outputWidth, &outputHeight);
    const common::FitRect fit = common::FitWholeScale(outputWidth, outputHeight, DisplayWidth, DisplayHeight);
    const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
    SDL_RenderClear(p.renderer.get());
    SDL_RenderCopy(p.renderer.get(), p.texture.get(), nullptr, &target);
    SDL_RenderPresent(p.renderer.get());
}

bool PresenterFullScreen() {
    SDL_Window* window = PresenterWindow();
    // The desktop full-screen flag includes the SDL_WINDOW_FULLSCREEN bit, so this test covers the
    // mode set here.
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void ToggleFullScreen() {
    SDL_Window* window = PresenterWindow();
    if (!window) return;
    if (!PresenterFullScreen()) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window, 0);
    const int scale = WindowScale();
    // A presenter started in full screen created its window at scale 1, so without this it would
    // come back at 320 x 240.
    SDL_SetWindowSize(window, DisplayWidth * scale, DisplayHeight * scale);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

}  // namespace platform
