#include "mainengine.h"

#include "Aliens.h"
#include "Core_Graphic.h"
#include "Core_Input.h"
#include "Core_Sound.h"
#include "SysUtilsEx.h"
#include "Weaponry.h"
#include "curtain.h"
#include "ddutil.h"
#include "defs.h"
#include "level.h"
#include "music_control.h"
#include "screens.h"
#include "statusbar.h"
#include "tick_events.h"
#include "zelvoran.h"

namespace {

struct PictureFile {
    Surface* surface;
    const char* name;
    TColorRef key;
};

// The fourteen pictures in loading order, with their colour keys.
const PictureFile Pictures[] = {
    {&SplashSurface, "data/brelvant.bmp", ColorMagenta}, {&LogoSurface, "data/logo.bmp", ColorMagenta},
    {&StarSurface, "data/star.bmp", ColorMagenta},       {&FontSurface, "data/font.bmp", ColorBlack},
    {&DigitsSurface, "data/digits.bmp", ColorMagenta},   {&TilesSurface, "data/tiles.bmp", ColorMagenta},
    {&BarSurface, "data/bar.bmp", ColorMagenta},         {&LivesSurface, "data/lives.bmp", ColorMagenta},
    {&ScoreSurface, "data/score.bmp", ColorMagenta},     {&CrystalSurface, "data/crystal.bmp", ColorMagenta},
    {&CubesSurface, "data/cubes.bmp", ColorMagenta},     {&BonusFlyerSurface, "data/bonusflyer.bmp", ColorMagenta},
    {&PowerUpSurface, "data/powerup.bmp", ColorMagenta}, {&BossSurface, "data/boss.bmp", ColorMagenta},
};

struct SoundFile {
    SoundBuffer* buffer;
    const char* name;
};

// The twelve sound effects in loading order.
const SoundFile Sounds[] = {
    {&LevelDoneSound, "sound\\LevelDone.wav"},
    {&CurtainSound, "sound\\Vorhang.wav"},
    {&ShotSound, "sound\\Z_shot_laser.wav"},
    {&ArriveSound, "sound\\Z_arrive.wav"},
    {&CrystalSound, "sound\\extra_diamant.wav"},
    {&ExtraLifeSound, "sound\\extra_live.wav"},
    {&LandingSound, "sound\\Z_fall_landing.wav"},
    {&ShortExplosionSound, "sound\\explo_short.wav"},
    {&HitSound, "sound\\Z_hit.wav"},
    {&EnergySound, "sound\\extra_energy.wav"},
    {&LaserBonusSound, "sound\\extra_laser.wav"},
    {&ExplosionSound, "sound\\explo_normal.wav"},
};

constexpr std::uint8_t FreshLives = 3;
constexpr std::int32_t LevelExitTicks = 60;

// The number of the level file that Level holds. The boss sets LevelNumber
// back to 1 without reading level 1; the return to the title reads it then.
std::uint8_t LoadedLevelNumber = 1;

// A level read after the first: "levels\level" + number + ".tl".
void ReadLevel(std::uint8_t number) {
    Clear(Level);
    LoadFromFile(Level, LevelFileName(number));
    LoadedLevelNumber = number;
    Init(EnemyEngine, Level);
}

void NextLevel() {
    ++LevelNumber;
    ReadLevel(LevelNumber);
    Hero.Respawn(Level.StartX, Level.StartY);
    StartMusic("mdat.world_1");
}

// After the boss the emptied boss level has no exit and no enemy: a new game
// there could never end. The next game starts on the level the number says.
void ReturnToNumberedLevel() {
    if (LoadedLevelNumber == LevelNumber) return;
    ReadLevel(LevelNumber);
    Hero.RespawnX = Level.StartX;
    Hero.RespawnY = Level.StartY;
    Hero.X = Level.StartX;
    Hero.Y = Level.StartY;
}

void DecideAfterClosing() {
    if (Hero.Lives == GameOverLives) {
        // Game over: the next game goes on where this one ended, with the
        // old score and crystals; the music is left as it is.
        Hero.Lives = FreshLives;
        EnterTitleScreen();
        ReturnToNumberedLevel();
    } else {
        StartCurtainOpen();
    }
}

void DrawPlayField() {
    ClearBackBuffer(150, 100, 255);
    DrawTiles(Level, ScrollX, ScrollY);
    DrawCrystals(Level, ScrollX, ScrollY);
    Hero.Draw();
    Draw(EnemyEngine, ScrollX, ScrollY);
    DrawStatusBar();
    if (CurtainState == CurtainClosing || CurtainState == CurtainOpening) DrawCurtain();
}

}  // namespace

