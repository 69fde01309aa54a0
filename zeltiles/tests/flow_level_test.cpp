// Level changes and the restore of every picture after a display loss, run
// in-process on a copy of the built game.
#include <gtest/gtest.h>

#include "Aliens.h"
#include "Core_Graphic.h"
#include "Weaponry.h"
#include "defs.h"
#include "engine_fixture.h"
#include "fatal_error.h"
#include "flow_run_support.h"
#include "level.h"
#include "mainengine.h"
#include "zelvoran.h"

namespace {

namespace fs = std::filesystem;

void ResetFlow() {
    ScreenState = ScreenSplash;
    LevelNumber = 1;
    ActionCountdown = -1;
    DelayedAction = nullptr;
    CurtainState = CurtainClosing;
    Level = TLevel{};
    LogoLevel = TLevel{};
    EnemyEngine = TEnemyEngine{};
    Hero = TZelvoran{};
    Laser = Tlaser{};
}

// A copy of the built game without its music, so no player starts.
class FlowInProcess : public ::testing::Test {
protected:
    enginetest::TempDir folder;
    void SetUp() override {
        flowtest::CopyGamePictures(folder.path());
        fs::copy(flowtest::BuiltGameFolder() / "levels", folder.path() / "levels", fs::copy_options::recursive);
        ResetFlow();
    }
    void TearDown() override { ResetFlow(); }
};

TEST_F(FlowInProcess, LevelFileNamesCountWithoutLeadingZeros) {
    EXPECT_EQ(LevelFileName(2), "levels\\level2.tl");
    EXPECT_EQ(LevelFileName(10), "levels\\level10.tl");
    EXPECT_EQ(LevelFileName(0), "levels\\level0.tl");
}

TEST_F(FlowInProcess, AnExitFromLevel255AsksForLevelZero) {
    enginetest::HeadlessDisplay display(folder.path());
    LoadAssets();
    ScreenState = ScreenPlaying;
    CurtainState = CurtainOpen;
    LevelNumber = 255;
    BeginLevelExit();
    for (int tick = 0; tick < 60; ++tick) UpdateGame();
    EXPECT_EQ(ActionCountdown, 0);
    EXPECT_EQ(LevelNumber, 255);
    try {
        UpdateGame();
        ADD_FAILURE() << "level0.tl does not exist";
    } catch (const FatalReadError& error) {
        EXPECT_EQ(error.fileName(), "levels\\level0.tl");
    }
    EXPECT_EQ(LevelNumber, 0);
}

TEST_F(FlowInProcess, AfterADisplayLossEveryPictureShowsAgain) {
    enginetest::HeadlessDisplay display(folder.path());
    LoadAssets();
    const Surface* heroPictures[] = {&Hero.FireEast, &Hero.FireWest,  &Hero.JumpEast, &Hero.JumpWest,
                                     &Hero.StandEast, &Hero.StandWest, &Hero.SitEast,  &Hero.SitWest,
                                     &Hero.WalkEast, &Hero.WalkWest};
    const Surface* screenPictures[] = {&SplashSurface, &LogoSurface,  &StarSurface,    &FontSurface,   &DigitsSurface,
                                       &TilesSurface,  &BarSurface,   &LivesSurface,   &ScoreSurface,  &CrystalSurface,
                                       &CubesSurface,  &BonusFlyerSurface, &PowerUpSurface, &BossSurface, &Laser.Image};
    std::vector<const Surface*> all(std::begin(heroPictures), std::end(heroPictures));
    all.insert(all.end(), std::begin(screenPictures), std::end(screenPictures));
    std::vector<std::vector<std::uint16_t>> before;
    for (const Surface* picture : all) {
        ASSERT_TRUE(*picture);
        before.push_back((*picture)->pixels);
    }
    platform::LoseAllSurfaces();
    for (const Surface* picture : all) ASSERT_TRUE((*picture)->lost);
    RenderFrame();
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_FALSE((*all[i])->lost) << i;
        EXPECT_EQ((*all[i])->pixels, before[i]) << i;
    }
    EXPECT_FALSE(platform::PrimarySurface()->lost);
}

}  // namespace
