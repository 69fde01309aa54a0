/*
 * Shows a message as a system box, a line on standard output, text in a web page, or a modal box
 * drawn over the game's picture. The modal path takes one screenshot, lays out a TMessageBox in
 * that picture's pixels, then loops on SDL events: keys and left clicks change the box's state,
 * while quit, size, focus and close events are set aside. A change that shows repaints the box
 * over a fresh copy of the screenshot, which the viewer scales into the window. The set-aside
 * events go back into SDL's queue after the loop, so the game acts on them later.
 */
#include "scene/viewer/message_box.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <SDL.h>

#include "platform_sdl/display_toggle.h"
#include "platform_sdl/message_box.h"
#if defined(__EMSCRIPTEN__)
#include "platform_sdl/web_page.h"
#endif
#include "scene/render/text_picture.h"
#include "scene/viewer/viewer.h"

namespace scene::viewer {

namespace {

// Layout in pixels.
constexpr int kTextPixels = 15;
constexpr int kCaptionBar = 26;
constexpr int kSideMargin = 20;
constexpr int kTextMargin = 18;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kBottomMargin = 14;
constexpr int kMinWidth = 240;
// Kept free on both sides of the box when long text would widen it: a 640 pixel picture allows a
// box of at most 616.
constexpr int kScreenMargin = 12;
constexpr int kShadowOffset = 4;

struct Colour {
    std::uint8_t r, g, b;
};
constexpr Colour kBorder{96, 96, 96};
constexpr Colour kBody{240, 240, 240};
constexpr Colour kCaptionBarColour{40, 90, 160};
constexpr Colour kButtonFace{225, 225, 225};
constexpr Colour kButtonPressedFace{204, 228, 247};
constexpr Colour kButtonFocus{0, 120, 215};
constexpr double kShadowAlpha = 0.35;

// Pixels outside the picture are skipped, so callers may pass shapes that hang over its edge, as
// the shadow can. The 0.5 rounds to nearest: black at 0.35 over a channel of 200 gives 130. The
// pixel ends up opaque whatever it was before.
void Blend(formats::Image& picture, int x, int y, Colour c, double alpha) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height || alpha <= 0.0) return;
    std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                       static_cast<std::size_t>(x)) *
                                      4];
    const std::uint8_t rgb[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(rgb[i] * alpha + p[i] * (1.0 - alpha) + 0.5);
    p[3] = 255;
}

// The right and bottom edges are exclusive, and a rectangle with no width or height draws nothing.
void Fill(formats::Image& picture, const TBoxRect& r, Colour c, double alpha = 1.0) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) Blend(picture, x, y, c, alpha);
}

// Draws a text picture (its alpha is the ink) at (x, y), cut to `clip`.
void Stamp(formats::Image& picture, const formats::Image& text, int x, int y, const TBoxRect& clip) {
    for (int ty = 0; ty < text.height; ++ty)
        for (int tx = 0; tx < text.width; ++tx) {
            if (!clip.Contains(x + tx, y + ty)) continue;
            const std::uint8_t* t = &text.pixels[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(text.width) +
                                                  static_cast<std::size_t>(tx)) *
                                                 4];
            Blend(picture, x + tx, y + ty, {t[0], t[1], t[2]}, t[3] / 255.0);
        }
}

// Takes the margin off both sides, so the 84 by 26 button inset by 2 is 80 by 22.
TBoxRect Inset(const TBoxRect& r, int by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

TMessageBox::TKey KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return TMessageBox::TKey::Enter;
        case SDLK_SPACE: return TMessageBox::TKey::Space;
        case SDLK_ESCAPE: return TMessageBox::TKey::Escape;
        default: return TMessageBox::TKey::Other;
    }
}

// Events for the game, not for the box: handed back when it closes.
bool ForTheGame(const SDL_Event& event) {
    if (event.type == SDL_QUIT) return true;
    // The window member of the event union holds meaning only for this type, so the type is tested
    // before it is read.
    if (event.type != SDL_WINDOWEVENT) return false;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: return true;
        default: return false;
    }
}

