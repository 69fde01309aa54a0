#pragma once
// The games' modal message boxes. With a viewer window the box is drawn by
// the game itself over its last picture, with the renderer's text face (so
// any script the face has, Cyrillic included, reads the same on every
// desktop): a caption bar, the text and an OK button, closed by Enter,
// Space, Escape or a click on OK. Headless runs, and errors before any
// window exists, print the caption and text on stdout instead (or use
// SDL's own box).
#include <string>

#include "scene/formats/image.h"

namespace scene::viewer {

class TGLViewer;

// Without a viewer window: SDL's box with an OK button (texts in UTF-8), or,
// in headless runs or when no box can be shown, "caption: text" on stdout;
// returns when the box is closed.
void ShowMessage(const std::string& caption, const std::string& text, bool headless);

// In the viewer's window when it has one (waits until the player closes the
// box; the caption and text go to stdout as well, for logs), else as above
// for a headless run. The box lies over the last picture drawn: call it
// between drawings, not from inside one. Events that concern the game rather
// than the box (closing or resizing the window, focus) go back to the event
// queue when the box closes.
void ShowMessage(TGLViewer& viewer, const std::string& caption, const std::string& text);

// A point or area of the picture, in pixels from the top left.
struct TBoxRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// The box apart from any window: its layout and look for a picture size, and
// how keys and clicks close it.
class TMessageBox {
public:
    enum class TKey { Enter, Space, Escape, Other };

    TMessageBox(const std::string& caption, const std::string& text, int pictureWidth, int pictureHeight);

    // The picture (of the size given above) with the box drawn over it.
    formats::Image DrawOver(const formats::Image& picture) const;

    const TBoxRect& Frame() const { return frame_; }
    const TBoxRect& CaptionArea() const { return captionArea_; }
    const TBoxRect& TextArea() const { return textArea_; }
    const TBoxRect& Button() const { return button_; }

    // Input in picture coordinates. A key closes the box when it is released
    // after being pressed while the box was open (so the release does not
    // reach the game, and a key held from before does nothing); a click
    // closes it when the left button goes down and up on OK. Each returns
    // whether the box needs drawing again.
    bool KeyDown(TKey key, bool repeat);
    bool KeyUp(TKey key);
    bool MouseDown(int x, int y);
    bool MouseUp(int x, int y);
    bool Closed() const { return closed_; }
    bool ButtonPressed() const { return buttonDown_; }

private:
    formats::Image captionText_;
    formats::Image bodyText_;
    formats::Image okText_;
    TBoxRect frame_;
    TBoxRect captionArea_;
    TBoxRect textArea_;
    TBoxRect button_;
    TKey armedKey_ = TKey::Other;
    bool buttonDown_ = false;
    bool closed_ = false;
};

}  // namespace scene::viewer
