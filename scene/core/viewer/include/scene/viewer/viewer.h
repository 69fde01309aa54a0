#pragma once
// The viewers: TGLFullScreenViewer (800 × 600 picture with stencil and a
// 24-bit depth buffer, scaled into a full-screen window) and TGLSceneViewer
// (a resizable window, 640 × 480 by default). Either can run headless: the
// picture is then drawn offscreen and no window or event exists.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "scene/core/objects.h"
#include "scene/core/paced_loop.h"
#include "scene/core/scene.h"
#include "scene/formats/image.h"

namespace scene::viewer {

enum class TViewerMode { Window, FullScreen, Headless };

enum TMouseButton { mbLeft, mbRight, mbMiddle };

struct TPadEdges;

// Where a window opens on the desktop (its top left corner).
struct TWindowPlace {
    int left = 0;
    int top = 0;
};

// The buffer settings and its frame-rate measurement.
struct TGLSceneBuffer {
    bool Lighting = true;
    TColorVector BackgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    TColorVector AmbientColor{0.2f, 0.2f, 0.2f, 1.0f};
    bool ClearColour = true;
    bool FaceCulling = true;

    double FramesPerSecond() const;
    void ResetPerformanceMonitor();
    void CountFrame();

private:
    long long frames_ = 0;
    double since_ = -1.0;
};

class TGLViewer {
public:
    virtual ~TGLViewer();
    TGLViewer(const TGLViewer&) = delete;
    TGLViewer& operator=(const TGLViewer&) = delete;

    TGLScene* Scene = nullptr;
    TGLCamera* Camera = nullptr;
    TGLSceneBuffer Buffer;

    std::function<void(char key)> OnKeyPress;
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void(TMouseButton button, int x, int y)> OnMouseDown;
    std::function<void(TMouseButton button, int x, int y)> OnMouseUp;
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void(int width, int height)> OnResize;
    // The window gained (true) or lost (false) the keyboard focus.
    std::function<void(bool focused)> OnFocusChange;
    // The window moved against the pointer: Alt+Enter switched it (its new
    // size and place arrive as events later, and call this again), it moved
    // or changed size, or the pointer came into it. Pointer motion reported
    // around such a change is the window's, not the player's.
    std::function<void()> OnWindowShifted;

    // Picture size in pixels (the scene's view, before any scaling).
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Headless() const { return mode_ == TViewerMode::Headless; }

    // Handles waiting window events, calling the handlers. Returns false once
    // the window was closed (after the close query allowed it).
    bool ProcessEvents();
    // Draws the scene and shows it; blend below 1 draws it between the last
    // two game steps (see TStepPacer::Blend).
    void Render(float blend = 1.0f);
    // How the display takes pictures: whether presenting waits for its
    // refresh (vertical sync) and its refresh rate (60 when the display
    // reports none). A headless viewer has no display: no wait, 60.
    TDisplayPace DisplayPace() const;
    // The last drawn picture, RGBA rows from the top.
    formats::Image Screenshot();
    // Textures sent to the graphics card so far (a first upload in play is a hitch).
    long long TexturesUploaded() const;

    // Pointer: hidden or shown; moved to a point of the picture.
    void SetCursorVisible(bool visible);
    void SetCursorPosition(int x, int y);

    // Whether the viewer has a window on the desktop (it is not headless).
    bool HasWindow() const;
    // Whether that window fills the screen now (Alt+Enter switches it).
    bool FillsScreen() const;
    // What Alt+Enter does: the window to the full screen or back.
    void ToggleDisplay();
    // Shows a picture made elsewhere (a message box over the last frame) the
    // way the scene is shown, scaled into the window. Nothing without one.
    void PresentPicture(const formats::Image& picture);
    // A point of the window (as mouse events give it) as a point of the picture.
    void WindowToPicture(int windowX, int windowY, int& x, int& y) const;

protected:
    // place: none opens the window centred.
    TGLViewer(TViewerMode mode, int width, int height, const std::string& caption, bool resizable,
              std::optional<TWindowPlace> place = std::nullopt);
    bool closed_ = false;

private:
    // Game controllers act through the handlers as the keyboard and mouse do.
    void DeliverPadEdges(const TPadEdges& edges);
    void AimWithPads();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    TViewerMode mode_;
    int width_;
    int height_;
};

class TGLFullScreenViewer : public TGLViewer {
public:
    explicit TGLFullScreenViewer(TViewerMode mode = TViewerMode::FullScreen, int width = 800, int height = 600,
                                 const std::string& caption = "");
    bool Active() const { return active_; }
    void SetActive(bool active) { active_ = active; }

private:
    bool active_ = false;
};

class TGLSceneViewer : public TGLViewer {
public:
    explicit TGLSceneViewer(TViewerMode mode = TViewerMode::Window, const std::string& caption = "", int width = 640,
                            int height = 480, std::optional<TWindowPlace> place = std::nullopt);
    // A repaint request: the next DispatchRepaint draws.
    void Invalidate() { repaintPending_ = true; }
    bool DispatchRepaint();

private:
    bool repaintPending_ = false;
};

}  // namespace scene::viewer