// While the box is open the pointer is free and shown, so OK can be
// clicked; the game's pointer mode comes back afterwards.
class FreePointer {
public:
    explicit FreePointer(SDL_Window* window) : window_(window) {
        // The pointer state is read before anything is changed, since the destructor puts back
        // exactly these values.
        relative_ = SDL_GetRelativeMouseMode();
        shown_ = SDL_ShowCursor(SDL_QUERY);
        // With no grabbed window there is no grab to release or restore, and the null pointer is
        // skipped here and in the destructor.
        grabbed_ = window_ ? SDL_GetWindowGrab(window_) : SDL_FALSE;
        SDL_SetRelativeMouseMode(SDL_FALSE);
        if (window_) SDL_SetWindowGrab(window_, SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
    }
    ~FreePointer() {
        SDL_ShowCursor(shown_);
        if (window_) SDL_SetWindowGrab(window_, grabbed_);
        SDL_SetRelativeMouseMode(relative_);
    }
    FreePointer(const FreePointer&) = delete;
    FreePointer& operator=(const FreePointer&) = delete;

private:
    SDL_Window* window_;
    SDL_bool relative_;
    int shown_;
    SDL_bool grabbed_ = SDL_FALSE;
};

}  // namespace

void ShowMessage(const std::string& caption, const std::string& text, bool headless) {
#if defined(__EMSCRIPTEN__)
    // A page's box must not stop the browser: the page shows the text.
    if (!headless) {
        std::printf("%s: %s\n", caption.c_str(), text.c_str());
        platform_sdl::ShowPageMessage(caption, text);
        return;
    }
#endif
    // Headless runs never try the system box. When it cannot be shown, the text falls through to
    // standard output instead of being lost.
    if (!headless && platform_sdl::ShowMessageBox(nullptr, platform_sdl::TMessageBoxKind::Information, caption, text))
        return;
    std::printf("%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stdout);
}

// Blocks until the box is closed, the window is asked to close or SDL stops delivering events.
// Without a window it prints and returns at once.
void ShowMessage(TGLViewer& viewer, const std::string& caption, const std::string& text) {
#if defined(__EMSCRIPTEN__)
    // No modal loop in a page (it would stop the browser): the page shows
    // the box's text over the game.
    ShowMessage(caption, text, !viewer.HasWindow());
    return;
#endif
    if (!viewer.HasWindow()) {
        ShowMessage(caption, text, true);
        return;
    }
    std::printf("%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stdout);
    // Read from the viewer's render target, not from the window, so it stays free of the box and
    // serves for every repaint.
    const formats::Image scene = viewer.Screenshot();
    TMessageBox box(caption, text, scene.width, scene.height);
    FreePointer pointer(SDL_GetGrabbedWindow());
    viewer.PresentPicture(box.DrawOver(scene));
    std::vector<SDL_Event> forTheGame;
    bool windowClosing = false;
    while (!box.Closed() && !windowClosing) {
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) break;  // the event system failed: do not hang
        bool redraw = false;
        // Alt+Enter switches the display here as in play, and neither its
        // Enter nor that Enter's release reaches the box.
        const platform_sdl::TDisplayKey displayKey = platform_sdl::TakeDisplayKey(event);
        if (displayKey == platform_sdl::TDisplayKey::Toggle) {
            viewer.ToggleDisplay();
            redraw = true;
        } else if (displayKey == platform_sdl::TDisplayKey::ChordEnter) {
            // a repeat or the release of the chord's Enter
        } else if (ForTheGame(event)) {
            forTheGame.push_back(event);
            // The short-circuit keeps the window member unread for SDL_QUIT. Either event ends the
            // loop without an answer to the box.
            windowClosing = event.type == SDL_QUIT || event.window.event == SDL_WINDOWEVENT_CLOSE;
            // After a size change, presenting again also recomputes where the picture lies in the
            // window, which the click conversion below depends on.
            redraw = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            redraw = event.window.event == SDL_WINDOWEVENT_EXPOSED;
        } else if (event.type == SDL_KEYDOWN) {
            redraw = box.KeyDown(KeyOf(event.key.keysym.sym), event.key.repeat != 0);
        } else if (event.type == SDL_KEYUP) {
            redraw = box.KeyUp(KeyOf(event.key.keysym.sym));
        } else if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                   event.button.button == SDL_BUTTON_LEFT) {
            int x = 0, y = 0;
            // The button's rectangle is in picture pixels, while SDL reports clicks in window
            // coordinates.
            viewer.WindowToPicture(event.button.x, event.button.y, x, y);
            redraw = event.type == SDL_MOUSEBUTTONDOWN ? box.MouseDown(x, y) : box.MouseUp(x, y);
        }
        if (redraw && !box.Closed() && !windowClosing) viewer.PresentPicture(box.DrawOver(scene));
    }
    // Pushed only after the loop: queued earlier, they would come straight back from
    // SDL_WaitEvent. Their order is kept.
    for (SDL_Event& event : forTheGame) SDL_PushEvent(&event);
}

