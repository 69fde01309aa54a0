// Virtual game controllers plugged into a viewer's window: the keys they
// stand for answer the key queries the games make, the shooter's fire and
// Back arrive as the mouse button and Escape do, its right stick aims as
// vertical mouse motion, and pads come and go while the viewer runs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#include "common/key_characters.h"
#include "platform_sdl/virtual_pad.h"
#include "scene/viewer/keyboard.h"
#include "scene/viewer/viewer.h"
#include "viewer_events.h"

namespace scene::viewer {
namespace {

using platform_sdl::VirtualPad;

// What the viewer handed to the game.
struct Heard {
    int escapes = 0;
    int mouseDowns = 0;
    int mouseUps = 0;
    std::vector<int> movesY;
};

class PadInViewer : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest runs window tests on an X server of their own.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display: run it through ctest";
        // SDL drops pad events while no window of the program has the
        // focus, and without a window manager nothing gives it the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    }
    void Listen(TGLViewer& viewer) {
        viewer.OnKeyPress = [this](char key) { heard_.escapes += key == common::kEscapeCharacter; };
        viewer.OnMouseDown = [this](TMouseButton b, int, int) { heard_.mouseDowns += b == mbLeft; };
        viewer.OnMouseUp = [this](TMouseButton b, int, int) { heard_.mouseUps += b == mbLeft; };
        viewer.OnMouseMove = [this](int, int y) { heard_.movesY.push_back(y); };
    }
    // Plugs a pad in and waits until the viewer has opened it.
    void PlugIn(TGLViewer& viewer, VirtualPad& pad) {
        ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
        pad.Press(SDL_CONTROLLER_BUTTON_BACK, true);
        ASSERT_TRUE(EventsUntil(viewer, [] { return IsVirtualKeyDown(27); })) << "the pad was never opened";
        pad.Press(SDL_CONTROLLER_BUTTON_BACK, false);
        ASSERT_TRUE(EventsUntil(viewer, [] { return !IsVirtualKeyDown(27); }));
        heard_ = {};
    }

    Heard heard_;
};

TEST_F(PadInViewer, ShooterPadMovesFiresAimsAndLeavesWithBack) {
    SetScriptedKeys({}, false);
    TGLFullScreenViewer viewer(TViewerMode::Window, 800, 600, "pad test");
    Listen(viewer);
    VirtualPad pad;
    PlugIn(viewer, pad);

    pad.Press(SDL_CONTROLLER_BUTTON_A, true);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    viewer.ProcessEvents();
    EXPECT_TRUE(IsCharKeyDown(U'w'));
    EXPECT_TRUE(IsCharKeyDown(U'A')) << "any case of the letter";
    EXPECT_TRUE(IsVirtualKeyDown('A'));
    EXPECT_FALSE(IsCharKeyDown(U'd'));
    pad.Press(SDL_CONTROLLER_BUTTON_A, false);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    viewer.ProcessEvents();
    EXPECT_FALSE(IsCharKeyDown(U'w'));
    EXPECT_FALSE(IsCharKeyDown(U'a'));

    // A tap of Back and of the shoulder, both let go before the viewer looks.
    pad.Press(SDL_CONTROLLER_BUTTON_BACK, true);
    pad.Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    SDL_PumpEvents();
    pad.Press(SDL_CONTROLLER_BUTTON_BACK, false);
    pad.Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    ASSERT_TRUE(EventsUntil(viewer, [&] { return heard_.mouseUps > 0; }));
    EXPECT_EQ(heard_.escapes, 1);
    EXPECT_EQ(heard_.mouseDowns, 1);
    EXPECT_EQ(heard_.mouseUps, 1);

    // The trigger holds the button down until let go.
    pad.Lean(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    ASSERT_TRUE(EventsUntil(viewer, [&] { return heard_.mouseDowns == 2; }));
    viewer.ProcessEvents();
    EXPECT_EQ(heard_.mouseUps, 1) << "still held";
    pad.Lean(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    ASSERT_TRUE(EventsUntil(viewer, [&] { return heard_.mouseUps == 2; }));

    // The right stick up moves the pointer up, as the mouse would.
    viewer.SetCursorPosition(400, 300);
    heard_.movesY.clear();
    pad.Lean(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    ASSERT_TRUE(EventsUntil(viewer, [&] { return !heard_.movesY.empty() && heard_.movesY.back() < 290; }));
    // The warp itself reports the pointer at 300; the stick only ever moves it up.
    for (std::size_t i = 1; i < heard_.movesY.size(); ++i) EXPECT_LE(heard_.movesY[i], heard_.movesY[i - 1]);
    pad.Lean(SDL_CONTROLLER_AXIS_RIGHTY, 2000);  // resting, inside the dead zone
    // Pointer warps already on their way may still report; after that the
    // pointer must stay put. A stick that still aimed (even slowly, as a
    // missing dead zone would give) moves it at least every 50 ms and never
    // lets ten quiet passes of 10 ms go by.
    std::size_t seen = heard_.movesY.size();
    int quietPasses = 0;
    for (int pass = 0; pass < 300 && quietPasses < 10; ++pass) {
        SDL_Delay(10);
        viewer.ProcessEvents();
        quietPasses = heard_.movesY.size() == seen ? quietPasses + 1 : 0;
        seen = heard_.movesY.size();
    }
    EXPECT_EQ(quietPasses, 10) << "a resting stick aims nowhere";
}

TEST_F(PadInViewer, RollerPadHoldsItsKeysAndEveryPadCountsUntilUnplugged) {
    SetScriptedKeys({}, false);
    TGLSceneViewer viewer(TViewerMode::Window, "pad test");
    Listen(viewer);
    VirtualPad first;
    PlugIn(viewer, first);
    VirtualPad second;
    PlugIn(viewer, second);

    first.Press(SDL_CONTROLLER_BUTTON_Y, true);
    second.Lean(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    ASSERT_TRUE(EventsUntil(viewer, [] { return IsCharKeyDown(U'-') && IsCharKeyDown(U'd'); }));
    EXPECT_FALSE(IsCharKeyDown(U'w'));
    second.Press(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    viewer.ProcessEvents();
    EXPECT_FALSE(IsCharKeyDown(U'w')) << "up is no jump here";
    second.Press(SDL_CONTROLLER_BUTTON_A, true);
    viewer.ProcessEvents();
    EXPECT_TRUE(IsCharKeyDown(U'w'));

    first.Unplug();
    ASSERT_TRUE(EventsUntil(viewer, [] { return !IsCharKeyDown(U'-'); })) << "the unplugged pad still holds '-'";
    EXPECT_TRUE(IsCharKeyDown(U'd')) << "the other pad still rolls";
}

}  // namespace
}  // namespace scene::viewer
