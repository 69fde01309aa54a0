#pragma once
// The shared game state: globals that the modules read and write directly.
// Everything lives for the whole run. The actors' own globals (Level,
// LogoLevel, Hero, Laser, EnemyEngine) are declared beside their types.
#include <array>
#include <cstdint>

#include "Core_Graphic.h"
#include "Core_Sound.h"
#include "platform/window.h"

// Program entry and tick.
extern platform::WindowHandle MainWindow;
extern std::uint8_t QuitRequested;  // 1 ends the program at the next pass of the message loop
extern std::uint16_t FrameCounter;  // 0..299, wraps

// Screens and flow.
inline constexpr std::uint8_t ScreenSplash = 0;
inline constexpr std::uint8_t ScreenTitle = 1;
inline constexpr std::uint8_t ScreenPlaying = 2;

// The title logo.
inline constexpr std::uint8_t TitleLogoWaiting = 0;  // for the fade-in to end
inline constexpr std::uint8_t TitleLogoRising = 1;
inline constexpr std::uint8_t TitleLogoComplete = 2;

struct TStar {
    std::uint8_t Frame = 0;  // 0..12
    std::int16_t X = 0;
    std::uint8_t Y = 0;
};

using TDelayedAction = void (*)();

extern std::uint8_t ScreenState;      // 0 splash, 1 title, 2 playing
extern std::uint8_t TitleLogoState;   // TitleLogoWaiting, TitleLogoRising or TitleLogoComplete
extern std::int32_t TitleLogoY;       // starts 70
extern std::uint8_t LevelNumber;      // starts 1
extern std::int32_t ActionCountdown;  // -1 when nothing is pending
extern TDelayedAction DelayedAction;  // runs when the countdown reaches 0
extern std::array<TStar, 5> Stars;

// Curtain.
inline constexpr std::uint8_t CurtainClosing = 0;
inline constexpr std::uint8_t CurtainOpening = 1;
inline constexpr std::uint8_t CurtainOpen = 2;
inline constexpr int CurtainColumns = 20;
inline constexpr int CurtainRows = 14;

struct TWalker {
    std::int8_t X = 0;  // column; 127 marks a stopped walker
    std::int8_t Y = 0;  // row
    std::int8_t DX = 0;
    std::int8_t DY = 0;
};

extern std::uint8_t CurtainState;                                           // 0 closing, 1 opening, 2 open
extern std::array<std::uint8_t, CurtainColumns * CurtainRows> CurtainGrid;  // cell (c, r) is byte 14 * c + r
extern std::array<TWalker, 4> Walkers;

// Camera: screen position = level position + (ScrollX, ScrollY); never positive.
extern std::int32_t ScrollX;
extern std::int32_t ScrollY;

// The fourteen pictures, in loading order.
extern Surface SplashSurface;
extern Surface LogoSurface;
extern Surface StarSurface;
extern Surface FontSurface;
extern Surface DigitsSurface;
extern Surface TilesSurface;
extern Surface BarSurface;
extern Surface LivesSurface;
extern Surface ScoreSurface;
extern Surface CrystalSurface;
extern Surface CubesSurface;
extern Surface BonusFlyerSurface;
extern Surface PowerUpSurface;
extern Surface BossSurface;

// The twelve sound effects, in loading order.
extern SoundBuffer LevelDoneSound;
extern SoundBuffer CurtainSound;
extern SoundBuffer ShotSound;
extern SoundBuffer ArriveSound;
extern SoundBuffer CrystalSound;
extern SoundBuffer ExtraLifeSound;
extern SoundBuffer LandingSound;
extern SoundBuffer ShortExplosionSound;
extern SoundBuffer HitSound;
extern SoundBuffer EnergySound;
extern SoundBuffer LaserBonusSound;
extern SoundBuffer ExplosionSound;

// The first step of the shutdown: releases every surface and sound buffer
// held here, then the enemy list, then Level and LogoLevel.
void ReleaseSharedState();