void PlayStep() {
    Update(EnemyEngine, ScrollX, ScrollY);
    Hero.Update();
    const TRect heroBox = HeroBox();
    CheckHero(EnemyEngine, heroBox);
    if (Hero.Weapon) CheckShots(EnemyEngine, *Hero.Weapon);
    CollectCrystals(Level, heroBox);
    TouchObjects(Level, heroBox);
}

std::string LevelFileName(std::uint8_t number) { return "levels\\level" + NumberToText(number) + ".tl"; }

void ReadInput() {
    if (ActionCountdown > 0) {
        SkipKeyboardRead();
        return;
    }
    platform::KeyboardState keys;
    // A failed read leaves every key up and play goes on: the hero stands.
    GetKeyboardState(keys);
    if (KeyDown(keys, platform::KeyEscape)) {
        QuitRequested = 1;
        return;
    }
    if (ScreenState == ScreenTitle && KeyDown(keys, platform::KeySpace)) {
        BeginGame();
        return;
    }
    if (ScreenState == ScreenPlaying && CurtainState == CurtainOpen) {
        std::int32_t horizontal = 0;
        if (KeyDown(keys, platform::KeyRight)) horizontal = 1;
        if (KeyDown(keys, platform::KeyLeft)) horizontal = -1;
        std::int32_t vertical = 0;
        if (KeyDown(keys, platform::KeyUp)) vertical = -1;
        if (KeyDown(keys, platform::KeyDown)) vertical = 1;
        Hero.Move(horizontal, vertical);
        if (KeyDown(keys, platform::KeyLeftControl)) Hero.Fire();
    }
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
    if (ScreenState == ScreenSplash) UpdateSplash();
    if (ScreenState == ScreenTitle) UpdateTitle();
    if (ScreenState != ScreenPlaying) return;
    // The three tests follow each other: a death in play closes the curtain
    // in the same tick; the end of a phase shows in the next.
    if (CurtainState == CurtainOpen) PlayStep();
    if (CurtainState == CurtainOpening) CurtainStep();
    if (CurtainState == CurtainClosing && CurtainStep() == CurtainStepResult::ClosingEnded) DecideAfterClosing();
}

void RenderFrame() {
    if (ScreenState == ScreenSplash) {
        DrawSplash();
    } else if (ScreenState == ScreenTitle) {
        DrawTitle();
    } else if (ScreenState == ScreenPlaying) {
        DrawPlayField();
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
    ScatterStars();
    LoadFromFile(Level, "levels/level1.tl");
    LoadedLevelNumber = 1;
    Init(EnemyEngine, Level);
    Hero.Create(Level.StartX, Level.StartY);
    Hero.LoadBitmaps();
    Laser.Create();
    Hero.Weapon = &Laser;
    FadeInActive = 1;
    StartMusic("mdat.Z2_Title");
}

void LoadTitleLevel() { LoadFromFile(LogoLevel, "levels/logo.tl"); }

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
    const platform::Result heroResult = Hero.ReloadBitmaps();
    Laser.ReloadImage();
    // The hero's reload answers for its last picture; one that never loaded
    // has nothing to restore and must not keep the display from coming back.
    return Hero.WalkWest ? heroResult : platform::ResultOk;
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
    ActionCountdown = LevelExitTicks;
    DelayedAction = NextLevel;
}

void StartCurtainOpen() {
    CurtainState = CurtainOpening;
    // The hero and the camera in place for the first picture under the curtain.
    Hero.Update();
    ResetCurtain(CurtainOpening, CellWhole);
}

void StartCurtainClose() { ResetCurtain(CurtainClosing, CellEmpty); }

void StartMusic(const std::string& moduleName) {
    NoteMusicStart(moduleName);
    StartMusicPlayer(moduleName);
}

void StopMusic() {
    NoteMusicStop();
    StopMusicPlayer();
}
