#include "scene/viewer/viewer.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "scene/render/offscreen_context.h"
#include "scene/render/render_target.h"
#include "scene/render/renderer.h"
#include "common/key_characters.h"
#include "common/picture_fit.h"
#include "gamepads.h"
#include "platform_sdl/display_toggle.h"
#include "scene/viewer/keyboard.h"

namespace scene::viewer {

namespace {
double Seconds() {
    using clock = std::chrono::steady_clock;
    static const clock::time_point start = clock::now();
    return std::chrono::duration<double>(clock::now() - start).count();
}
}  // namespace

double TGLSceneBuffer::FramesPerSecond() const {
    if (since_ < 0) return 0.0;
    const double elapsed = Seconds() - since_;
    return elapsed > 0 ? static_cast<double>(frames_) / elapsed : 0.0;
}

void TGLSceneBuffer::ResetPerformanceMonitor() {
    frames_ = 0;
    since_ = Seconds();
}

void TGLSceneBuffer::CountFrame() {
    if (since_ < 0) since_ = Seconds();
    ++frames_;
}

struct TGLViewer::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext glContext = nullptr;
    std::unique_ptr<render::OffscreenContext> offscreen;
    std::unique_ptr<render::RenderTarget> target;
    std::unique_ptr<render::Renderer> renderer;
    // Where the picture lies in the window.
    common::FitRect fit;
    int fitPictureWidth = 1, fitPictureHeight = 1;
    // The scene viewer's picture takes the window's size; the full-screen
    // viewer keeps its own and shows it with black bars.
    bool pictureFollowsWindow = false;
    // The pointer in the picture as last reported or placed; a pad's aim
    // moves it from there.
    int pointerX = 0, pointerY = 0;
    double lastAimSeconds = -1.0;
    double aimCarry = 0.0;  // the fraction of a pixel not yet reported
    // The window's place and size before it last went full screen.
    std::optional<SDL_Rect> windowedPlace;
    // In a page: the game holds the pointer (hidden, locked).
    bool pointerHeld = false;

    ~Impl() {
        // GL objects go while their context is current.
        renderer.reset();
        target.reset();
        if (glContext) SDL_GL_DeleteContext(glContext);
        if (window) SDL_DestroyWindow(window);
        // SDL's video stays up until the process ends: quitting it closes the
        // X display, which unloads the GL driver (Mesa's DRI module) with
        // blocks of its own still allocated, and leak checkers then report
        // them from a module they can no longer name.
    }

    void Layout(int pictureWidth, int pictureHeight) {
        if (!window) return;
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        fit = common::FitAspect(w, h, pictureWidth, pictureHeight);
        fitPictureWidth = pictureWidth;
        fitPictureHeight = pictureHeight;
    }

    // Alt+Enter: a window becomes the full screen, and the full screen the
    // window it was before, at its size and place (a window that follows the
    // screen's size while full would otherwise stay that large). A viewer
    // that opened full screen becomes a centred window of the picture's size.
    // The GL context and its picture stay.
    void ToggleFullScreen(int pictureWidth, int pictureHeight) {
        if (!window) return;
        if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) {
            SDL_Rect place{};
            SDL_GetWindowPosition(window, &place.x, &place.y);
            SDL_GetWindowSize(window, &place.w, &place.h);
            windowedPlace = place;
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        SDL_SetWindowFullscreen(window, 0);
        if (windowedPlace) {
            SDL_SetWindowSize(window, windowedPlace->w, windowedPlace->h);
            SDL_SetWindowPosition(window, windowedPlace->x, windowedPlace->y);
            return;
        }
        SDL_SetWindowSize(window, pictureWidth, pictureHeight);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }

    void ToPicture(int wx, int wy, int& px, int& py) const {
        common::WindowPointToPicture(fit, fitPictureWidth, fitPictureHeight, wx, wy, px, py);
    }

    // Shows a picture held by a framebuffer, scaled into the window with black
    // around it.
    void Present(unsigned framebuffer, int pictureWidth, int pictureHeight) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBlitFramebuffer(0, 0, pictureWidth, pictureHeight, fit.x, h - fit.y - fit.height, fit.x + fit.width,
                          h - fit.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        SDL_GL_SwapWindow(window);
    }
};

