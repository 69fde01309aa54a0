#include "scene/viewer/viewer.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <SDL.h>
#include <epoxy/gl.h>

#include "scene/render/offscreen_context.h"
#include "scene/render/render_target.h"
#include "scene/render/renderer.h"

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
    bool ownsSdl = false;
    // Where the picture lies in the window.
    int offsetX = 0, offsetY = 0;
    float scale = 1.0f;

    ~Impl() {
        // GL objects go while their context is current.
        renderer.reset();
        target.reset();
        if (glContext) SDL_GL_DeleteContext(glContext);
        if (window) SDL_DestroyWindow(window);
        if (ownsSdl) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void Layout(int pictureWidth, int pictureHeight) {
        if (!window) return;
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        scale = std::min(static_cast<float>(w) / static_cast<float>(pictureWidth),
                         static_cast<float>(h) / static_cast<float>(pictureHeight));
        if (scale <= 0) scale = 1;
        offsetX = (w - static_cast<int>(static_cast<float>(pictureWidth) * scale)) / 2;
        offsetY = (h - static_cast<int>(static_cast<float>(pictureHeight) * scale)) / 2;
    }

    void ToPicture(int wx, int wy, int& px, int& py) const {
        px = static_cast<int>(static_cast<float>(wx - offsetX) / scale);
        py = static_cast<int>(static_cast<float>(wy - offsetY) / scale);
    }
};

TGLViewer::TGLViewer(TViewerMode mode, int width, int height, const std::string& caption, bool resizable)
    : impl_(std::make_unique<Impl>()), mode_(mode), width_(width), height_(height) {
    if (mode == TViewerMode::Headless) {
        impl_->offscreen = std::make_unique<render::OffscreenContext>();
    } else {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
            impl_->ownsSdl = true;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (mode == TViewerMode::FullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (resizable) flags |= SDL_WINDOW_RESIZABLE;
        impl_->window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!impl_->window) throw std::runtime_error(std::string("SDL: cannot open the window: ") + SDL_GetError());
        impl_->glContext = SDL_GL_CreateContext(impl_->window);
        if (!impl_->glContext) throw std::runtime_error(std::string("SDL: no OpenGL 3.3 context: ") + SDL_GetError());
        SDL_GL_MakeCurrent(impl_->window, impl_->glContext);
        SDL_GL_SetSwapInterval(0);  // vertical sync off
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
                } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
                           SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_RESIZABLE) {
                    int w = 0, h = 0;
                    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
                    if (w > 0 && h > 0 && (w != width_ || h != height_)) {
                        width_ = w;
                        height_ = h;
                        impl_->target = std::make_unique<render::RenderTarget>(w, h);
                        if (OnResize) OnResize(w, h);
                    }
                }
                impl_->Layout(width_, height_);
                break;
            case SDL_KEYDOWN: {
                // Key press events carry characters; Escape is 27.
                const SDL_Keycode key = event.key.keysym.sym;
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
                if (OnMouseMove) OnMouseMove(x, y);
                break;
            }
            default:
                break;
        }
    }
    return !closed_;
}

void TGLViewer::Render() {
    if (!Scene) return;
    if (impl_->window) SDL_GL_MakeCurrent(impl_->window, impl_->glContext);
    impl_->target->Bind();
    render::RenderOptions options;
    options.lighting = Buffer.Lighting;
    options.background = Buffer.BackgroundColor;
    options.ambient = Buffer.AmbientColor;
    options.clearColour = Buffer.ClearColour;
    options.faceCulling = Buffer.FaceCulling;
    impl_->renderer->Render(*Scene, Camera, width_, height_, options);
    Scene->EmptyGraveyard();
    Buffer.CountFrame();
    if (!impl_->window) {
        glFinish();
        return;
    }
    // The picture scaled into the window, black around it.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->target->Framebuffer());
    const int outW = static_cast<int>(static_cast<float>(width_) * impl_->scale);
    const int outH = static_cast<int>(static_cast<float>(height_) * impl_->scale);
    glBlitFramebuffer(0, 0, width_, height_, impl_->offsetX, h - impl_->offsetY - outH, impl_->offsetX + outW,
                      h - impl_->offsetY, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(impl_->window);
}

formats::Image TGLViewer::Screenshot() { return impl_->target->ReadPixels(); }

void TGLViewer::SetCursorVisible(bool visible) {
    if (impl_->window) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void TGLViewer::SetCursorPosition(int x, int y) {
    if (!impl_->window) return;
    const int wx = impl_->offsetX + static_cast<int>(static_cast<float>(x) * impl_->scale);
    const int wy = impl_->offsetY + static_cast<int>(static_cast<float>(y) * impl_->scale);
    SDL_WarpMouseInWindow(impl_->window, wx, wy);
}

TGLFullScreenViewer::TGLFullScreenViewer(TViewerMode mode, int width, int height, const std::string& caption)
    : TGLViewer(mode, width, height, caption, false) {
    Buffer.ClearColour = false;  // the map covers the screen
}

TGLSceneViewer::TGLSceneViewer(TViewerMode mode, const std::string& caption, int width, int height)
    : TGLViewer(mode, width, height, caption, true) {}

bool TGLSceneViewer::DispatchRepaint() {
    if (!repaintPending_) return false;
    repaintPending_ = false;
    Render();
    return true;
}

}  // namespace scene::viewer
