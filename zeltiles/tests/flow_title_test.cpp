// The title screen's rules: the logo waits for the fade-in, rises 2 pixels a
// tick and stops at y 8 after 31 ticks; the sparkles change only on even
// ticks, a spent sparkle (frame 12) jumps to a spot drawn from the table
// (8 pixels left of it) with frame 0; the prompt blinks with a period of 30
// ticks; sparkles and prompt show only once the logo is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core_Graphic.h"
#include "defs.h"
#include "engine_fixture.h"
#include "game_random.h"
#include "screens.h"

using enginetest::BackPixel;
using enginetest::HeadlessDisplay;

using enginetest::MakeNumberedSheet;
namespace {

void ResetTitle() {
    ScreenState = ScreenTitle;
    TitleLogoState = 0;
    TitleLogoY = TitleLogoStartY;
    FadeInActive = 1;
    FrameCounter = 1;
    Stars.fill(TStar{});
}

TEST(FlowTitle, TheLogoWaitsForTheFadeThenRisesToYEightInThirtyOneTicks) {
    ResetTitle();
    for (int tick = 0; tick < 5; ++tick) UpdateTitle();
    EXPECT_EQ(TitleLogoState, 0);
    EXPECT_EQ(TitleLogoY, 70);
    FadeInActive = 0;
    UpdateTitle();  // the fade has ended: the rise starts next tick
    EXPECT_EQ(TitleLogoState, 1);
    EXPECT_EQ(TitleLogoY, 70);
    std::vector<std::int32_t> heights;
    std::vector<int> states;
    for (int tick = 1; tick <= 33; ++tick) {
        UpdateTitle();
        heights.push_back(TitleLogoY);
        states.push_back(TitleLogoState);
    }
    for (int tick = 1; tick <= 31; ++tick) EXPECT_EQ(heights[tick - 1], 70 - 2 * tick) << tick;
    EXPECT_EQ(states[29], 1) << "at y 10 it still rises";
    EXPECT_EQ(states[30], 2) << "at y 8 the title is complete";
    EXPECT_EQ(heights[32], 8) << "and the logo stays there";
}

TEST(FlowTitle, SparklesChangeOnEvenTicksAndASpentOneJumpsToADrawnSpot) {
    ResetTitle();
    TitleLogoState = 2;
    Stars[0] = TStar{12, 5, 6};
    Stars[1] = TStar{11, 7, 8};
    Stars[2] = TStar{0, 9, 10};
    Stars[3] = TStar{12, 11, 12};
    // The spots the two spent sparkles take, drawn in star order.
    SeedRandom(11);
    const auto& first = StarSpots[static_cast<std::size_t>(Random(400) / 10)];
    const auto& second = StarSpots[static_cast<std::size_t>(Random(400) / 10)];
    SeedRandom(11);

    FrameCounter = 7;  // odd: nothing changes
    UpdateTitle();
    EXPECT_EQ(Stars[0].Frame, 12);
    EXPECT_EQ(Stars[1].Frame, 11);
    EXPECT_EQ(Stars[2].Frame, 0);

    FrameCounter = 8;
    UpdateTitle();
    EXPECT_EQ(Stars[0].Frame, 0);
    EXPECT_EQ(Stars[0].X, first.X - 8);
    EXPECT_EQ(Stars[0].Y, first.Y);
    EXPECT_EQ(Stars[1].Frame, 12);
    EXPECT_EQ(Stars[1].X, 7) << "a sparkle stays in place while its frames run";
    EXPECT_EQ(Stars[2].Frame, 1);
    EXPECT_EQ(Stars[3].Frame, 0);
    EXPECT_EQ(Stars[3].X, second.X - 8);
    EXPECT_EQ(Stars[3].Y, second.Y);

    // Frame 12 shows for the odd tick too, then the sparkle jumps.
    FrameCounter = 9;
    UpdateTitle();
    EXPECT_EQ(Stars[1].Frame, 12);
    FrameCounter = 10;
    UpdateTitle();
    EXPECT_EQ(Stars[1].Frame, 0);
}

TEST(FlowTitle, ASparkleFromTheSpotAtThreeHundredAndThreeIsDrawnAtTwoNinetyFive) {
    // A seed whose first draw picks spot 28, (303, 93).
    std::uint32_t seed = 0;
    for (std::uint32_t s = 1; s < 100000 && !seed; ++s) {
        SeedRandom(s);
        if (Random(400) / 10 == 28) seed = s;
    }
    ASSERT_NE(seed, 0u);
    ASSERT_EQ(StarSpots[28].X, 303);
    ResetTitle();
    Stars[0].Frame = 12;
    FrameCounter = 2;
    SeedRandom(seed);
    UpdateTitle();
    EXPECT_EQ(Stars[0].X, 295);
    EXPECT_EQ(Stars[0].Y, 93);
}

// The character code of the glyph at each of count places; -1 where the
// black of the title shows.
std::vector<int> GlyphsShown(int x, int y, int count) {
    std::vector<int> codes;
    for (int i = 0; i < count; ++i) {
        const std::uint16_t pixel = BackPixel(x + 8 * i, y);
        if (pixel == 0) {
            codes.push_back(-1);
            continue;
        }
        const int sx = (pixel - 2) & 0xFF, sy = (pixel - 2) >> 8;
        codes.push_back(32 + sx / 8 + 16 * (sy / 8));
    }
    return codes;
}

TEST(FlowTitle, ThePromptBlinksEveryFifteenTicksAndShowsWithTheSparklesOnceTheLogoIsUp) {
    HeadlessDisplay display;
    FontSurface = MakeNumberedSheet(128, 32);
    StarSurface = MakeNumberedSheet(195, 15);
    ResetTitle();
    Stars[0] = TStar{3, 100, 150};
    const std::string prompt = "PRESS FIRE TO START";
    const std::vector<int> shown(prompt.begin(), prompt.end());
    const std::vector<int> hidden(prompt.size(), -1);
    const struct {
        std::uint8_t logoState;
        std::uint16_t frameCounter;
        bool promptShown;
    } cases[] = {
        {2, 0, true},        {2, 14, true},  {2, 15, false},  {2, 29, false},
        {2, 30 % 300, true}, {2, 284, true}, {2, 285, false}, {1, 0, false},
    };
    for (const auto& c : cases) {
        TitleLogoState = c.logoState;
        FrameCounter = c.frameCounter;
        DrawTitle();
        EXPECT_EQ(GlyphsShown(80, 100, static_cast<int>(prompt.size())), c.promptShown ? shown : hidden)
            << "state " << int(c.logoState) << ", tick " << c.frameCounter;
        // The sparkle shows frame 3 of the star strip, only once the logo is up.
        EXPECT_EQ(BackPixel(100, 150), c.logoState == 2 ? 15 * 3 + 2 : 0) << int(c.logoState);
    }
    FontSurface.reset();
    StarSurface.reset();
}

}  // namespace