TGLViewer::TGLViewer(TViewerMode mode, int width, int height, const std::string& caption, bool resizable,
                     std::optional<TWindowPlace> place)
    : impl_(std::make_unique<Impl>()), mode_(mode), width_(width), height_(height) {
    if (mode == TViewerMode::Headless) {
        impl_->offscreen = std::make_unique<render::OffscreenContext>();
    } else {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
        }
        // A click into a window without the focus reaches the handlers (the
        // game decides what it means) rather than being dropped by SDL.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Play goes on with the keyboard and mouse alone when pads cannot be used.
        if (!StartGamepads()) SDL_LogWarn(SDL_LOG_CATEGORY_INPUT, "no game controllers: %s", SDL_GetError());
#if defined(__EMSCRIPTEN__)
        // WebGL 2, which is OpenGL ES 3.0.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (mode == TViewerMode::FullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Every window can be resized, and Alt+Enter may make the full screen one.
        flags |= SDL_WINDOW_RESIZABLE;
        impl_->pictureFollowsWindow = resizable;
        const int left = place ? place->left : static_cast<int>(SDL_WINDOWPOS_CENTERED);
        const int top = place ? place->top : static_cast<int>(SDL_WINDOWPOS_CENTERED);
        impl_->window = SDL_CreateWindow(caption.c_str(), left, top, width, height, flags);
        if (!impl_->window) throw std::runtime_error(std::string("SDL: cannot open the window: ") + SDL_GetError());
        impl_->glContext = SDL_GL_CreateContext(impl_->window);
        if (!impl_->glContext) throw std::runtime_error(std::string("SDL: no OpenGL 3.3 context: ") + SDL_GetError());
        SDL_GL_MakeCurrent(impl_->window, impl_->glContext);
        // Vertical sync where the display offers it (adaptive first, so a late
        // frame is not held back a whole refresh); games pace their logic by
        // the clock, not by the frame rate.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    }
    impl_->target = std::make_unique<render::RenderTarget>(width_, height_);
    impl_->renderer = std::make_unique<render::Renderer>();
    impl_->Layout(width_, height_);
}

TGLViewer::~TGLViewer() = default;

bool TGLViewer::ProcessEvents() {
    if (Headless() || closed_) return !closed_;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (platform_sdl::TakeDisplayToggle(event)) {
            ToggleDisplay();
            continue;
        }
        switch (event.type) {
            case SDL_QUIT: {
                bool canClose = true;
                if (OnCloseQuery) OnCloseQuery(canClose);
                if (canClose) closed_ = true;
                break;
            }
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    bool canClose = true;
                    if (OnCloseQuery) OnCloseQuery(canClose);
                    if (canClose) closed_ = true;
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    if (OnFocusChange) OnFocusChange(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                } else if (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_ENTER) {
                    if (OnWindowShifted) OnWindowShifted();
                } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    if (OnWindowShifted) OnWindowShifted();
                    int w = 0, h = 0;
                    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
                    if (impl_->pictureFollowsWindow && w > 0 && h > 0 && (w != width_ || h != height_)) {
                        width_ = w;
                        height_ = h;
                        impl_->target = std::make_unique<render::RenderTarget>(w, h);
                        if (OnResize) OnResize(w, h);
                    }
                }
                impl_->Layout(width_, height_);
                break;
            case SDL_KEYDOWN: {
                // Key press events carry characters; Escape is common::kEscapeCharacter.
                const SDL_Keycode key = event.key.keysym.sym;
                if (platform_sdl::EnterHeldByToggle() && (key == SDLK_RETURN || key == SDLK_KP_ENTER))
                    break;  // a repeat of the chord
#if defined(__EMSCRIPTEN__)
                // The browser's Escape frees a held pointer: in a page that
                // Escape lets the pointer go as a lost focus does, and only
                // the next one reaches the game.
                if (key == SDLK_ESCAPE && impl_->pointerHeld) {
                    if (OnFocusChange) OnFocusChange(false);
                    break;
                }
#endif
                if (OnKeyPress && key >= 0 && key < 128) OnKeyPress(static_cast<char>(key));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const TMouseButton button = event.button.button == SDL_BUTTON_LEFT    ? mbLeft
                                            : event.button.button == SDL_BUTTON_RIGHT ? mbRight
                                                                                      : mbMiddle;
                int x = 0, y = 0;
                impl_->ToPicture(event.button.x, event.button.y, x, y);
                auto& handler = event.type == SDL_MOUSEBUTTONDOWN ? OnMouseDown : OnMouseUp;
                if (handler) handler(button, x, y);
                break;
            }
            case SDL_MOUSEMOTION: {
                int x = 0, y = 0;
                impl_->ToPicture(event.motion.x, event.motion.y, x, y);
                impl_->pointerX = x;
                impl_->pointerY = y;
                if (OnMouseMove) OnMouseMove(x, y);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION: DeliverPadEdges(HandleGamepadEvent(event)); break;
            default: break;
        }
    }
    AimWithPads();
    return !closed_;
}

void TGLViewer::DeliverPadEdges(const TPadEdges& edges) {
    if (edges.escapePressed && OnKeyPress) OnKeyPress(common::kEscapeCharacter);
    if (edges.firePressed && OnMouseDown) OnMouseDown(mbLeft, impl_->pointerX, impl_->pointerY);
    if (edges.fireReleased && OnMouseUp) OnMouseUp(mbLeft, impl_->pointerX, impl_->pointerY);
}

