/*
 * Tests the viewer in headless and window mode, the keyboard queries and the message box. The box
 * is checked at three levels: its layout and pixels are compared with text rendered separately,
 * its closing rules are fed key and mouse calls directly, and ShowMessage is run against a real
 * SDL event queue. The window test queues its events before the call, because ShowMessage does not
 * return until the box is closed.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/key_characters.h"
#include "scene/render/screenshot.h"
#include "scene/render/text_picture.h"
#include "scene/viewer/keyboard.h"
#include "scene/viewer/message_box.h"
#include "scene/viewer/viewer.h"
#include "test_files.h"

namespace scene::viewer {
namespace {

TEST(Viewer, HeadlessFullScreenViewerDrawsItsDesignSizeWithoutClearing) {
    TGLScene scene;
    auto& camera = scene.Objects().AddNewChild<TGLCamera>();
    TGLFullScreenViewer viewer(TViewerMode::Headless);
    viewer.Scene = &scene;
    viewer.Camera = &camera;
    EXPECT_EQ(viewer.Width(), 800);
    EXPECT_EQ(viewer.Height(), 600);
    EXPECT_FALSE(viewer.Buffer.ClearColour);
    // The first render clears to blue. The second has clearing off and a red background, so a
    // picture that is still blue (red 0, blue 255) proves that the old contents stayed.
    viewer.Buffer.ClearColour = true;
    viewer.Buffer.BackgroundColor = {0, 0, 1, 1};
    viewer.Render();
    viewer.Buffer.ClearColour = false;  // what was drawn stays
    viewer.Buffer.BackgroundColor = {1, 0, 0, 1};
    viewer.Render();
    const auto picture = viewer.Screenshot();
    ASSERT_EQ(picture.width, 800);
    EXPECT_EQ(picture.pixels[0], 0);
    EXPECT_EQ(picture.pixels[2], 255);
    EXPECT_TRUE(viewer.ProcessEvents());
    EXPECT_GT(viewer.Buffer.FramesPerSecond(), 0.0);
    // The rate is above zero after the two renders, and the reset brings it back to exactly zero
    // until something is drawn again.
    viewer.Buffer.ResetPerformanceMonitor();
    EXPECT_EQ(viewer.Buffer.FramesPerSecond(), 0.0);
}

TEST(Viewer, SceneViewerRepaintsOnlyWhenAsked) {
    TGLScene scene;
    TGLSceneViewer viewer(TViewerMode::Headless, "Tumbrix - Scroller");
    viewer.Scene = &scene;
    EXPECT_EQ(viewer.Width(), 640);
    EXPECT_EQ(viewer.Height(), 480);
    // DispatchRepaint tells whether it had a request to serve. Invalidate makes one request and
    // the first dispatch uses it up, so the second returns false.
    EXPECT_FALSE(viewer.DispatchRepaint());
    viewer.Invalidate();
    EXPECT_TRUE(viewer.DispatchRepaint());
    EXPECT_FALSE(viewer.DispatchRepaint());
}

TEST(Keyboard, ScriptedKeysAnswerCharacterAndVirtualKeyQueries) {
    // The script holds a capital Latin letter and a small Cyrillic one, and the queries use the
    // opposite case too, so matching must ignore case in both alphabets.
    SetScriptedKeys({U'D', U'\x432', common::kEscapeCharacter}, true);
    EXPECT_TRUE(IsCharKeyDown(U'd'));
    EXPECT_TRUE(IsCharKeyDown(U'D'));
    EXPECT_TRUE(IsCharKeyDown(U'\x412'));  // capital ve
    EXPECT_FALSE(IsCharKeyDown(U'a'));
    // 27 is the virtual key code of Escape, answered from the escape character in the script. For
    // letters the code is that of the capital.
    EXPECT_TRUE(IsVirtualKeyDown(27));
    EXPECT_TRUE(IsVirtualKeyDown('D'));
    EXPECT_FALSE(IsVirtualKeyDown('W'));
    // The script is set through a free function and would outlast this test, so it is switched off
    // again.
    SetScriptedKeys({}, false);
    EXPECT_FALSE(IsCharKeyDown(U'd'));  // no window, no keyboard
}

// --- message boxes ---

constexpr int kPictureWidth = 632, kPictureHeight = 448;
const std::string kCaption = "Приключения Tumbrix";
const std::string kDied = "Вы погибли";

formats::Image Grey(int width, int height) {
    formats::Image image;
    image.width = width;
    image.height = height;
    // All four channels get 90, alpha included. A pixel that still reads 90 after drawing was not
    // touched by the box.
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 90);
    return image;
}

// How far the picture inside `area` departs from `paper` (0..255 per pixel):
// the ink drawn there, left to right and top to bottom.
std::vector<int> InkIn(const formats::Image& picture, const TBoxRect& area, int paper) {
    // Reads only the first channel, which is enough for black, white and grey. The area must lie
    // inside the picture, as nothing is clipped here. The result has w * h entries in the same
    // order as in ExpectedInk, so the two can be compared index by index.
    std::vector<int> ink;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            ink.push_back(
                std::abs(picture.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                         static_cast<std::size_t>(x)) *
                                        4] -
                         paper));
    return ink;
}

// The ink of a text rendered alone, as it would lie in `area` on `paper`
// (the text's colour is `colour`), cut to the area.
std::vector<int> ExpectedInk(const formats::Image& text, const TBoxRect& area, int paper, int colour) {
    std::vector<int> ink;
    for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x) {
            // Pixels of the area beyond the text picture count as transparent, so bare paper is
            // expected there.
            const int alpha = x < text.width && y < text.height
                                  ? text.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(text.width) +
                                                 static_cast<std::size_t>(x)) *
                                                    4 +
                                                3]
                                  : 0;
            // Black on paper 240 gives 240 at full alpha and 240 * 128 / 255 = 120 at alpha 128.
            ink.push_back(std::abs(colour - paper) * alpha / 255);
        }
    return ink;
}

// Returns the largest difference at any single pixel, not an average, so one misplaced glyph edge
// is enough to show. Lists of different length count as wholly different, 255.
int InkDifference(const std::vector<int>& a, const std::vector<int>& b) {
    int worst = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return a.size() == b.size() ? worst : 255;
}

TEST(MessageBox, ShowsTheCyrillicTextAndCaptionInTheShippedFace) {
    // An assertion, since the pixel comparisons below mean nothing if the face lacks these
    // letters.
    ASSERT_TRUE(render::FaceHasGlyphsFor("Вы погибли Вы проиграли Вы победили! Приключения Tumbrix"));
    EXPECT_FALSE(render::FaceHasGlyphsFor("\uE000"));  // a private-use character: the face has none

    const TMessageBox box(kCaption, kDied, kPictureWidth, kPictureHeight);
    const formats::Image picture = box.DrawOver(Grey(kPictureWidth, kPictureHeight));
    // Keeps the picture as a file in the test folder, where it can be looked at when a comparison
    // fails.
    render::WriteScreenshot(testing::TestFolder() + "message_box.png", picture);
    ASSERT_EQ(picture.width, kPictureWidth);
    ASSERT_EQ(picture.height, kPictureHeight);

    // A box in the middle of the picture, the picture around it untouched.
    const TBoxRect& frame = box.Frame();
    // Halving odd sizes rounds down, so the centres may differ by one pixel.
    EXPECT_NEAR(frame.x + frame.w / 2, kPictureWidth / 2, 1);
    EXPECT_NEAR(frame.y + frame.h / 2, kPictureHeight / 2, 1);
    EXPECT_EQ(picture.pixels[0], 90);
    for (const TBoxRect* inside : {&box.CaptionArea(), &box.TextArea(), &box.Button()}) {
        EXPECT_GE(inside->x, frame.x);
        EXPECT_LE(inside->x + inside->w, frame.x + frame.w);
        EXPECT_GE(inside->y, frame.y);
        EXPECT_LE(inside->y + inside->h, frame.y + frame.h);
    }
    EXPECT_GT(box.Button().y, box.TextArea().y + box.TextArea().h) << "OK below the text";

    // The text area holds exactly the face's rendering of the text, black on
    // the box's paper (240).
    const int paper = picture.pixels[(static_cast<std::size_t>(frame.y + frame.h - 3) * kPictureWidth +
                                      static_cast<std::size_t>(frame.x + 3)) *
                                     4];
    // The paper level was read from the picture itself, three pixels in from the frame's lower
    // left corner, so the measured ink is relative to what was really drawn.
    const std::vector<int> drawn = InkIn(picture, box.TextArea(), paper);
    render::TTextStyle body;
    const formats::Image died = render::DrawTextPicture(kDied, body);
    // A difference of 2 leaves room for rounding when the text is blended onto the paper.
    EXPECT_LE(InkDifference(drawn, ExpectedInk(died, box.TextArea(), paper, 0)), 2);
    // ... which is not what boxes for missing glyphs or the bytes read as
    // Latin-1 (what a box without the font shows) look like.
    const formats::Image missing = render::DrawTextPicture("\uE000\uE000 \uE000\uE000\uE000\uE000\uE000\uE000", body);
    const formats::Image latin1 = render::DrawTextPicture("Ð\u0092Ñ\u008b Ð¿Ð¾Ð³Ð¸Ð±Ð»Ð¸", body);
    // Both wrong renderings must differ by more than 100 somewhere, which shows that the tolerance
    // above can tell real glyphs from wrong ones.
    for (const formats::Image* wrong : {&missing, &latin1})
        EXPECT_GT(InkDifference(drawn, ExpectedInk(*wrong, box.TextArea(), paper, 0)), 100);
    int inked = 0;
    // Adds one for each pixel with ink above 100. An empty text area would give zero.
    for (int v : drawn) inked += v > 100;
    EXPECT_GT(inked, 40) << "glyphs are drawn";

    // The caption, white on the caption bar.
    render::TTextStyle captionStyle;
    captionStyle.bold = true;
    const formats::Image caption = render::DrawTextPicture(kCaption, captionStyle);
    int captionInk = 0;
    const TBoxRect& bar = box.CaptionArea();
    // The bar's own colour is sampled near its top right corner and serves as the paper here, so
    // only pixels that stand out from the bar are counted.
    for (int v : InkIn(picture, bar,
                       picture.pixels[(static_cast<std::size_t>(bar.y + 1) * kPictureWidth +
                                       static_cast<std::size_t>(bar.x + bar.w - 2)) *
                                      4]))
        captionInk += v > 100;
    // Asks for more strongly inked pixels than the caption is wide, that is, over one per column
    // on average.
    EXPECT_GT(captionInk, caption.width) << "the caption is written on its bar";
}

TEST(MessageBox, ALongTextWrapsInsideThePicture) {
    // A single run of 300 letters has no space to break at, so the wrapping must also be able to
    // split inside a word. The second text has spaces but contains a long path.
    const std::string longText(300, 'x');
    const std::string words =
        "Cannot open file /a/rather/long/path/to/the/game/folder/Models/tumbrix.md3 because "
        "it is missing or cannot be read";
    for (const std::string& text : {longText, words}) {
        const TMessageBox box(kCaption, text, 320, 240);
        EXPECT_GE(box.Frame().x, 0);
        EXPECT_LE(box.Frame().x + box.Frame().w, 320);
        EXPECT_LE(box.TextArea().x + box.TextArea().w, box.Frame().x + box.Frame().w);
    }
    const TMessageBox wrapped(kCaption, words, 320, 240);
    EXPECT_GT(wrapped.TextArea().h, 30) << "more than one line";
}

TEST(MessageBox, ClosesOnTheReleaseOfAKeyPressedWhileOpenOrOnAClickOnOk) {
    using K = TMessageBox::TKey;
    // Repeat is a key-down that the keyboard generates while a key is held; it must not count as a
    // fresh press.
    enum Kind { Down, Up, Repeat, Press, Release };
    struct Input {
        Kind kind;
        K key;          // for Down, Up, Repeat
        bool onButton;  // for Press, Release
    };
    // Each case is a sequence of inputs and whether the box must be closed after the last one. A
    // press and its release have to match: the same key, or both mouse events on the button.
    struct Case {
        const char* what;
        std::vector<Input> inputs;
        bool closed;
    } cases[] = {
        {"Enter", {{Down, K::Enter, false}, {Up, K::Enter, false}}, true},
        {"Space", {{Down, K::Space, false}, {Up, K::Space, false}}, true},
        {"Escape", {{Down, K::Escape, false}, {Up, K::Escape, false}}, true},
        {"pressed, not yet released", {{Down, K::Enter, false}}, false},
        {"a key held from before the box", {{Up, K::Enter, false}}, false},
        {"a held key repeating", {{Repeat, K::Space, false}, {Up, K::Space, false}}, false},
        {"another key", {{Down, K::Other, false}, {Up, K::Other, false}}, false},
        {"a different key released", {{Down, K::Enter, false}, {Up, K::Escape, false}}, false},
        {"a click on OK", {{Press, K::Other, true}, {Release, K::Other, true}}, true},
        {"a click beside OK", {{Press, K::Other, false}, {Release, K::Other, false}}, false},
        {"pressed on OK, released beside it", {{Press, K::Other, true}, {Release, K::Other, false}}, false},
        {"pressed beside OK, released on it", {{Press, K::Other, false}, {Release, K::Other, true}}, false},
    };
    for (const Case& c : cases) {
        // A new box for each case, so that a press left open in one cannot complete in the next.
        TMessageBox box(kCaption, kDied, kPictureWidth, kPictureHeight);
        const TBoxRect& ok = box.Button();
        for (const Input& in : c.inputs) {
            // The middle of the button, or five pixels to the left of its edge at the same height.
            const int x = in.onButton ? ok.x + ok.w / 2 : ok.x - 5;
            const int y = ok.y + ok.h / 2;
            switch (in.kind) {
                case Down: box.KeyDown(in.key, false); break;
                case Repeat: box.KeyDown(in.key, true); break;
                case Up: box.KeyUp(in.key); break;
                case Press:
                    // MouseDown returns whether the button is now drawn pressed, and ButtonPressed
                    // must agree. Both are checked before the release, which may change the state.
                    EXPECT_EQ(box.MouseDown(x, y), in.onButton) << c.what << ": drawn pressed";
                    EXPECT_EQ(box.ButtonPressed(), in.onButton) << c.what;
                    break;
                case Release: box.MouseUp(x, y); break;
            }
        }
        // "pressed, not yet released" ends with Enter still down and must leave the box open:
        // closing waits for the release, so the game does not receive a stray key-up.
        EXPECT_EQ(box.Closed(), c.closed) << c.what;
    }
}

TEST(MessageBox, HeadlessPrintsCaptionAndText) {
    TGLSceneViewer viewer(TViewerMode::Headless);
    ::testing::internal::CaptureStdout();
    // Returns without any input, as a headless viewer has nobody to press a key; the text goes to
    // standard output instead.
    ShowMessage(viewer, kCaption, kDied);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), kCaption + ": " + kDied + "\n");
}

// Events as SDL delivers them to the window.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    // The state has to agree with the event type: pressed for key-down, released for key-up.
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    return event;
}

TEST(MessageBox, InTheWindowItWaitsForItsKeyAndHandsTheGamesEventsBack) {
    TGLSceneViewer viewer(TViewerMode::Window, "box", kPictureWidth, kPictureHeight);
    TGLScene scene;
    viewer.Scene = &scene;
    viewer.Buffer.BackgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
    viewer.Render();
    SDL_PumpEvents();
    // Without this a focus event from opening the window could be mistaken for one that the box
    // handed back.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events

    // What the player does while the box is open: a game key, the window
    // losing the focus, then Enter.
    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Queued in the order the player would cause them. The D key must not close the box, and the
    // release of Enter at the end lets ShowMessage return.
    for (SDL_Event event : {KeyEvent(SDL_KEYDOWN, SDLK_d), KeyEvent(SDL_KEYUP, SDLK_d), focusLost,
                            KeyEvent(SDL_KEYDOWN, SDLK_RETURN), KeyEvent(SDL_KEYUP, SDLK_RETURN)})
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    ::testing::internal::CaptureStdout();
    ShowMessage(viewer, kCaption, kDied);  // returns once Enter is released
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), kCaption + ": " + kDied + "\n");

    // The keys were the box's; the focus change is the game's again.
    SDL_PumpEvents();
    std::vector<SDL_Event> left(64);
    // SDL_PeepEvents returns the number of events taken, or a negative value on error. The max
    // turns an error into an empty list, since a negative count cast to size_t would be a huge
    // size.
    left.resize(static_cast<std::size_t>(std::max(
        0, SDL_PeepEvents(left.data(), static_cast<int>(left.size()), SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT))));
    // No key event may be left, neither the D that the box ignored nor the Enter that closed it;
    // otherwise the game would act on keys typed into the box.
    EXPECT_TRUE(std::none_of(left.begin(), left.end(),
                             [](const SDL_Event& e) { return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP; }));
    EXPECT_TRUE(std::any_of(left.begin(), left.end(), [](const SDL_Event& e) {
        return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
    }));

    // Closing the window ends the box, and the game sees the close.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    ::testing::internal::CaptureStdout();
    // No key is queued this time, so the call returns only because the quit event ends the box.
    // ProcessEvents returning false below shows that the event was put back and not swallowed.
    ShowMessage(viewer, kCaption, kDied);
    ::testing::internal::GetCapturedStdout();
    // (SDL's poll marker, left by the box's waiting, may come first: the
    // handed-back events arrive within two polls.)
    EXPECT_FALSE(viewer.ProcessEvents() && viewer.ProcessEvents()) << "the close reached the game";
}

}  // namespace
}  // namespace scene::viewer
