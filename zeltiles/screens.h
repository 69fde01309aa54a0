#pragma once
// The splash screen with its credits and the title screen with the rising
// logo, the sparkles, the logo's tiles and the blinking prompt.
#include <array>
#include <cstdint>

#include "platform/rect.h"

struct TStarSpot {
    std::int16_t X = 0;
    std::uint8_t Y = 0;
};

// Where a sparkle may appear on the title logo.
extern const std::array<TStarSpot, 40> StarSpots;

inline constexpr std::uint8_t StarLastFrame = 12;
inline constexpr std::int32_t TitleLogoStartY = 70;
inline constexpr std::int32_t TitleLogoTopY = 8;

// The five sparkles at random frames and places (start-up).
void ScatterStars();

// The splash's fade-out at tick 186 and the switch to the title at 250.
void UpdateSplash();
// The logo's rise and the sparkles.
void UpdateTitle();
// Back to the title after the game: fading in, logo waiting at the bottom.
void EnterTitleScreen();

TRect StarRect(std::uint8_t frame);

void DrawSplash();
void DrawTitle();