void TGLViewer::AimWithPads() {
    // A full stick turns the aim as a mouse moved this many picture pixels
    // a second would.
    constexpr double kPixelsPerSecond = 400.0;
    const double now = Seconds();
    const double elapsed = impl_->lastAimSeconds < 0 ? 0.0 : std::min(now - impl_->lastAimSeconds, 0.1);
    impl_->lastAimSeconds = now;
    const float aim = HeldPadActions().aim;
    if (aim == 0.0f) {
        impl_->aimCarry = 0.0;
        return;
    }
    impl_->aimCarry += static_cast<double>(aim) * kPixelsPerSecond * elapsed;
    const int pixels = static_cast<int>(impl_->aimCarry);
    if (pixels == 0) return;
    impl_->aimCarry -= pixels;
    impl_->pointerY += pixels;
    if (OnMouseMove) OnMouseMove(impl_->pointerX, impl_->pointerY);
}

long long TGLViewer::TexturesUploaded() const { return impl_->renderer ? impl_->renderer->TexturesUploaded() : 0; }

void TGLViewer::Render(float blend) {
    if (!Scene) return;
    if (impl_->window) SDL_GL_MakeCurrent(impl_->window, impl_->glContext);
    impl_->target->Bind();
    render::RenderOptions options;
    options.lighting = Buffer.Lighting;
    options.background = Buffer.BackgroundColor;
    options.ambient = Buffer.AmbientColor;
    options.clearColour = Buffer.ClearColour;
    options.faceCulling = Buffer.FaceCulling;
    options.blend = blend;
    impl_->renderer->Render(*Scene, Camera, width_, height_, options);
    Scene->EmptyGraveyard();
    Buffer.CountFrame();
    if (!impl_->window) {
        glFinish();
        return;
    }
    impl_->Present(impl_->target->Framebuffer(), width_, height_);
}

TDisplayPace TGLViewer::DisplayPace() const {
    TDisplayPace pace;
    if (!impl_->window) return pace;
    SDL_GL_MakeCurrent(impl_->window, impl_->glContext);
    pace.presentWaits = SDL_GL_GetSwapInterval() != 0;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        pace.refreshesPerSecond = mode.refresh_rate;
    return pace;
}

void TGLViewer::ToggleDisplay() {
    impl_->ToggleFullScreen(width_, height_);
    if (OnWindowShifted) OnWindowShifted();
}

bool TGLViewer::HasWindow() const { return impl_->window != nullptr; }

bool TGLViewer::FillsScreen() const {
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void TGLViewer::PresentPicture(const formats::Image& picture) {
    if (!impl_->window || picture.width <= 0 || picture.height <= 0) return;
    SDL_GL_MakeCurrent(impl_->window, impl_->glContext);
    // GL rows run from the bottom: upload the picture upside down.
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    std::vector<std::uint8_t> bottomUp(picture.pixels.size());
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(
            picture.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row), row,
            bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(picture.height - 1 - y) * row));
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    impl_->Layout(picture.width, picture.height);
    impl_->Present(framebuffer, picture.width, picture.height);
    impl_->Layout(width_, height_);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

void TGLViewer::WindowToPicture(int windowX, int windowY, int& x, int& y) const {
    impl_->ToPicture(windowX, windowY, x, y);
}

formats::Image TGLViewer::Screenshot() { return impl_->target->ReadPixels(); }

void TGLViewer::SetCursorVisible(bool visible) {
    if (!impl_->window) return;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
#if defined(__EMSCRIPTEN__)
    // A page holds the pointer only through the browser's pointer lock
    // (SDL's relative mode, taken on the next click); the moves still come
    // as positions in the window, from where the game last placed it.
    impl_->pointerHeld = !visible;
    SDL_SetRelativeMouseMode(visible ? SDL_FALSE : SDL_TRUE);
#endif
}

void TGLViewer::SetCursorPosition(int x, int y) {
    if (!impl_->window) return;
    impl_->pointerX = x;
    impl_->pointerY = y;
    int wx = 0, wy = 0;
    common::PicturePointToWindow(impl_->fit, impl_->fitPictureWidth, impl_->fitPictureHeight, x, y, wx, wy);
    SDL_WarpMouseInWindow(impl_->window, wx, wy);
}

TGLFullScreenViewer::TGLFullScreenViewer(TViewerMode mode, int width, int height, const std::string& caption)
    : TGLViewer(mode, width, height, caption, false) {
    SetGamepadLayout(TGamepadLayout::Shooter);
    Buffer.ClearColour = false;  // the map covers the screen
}

TGLSceneViewer::TGLSceneViewer(TViewerMode mode, const std::string& caption, int width, int height,
                               std::optional<TWindowPlace> place)
    : TGLViewer(mode, width, height, caption, true, place) {
    SetGamepadLayout(TGamepadLayout::Roller);
}

bool TGLSceneViewer::DispatchRepaint() {
    if (!repaintPending_) return false;
    repaintPending_ = false;
    Render();
    return true;
}

}  // namespace scene::viewer
