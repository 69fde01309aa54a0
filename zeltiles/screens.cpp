/*
 * Advances and draws the splash and title screens. The update functions change shared globals
 * (screen, fades, logo, stars), and the draw functions read them to compose the back buffer.
 * FrameCounter times the splash, while the title logo goes from waiting through rising to
 * complete, and only then do stars, tiles and prompt appear.
 */
#include "screens.h"

#include "Core_Graphic.h"
#include "defs.h"
#include "game_random.h"
#include "level.h"
#include "statusbar.h"

const std::array<TStarSpot, 40> StarSpots{{
    {27, 29},  {102, 1},  {12, 90},  {71, 73},  {23, 47},  {65, 45},  {80, 32},  {94, 28},  {100, 63}, {118, 19},
    {117, 60}, {130, 48}, {148, 57}, {158, 17}, {160, 46}, {176, 0},  {182, 23}, {171, 52}, {191, 54}, {199, 19},
    {46, 93},  {221, 28}, {239, 58}, {250, 73}, {247, 41}, {246, 2},  {281, 36}, {272, 81}, {303, 93}, {52, 57},
    {251, 42}, {201, 61}, {218, 54}, {234, 30}, {107, 30}, {134, 30}, {294, 99}, {287, 63}, {269, 24}, {259, 78},
}};

namespace {
constexpr int StarSize = 15;
constexpr int SplashFadeOutTick = 186;
constexpr int SplashEndTick = 250;
}  // namespace

void ScatterStars() {
    for (auto& star : Stars) {
        star.Frame = static_cast<std::uint8_t>(Random(12));
        star.X = static_cast<std::int16_t>(Random(320));
        star.Y = static_cast<std::uint8_t>(Random(80));
    }
}

// Both ticks are tested for equality, so this must run at each value of FrameCounter; a skipped
// 250 would leave the splash up.
void UpdateSplash() {
    if (FrameCounter == SplashFadeOutTick) FadeOutActive = 1;
    if (FrameCounter == SplashEndTick) {
        ScreenState = ScreenTitle;
        FadeInActive = 1;
    }
}

void UpdateTitle() {
    // Waiting is tested last, so the logo first moves on the update after the one that found the
    // fade-in over. From 70 to 8 in steps of 2 takes 31 updates.
    if (TitleLogoState == TitleLogoRising) TitleLogoY -= 2;
    if (TitleLogoY <= TitleLogoTopY) TitleLogoState = TitleLogoComplete;
    if (TitleLogoState == TitleLogoWaiting && !FadeInActive) TitleLogoState = TitleLogoRising;
    if (FrameCounter % 2 != 0) return;
    for (auto& star : Stars) {
        if (star.Frame == StarLastFrame) {
            // The draw must stay below 400: 399 / 10 gives 39, the last of the 40 spots.
            const auto& spot = StarSpots[static_cast<std::size_t>(Random(400) / 10)];
            star.Frame = 0;
            // Moves the 15-pixel star left so that it centres on the spot: X 27 becomes 19. Y is
            // used as it stands.
            star.X = static_cast<std::int16_t>(spot.X - 8);
            star.Y = spot.Y;
        } else {
            ++star.Frame;
        }
    }
}

void EnterTitleScreen() {
    ScreenState = ScreenTitle;
    FadeInActive = 1;
    TitleLogoState = TitleLogoWaiting;
    TitleLogoY = TitleLogoStartY;
}

// Frames lie side by side in one row: frame 12 spans 180 to 195.
TRect StarRect(std::uint8_t frame) { return TRect{StarSize * frame, 0, StarSize * frame + StarSize, StarSize}; }

void DrawSplash() {
    ClearBackBuffer(0, 0, 0);
    BltSprite(80, 0, SplashSurface);
    DrawText("Zelvoran by the Brelvant crew", 64, 170);
    DrawText("built with C++ and SDL 2", 56, 180);
    DrawText("for independent programmer contest", 24, 190);
}

void DrawTitle() {
    ClearBackBuffer(0, 0, 0);
    BltSprite(0, TitleLogoY, LogoSurface);
    if (TitleLogoState != TitleLogoComplete) return;
    for (const auto& star : Stars) BltSprite(star.X, star.Y, StarSurface, StarRect(star.Frame));
    // The logo's tiles by the tile rule, without scroll and 32 pixels lower.
    DrawTiles(LogoLevel, 0, 32);
    if (FrameCounter % 30 < 15) DrawText("Press Fire To Start", 80, 100);
}
