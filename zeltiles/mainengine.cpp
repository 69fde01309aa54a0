#include "mainengine.h"

#include "Core_Graphic.h"
#include "Core_Input.h"
#include "Core_Sound.h"
#include "ddutil.h"
#include "defs.h"
#include "game_random.h"
#include "tick_events.h"

namespace {

struct PictureFile {
    Surface* surface;
    const char* name;
    TColorRef key;
};

// The fourteen pictures in loading order, with their colour keys.
const PictureFile Pictures[] = {
    {&SplashSurface, "data/brelvant.bmp", ColorMagenta},   {&LogoSurface, "data/logo.bmp", ColorMagenta},
    {&StarSurface, "data/star.bmp", ColorMagenta},         {&FontSurface, "data/font.bmp", ColorBlack},
    {&DigitsSurface, "data/digits.bmp", ColorMagenta},     {&TilesSurface, "data/tiles.bmp", ColorMagenta},
    {&BarSurface, "data/bar.bmp", ColorMagenta},           {&LivesSurface, "data/lives.bmp", ColorMagenta},
    {&ScoreSurface, "data/score.bmp", ColorMagenta},       {&CrystalSurface, "data/crystal.bmp", ColorMagenta},
    {&CubesSurface, "data/cubes.bmp", ColorMagenta},       {&BonusFlyerSurface, "data/bonusflyer.bmp", ColorMagenta},
    {&PowerUpSurface, "data/powerup.bmp", ColorMagenta},   {&BossSurface, "data/boss.bmp", ColorMagenta},
};

struct SoundFile {
    SoundBuffer* buffer;
    const char* name;
};

// The twelve sound effects in loading order.
const SoundFile Sounds[] = {
    {&LevelDoneSound, "sound\\LevelDone.wav"},       {&CurtainSound, "sound\\Vorhang.wav"},
    {&ShotSound, "sound\\Z_shot_laser.wav"},         {&ArriveSound, "sound\\Z_arrive.wav"},
    {&CrystalSound, "sound\\extra_diamant.wav"},     {&ExtraLifeSound, "sound\\extra_live.wav"},
    {&LandingSound, "sound\\Z_fall_landing.wav"},    {&ShortExplosionSound, "sound\\explo_short.wav"},
    {&HitSound, "sound\\Z_hit.wav"},                 {&EnergySound, "sound\\extra_energy.wav"},
    {&LaserBonusSound, "sound\\extra_laser.wav"},    {&ExplosionSound, "sound\\explo_normal.wav"},
};

void NextLevel() {
    ++LevelNumber;
    // Loading the level, the enemies and the hero's respawn join here with
    // the level and actor modules.
    StartMusic("mdat.world_1");
}

void ResetCurtain(std::uint8_t state, std::uint8_t cellValue) {
    CurtainState = state;
    CurtainGrid.fill(cellValue);
    Walkers = {TWalker{9, 7, 0, -1}, TWalker{10, 7, 0, -1}, TWalker{9, 6, 0, 1}, TWalker{10, 6, 0, 1}};
    FrameCounter = 0;
}

}  // namespace

void ReadInput() {
    if (ActionCountdown > 0) return;
    platform::KeyboardState keys;
    if (!GetKeyboardState(keys)) return;  // every key counts as up
    if (KeyDown(keys, platform::KeyEscape)) {
        QuitRequested = 1;
        return;
    }
    if (ScreenState == ScreenTitle && KeyDown(keys, platform::KeySpace)) {
        BeginGame();
        return;
    }
    // In play with the curtain open the arrows and Left Ctrl drive the hero
    // once the hero module is in.
}

void UpdateGame() {
    if (ActionCountdown > 0) {
        FrameCounter = 0;
        --ActionCountdown;
        return;
    }
    if (ActionCountdown == 0) {
        if (DelayedAction) DelayedAction();
        ActionCountdown = -1;
    }
    if (ScreenState == ScreenSplash) {
        if (FrameCounter == 186) FadeOutActive = 1;
        if (FrameCounter == 250) {
            ScreenState = ScreenTitle;
            FadeInActive = 1;
        }
    }
    if (ScreenState == ScreenTitle) {
        if (TitleLogoState == 1) TitleLogoY -= 2;
        if (TitleLogoY <= 8) TitleLogoState = 2;
        if (TitleLogoState == 0 && !FadeInActive) TitleLogoState = 1;
    }
}

void RenderFrame() {
    if (ScreenState == ScreenSplash) {
        ClearBackBuffer(0, 0, 0);
        BltSprite(80, 0, SplashSurface);
    } else if (ScreenState == ScreenTitle) {
        ClearBackBuffer(0, 0, 0);
        BltSprite(0, TitleLogoY, LogoSurface);
    } else if (ScreenState == ScreenPlaying) {
        ClearBackBuffer(150, 100, 255);
    }
    if (FadeOutActive) FadeOutStep();
    if (FadeInActive) FadeInStep();
    PresentFrame();
}

void LoadAssets() {
    InitDisplay(MainWindow);
    for (const auto& picture : Pictures) LoadSurface(picture.name, *picture.surface, picture.key);
    AttachBackBuffer();
    InitGamma();
    InitInput(MainWindow);
    InitSound(MainWindow);
    for (const auto& sound : Sounds) LoadWave(sound.name, *sound.buffer);
    for (auto& star : Stars) {
        star.Frame = static_cast<std::uint8_t>(Random(12));
        star.X = static_cast<std::int16_t>(Random(320));
        star.Y = static_cast<std::uint8_t>(Random(80));
    }
    // The first level, the enemies, the hero and its weapon load here once
    // their modules are in.
    FadeInActive = 1;
    StartMusic("mdat.Z2_Title");
}

platform::Result RestoreSurfaces() {
    if (const Surface primary = platform::PrimarySurface()) {
        if (const auto result = platform::RestoreSurface(*primary); platform::Failed(result)) return result;
    }
    if (const Surface back = BackBuffer()) {
        if (const auto result = platform::RestoreSurface(*back); platform::Failed(result)) return result;
    }
    if (platform::Failed(DDReLoadBitmap(TilesSurface, "data/tiles.bmp")))
        platform::ShowErrorBox(MainWindow, "", "DDReLoadBitmap");
    // A picture that never loaded has no surface to restore.
    if (TilesSurface) {
        if (const auto result = platform::RestoreSurface(*TilesSurface); platform::Failed(result)) return result;
    }
    for (const auto& picture : Pictures) {
        if (picture.surface == &TilesSurface || !*picture.surface) continue;
        DDReLoadBitmap(*picture.surface, picture.name);
        platform::RestoreSurface(**picture.surface);
    }
    // The hero's and the laser's pictures reload here once those modules are in.
    return platform::ResultOk;
}

void BeginGame() {
    ScreenState = ScreenPlaying;
    StopMusic();
    StartMusic("mdat.world_1");
    StartCurtainOpen();
}

void BeginLevelExit() {
    PlaySound(LevelDoneSound);
    StopMusic();
    ActionCountdown = 60;
    DelayedAction = NextLevel;
}

void StartCurtainOpen() {
    // The hero's Update that places the camera joins here with the hero module.
    ResetCurtain(CurtainOpening, 255);
}

void StartCurtainClose() { ResetCurtain(CurtainClosing, 8); }

// The outside music player is started and ended here once it exists; the
// calls are already recorded for the trace.
void StartMusic(const std::string& moduleName) { NoteMusicStart(moduleName); }

void StopMusic() { NoteMusicStop(); }
