/*
 * Defines the shared game state with its values at program start, and gives its resources back at
 * shutdown. The surface and sound handles start empty and are filled by other modules;
 * ReleaseSharedState empties them again, then resets the enemy list and both levels to fresh
 * objects.
 */
#include "defs.h"

#include "Aliens.h"
#include "level.h"

platform::WindowHandle MainWindow = nullptr;
std::uint8_t QuitRequested = 0;
std::uint16_t FrameCounter = 0;

std::uint8_t ScreenState = ScreenSplash;
std::uint8_t TitleLogoState = TitleLogoWaiting;
std::int32_t TitleLogoY = 70;
std::uint8_t LevelNumber = 1;
// -1 belongs with the null DelayedAction below: the action runs when the countdown reaches 0, so
// set the action before starting a count.
std::int32_t ActionCountdown = -1;
TDelayedAction DelayedAction = nullptr;
std::array<TStar, 5> Stars{};

std::uint8_t CurtainState = CurtainClosing;
// Zeros draw as whole blocks but are neither CellWhole nor CellEmpty, so walkers find nothing to
// enter until ResetCurtain fills the grid.
std::array<std::uint8_t, CurtainColumns * CurtainRows> CurtainGrid{};
std::array<TWalker, 4> Walkers{};

std::int32_t ScrollX = 0;
std::int32_t ScrollY = 0;

Surface SplashSurface;
Surface LogoSurface;
Surface StarSurface;
Surface FontSurface;
Surface DigitsSurface;
Surface TilesSurface;
Surface BarSurface;
Surface LivesSurface;
Surface ScoreSurface;
Surface CrystalSurface;
Surface CubesSurface;
Surface BonusFlyerSurface;
Surface PowerUpSurface;
Surface BossSurface;

SoundBuffer LevelDoneSound;
SoundBuffer CurtainSound;
SoundBuffer ShotSound;
SoundBuffer ArriveSound;
SoundBuffer CrystalSound;
SoundBuffer ExtraLifeSound;
SoundBuffer LandingSound;
SoundBuffer ShortExplosionSound;
SoundBuffer HitSound;
SoundBuffer EnergySound;
SoundBuffer LaserBonusSound;
SoundBuffer ExplosionSound;

// The lists are kept by hand: a new surface or sound global must be added here, or it keeps its
// resource until static destruction, after main has returned.
void ReleaseSharedState() {
    for (Surface* surface : {&SplashSurface, &LogoSurface, &StarSurface, &FontSurface, &DigitsSurface, &TilesSurface,
                             &BarSurface, &LivesSurface, &ScoreSurface, &CrystalSurface, &CubesSurface,
                             &BonusFlyerSurface, &PowerUpSurface, &BossSurface})
        surface->reset();
    for (SoundBuffer* sound :
         {&LevelDoneSound, &CurtainSound, &ShotSound, &ArriveSound, &CrystalSound, &ExtraLifeSound, &LandingSound,
          &ShortExplosionSound, &HitSound, &EnergySound, &LaserBonusSound, &ExplosionSound})
        sound->reset();
    // Then the enemy list and the two level records, their memory given back
    // here rather than at the exit.
    EnemyEngine = TEnemyEngine{};
    Level = TLevel{};
    LogoLevel = TLevel{};
}