TMessageBox::TMessageBox(const std::string& caption, const std::string& text, int pictureWidth, int pictureHeight) {
    const int maxWidth = std::max(1, pictureWidth - 2 * kScreenMargin);
    render::TTextStyle style;
    style.pixelHeight = kTextPixels;
    // Only the body text is wrapped; the caption stays unwrapped and is cut when drawn.
    style.wrapWidth = std::max(1, maxWidth - 2 * kSideMargin);
    bodyText_ = render::DrawTextPicture(text, style);
    okText_ = render::DrawTextPicture("OK", style);
    render::TTextStyle captionStyle;
    captionStyle.pixelHeight = kTextPixels;
    captionStyle.bold = true;
    captionStyle.red = captionStyle.green = captionStyle.blue = 255;
    captionText_ = render::DrawTextPicture(caption, captionStyle);

    // The box grows to fit the wider of body and caption but never past maxWidth, which wins even
    // over kMinWidth.
    const int width = std::min(
        maxWidth, std::max({kMinWidth, bodyText_.width + 2 * kSideMargin, captionText_.width + 2 * kSideMargin}));
    const int textHeight = std::max(bodyText_.height, kTextPixels);
    const int height = kCaptionBar + kTextMargin + textHeight + kTextMargin + kButtonHeight + kBottomMargin;
    // For a 640 by 480 picture and one 15 pixel high line of text 100 wide, the box is 240 by 117
    // at (200, 181), the text starts at (270, 225) and the button at (278, 258). A box taller than
    // the picture starts at the top edge and runs off the bottom.
    frame_ = {std::max(0, (pictureWidth - width) / 2), std::max(0, (pictureHeight - height) / 2), width, height};
    captionArea_ = {frame_.x + 1, frame_.y + 1, frame_.w - 2, kCaptionBar - 1};
    textArea_ = {frame_.x + std::max(kSideMargin, (frame_.w - bodyText_.width) / 2),
                 frame_.y + kCaptionBar + kTextMargin, std::min(bodyText_.width, frame_.w - 2 * kSideMargin),
                 textHeight};
    button_ = {frame_.x + (frame_.w - kButtonWidth) / 2, textArea_.y + textHeight + kTextMargin, kButtonWidth,
               kButtonHeight};
}

formats::Image TMessageBox::DrawOver(const formats::Image& picture) const {
    formats::Image out = picture;
    // Painted first, so the frame covers all of the shadow but a strip 4 pixels wide at the right
    // and bottom.
    Fill(out, {frame_.x + kShadowOffset, frame_.y + kShadowOffset, frame_.w, frame_.h}, {0, 0, 0}, kShadowAlpha);
    Fill(out, frame_, kBorder);
    Fill(out, Inset(frame_, 1), kBody);
    Fill(out, captionArea_, kCaptionBarColour);
    const TBoxRect captionClip{captionArea_.x + 8, captionArea_.y, captionArea_.w - 16, captionArea_.h};
    Stamp(out, captionText_, captionClip.x, captionArea_.y + (captionArea_.h - captionText_.height) / 2, captionClip);
    Stamp(out, bodyText_, textArea_.x, textArea_.y, textArea_);
    // The focus colour fills the whole button and the face then covers all but a 2 pixel ring.
    Fill(out, button_, kButtonFocus);
    Fill(out, Inset(button_, 2), buttonDown_ ? kButtonPressedFace : kButtonFace);
    const int shift = buttonDown_ ? 1 : 0;
    Stamp(out, okText_, button_.x + (button_.w - okText_.width) / 2 + shift,
          button_.y + (button_.h - okText_.height) / 2 + shift, Inset(button_, 2));
    return out;
}

bool TMessageBox::KeyDown(TKey key, bool repeat) {
    // Only a fresh press arms a key, so auto-repeat from a key already held when the box opened
    // does not. A later press replaces the armed key: after Enter then Space go down, releasing
    // Enter does nothing and releasing Space closes the box.
    if (key != TKey::Other && !repeat) armedKey_ = key;
    return false;
}

bool TMessageBox::KeyUp(TKey key) {
    if (key != TKey::Other && key == armedKey_) closed_ = true;
    return false;
}

// The result tells the loop whether the button's look changed and needs a repaint.
bool TMessageBox::MouseDown(int x, int y) {
    if (!button_.Contains(x, y)) return false;
    buttonDown_ = true;
    return true;
}

bool TMessageBox::MouseUp(int x, int y) {
    if (!buttonDown_) return false;
    buttonDown_ = false;
    // Releasing outside the button cancels the click: the button springs back and the box stays
    // open.
    if (button_.Contains(x, y)) closed_ = true;
    return true;
}

}  // namespace scene::viewer
