// What the level, the hero's shots and the enemies put into the back buffer.
#include <gtest/gtest.h>

#include "Aliens.h"
#include "Weaponry.h"
#include "actors_test_support.h"
#include "defs.h"
#include "engine_fixture.h"
#include "level.h"
#include "platform/surface.h"
#include "zelvoran.h"

namespace {

constexpr std::uint16_t Key = 0xF81F;  // magenta in RGB565
// Differs from the colours the sheets below are filled with (100 and up), so reading it back shows
// that nothing was drawn on that pixel.
constexpr std::uint16_t Background = 0x0001;

// A surface filled by colourOf(x, y), keyed on magenta.
Surface MakeSurface(int width, int height, const std::function<std::uint16_t(int, int)>& colourOf) {
    Surface surface = platform::CreateSurface(width, height);
    for (int y = 0; y < height; ++y) {
        // Row y starts at y * width: the pixel array is taken to have no padding between rows.
        for (int x = 0; x < width; ++x) surface->pixels[static_cast<std::size_t>(y) * width + x] = colourOf(x, y);
    }
    surface->hasColorKey = true;
    surface->colorKey = Key;
    return surface;
}

class ActorsDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetActors();
        platform::ColorFill(*BackBuffer(), nullptr, Background);
    }
    // The pictures are globals that would otherwise carry over into the next test. This runs while
    // display_ still exists, because members are destroyed only after TearDown.
    void TearDown() override {
        TilesSurface.reset();
        CrystalSurface.reset();
        Laser.Image.reset();
    }

    // Constructed before SetUp and destroyed after TearDown, so it spans every use of the back
    // buffer in a test.
    enginetest::HeadlessDisplay display_;
};

TEST_F(ActorsDrawTest, TileLayersAreDrawnInPassOrderAndOnlyOneToFive) {
    // Tile image i of the sheet is filled with the colour 100 + i.
    TilesSurface = MakeSurface(320, 64, [](int x, int y) { return std::uint16_t(100 + x / 32 + 10 * (y / 32)); });
    // The fields are column, row, sheet image and layer.
    LoadLevelSource(
        "tile 0 0 3 5\n"  // drawn last
        "tile 0 0 2 1\n"
        "tile 1 0 4 2\n"
        "tile 2 0 5 0\n"   // never drawn
        "tile 3 0 6 6\n"   // never drawn
        "tile 4 0 17 4\n"  // row 1 of the sheet
        "tile 130 1 7 4\n");
    DrawTiles(Level, 0, 0);
    // Images 3 and 2 share this cell. 103 shows that layer 5 lands on top of layer 1 although it
    // comes first in the source.
    EXPECT_EQ(enginetest::BackPixel(5, 5), 103);
    EXPECT_EQ(enginetest::BackPixel(40, 5), 104);
    EXPECT_EQ(enginetest::BackPixel(70, 5), Background);
    EXPECT_EQ(enginetest::BackPixel(100, 5), Background);
    // The sheet holds ten images to a row, so image 17 is column 7 of row 1: 100 + 7 + 10 = 117.
    // Pixel row 31 is the last one of the tile.
    EXPECT_EQ(enginetest::BackPixel(140, 31), 117);
    // A layer-4 tile beyond the solid grid is still drawn.
    EXPECT_FALSE(SolidAt(Level, 130, 1));
    // Puts column 130 at screen x 8; level row 1 covers y 32 to 63. Pixel 8 is then the tile's
    // first column and pixel 7 lies just outside it.
    DrawTiles(Level, -32 * 130 + 8, 0);
    EXPECT_EQ(enginetest::BackPixel(8, 40), 107);
    EXPECT_EQ(enginetest::BackPixel(7, 40), Background);
}

TEST_F(ActorsDrawTest, ACrystalCrossingTheEdgeIsNotDrawnWhileATileThereIsClipped) {
    TilesSurface = MakeSurface(320, 32, [](int, int) { return std::uint16_t(500); });
    CrystalSurface = MakeSurface(16, 16, [](int, int) { return std::uint16_t(600); });
    LoadLevelSource("tile 0 0 0 1\ncrystal 0 100\ncrystal 100 100\n");
    // The tile spans screen x -10 to 21, so 22 is the first pixel past it. The two crystals land
    // at x -10 and x 90; the first is left out whole, even though part of it would reach the
    // screen.
    DrawTiles(Level, -10, 0);
    DrawCrystals(Level, -10, 0);
    EXPECT_EQ(enginetest::BackPixel(0, 0), 500);
    EXPECT_EQ(enginetest::BackPixel(21, 0), 500);
    EXPECT_EQ(enginetest::BackPixel(22, 0), Background);
    EXPECT_EQ(enginetest::BackPixel(0, 100), Background) << "a crystal at screen x -10 is not drawn";
    EXPECT_EQ(enginetest::BackPixel(90, 100), 600);
}

TEST_F(ActorsDrawTest, EveryShotIsDrawnWithTheLatestShotsDirection) {
    // East frames on the left half of the sheet are colour 700, west frames
    // on the right half 800 (the power-0 frame is shared: 700).
    Laser.Image = MakeSurface(96, 130, [](int x, int) { return std::uint16_t(x < 48 ? 700 : 800); });
    Laser.Power = 1;
    Laser.Fire(100, 50, DirectionEast);  // 100..146, rows 41..59
    Laser.DrawShots();
    EXPECT_EQ(enginetest::BackPixel(110, 45), 700);
    // Wipes the first picture, so that the 800 expected below can only come from the second
    // DrawShots.
    platform::ColorFill(*BackBuffer(), nullptr, Background);
    Laser.Fire(100, 150, DirectionWest);
    Laser.DrawShots();
    EXPECT_EQ(enginetest::BackPixel(130, 45), 800) << "the eastbound beam now uses the west frame";
    EXPECT_EQ(enginetest::BackPixel(60, 145), 800);
}

TEST_F(ActorsDrawTest, OnlyActiveEnemiesAreDrawnAtTheirScreenPosition) {
    BossSurface = MakeSurface(120, 74, [](int, int) { return std::uint16_t(900); });
    // Keeps the near boss within 200 pixels of the hero; beyond that its first move would put it
    // back home instead of stepping left.
    Hero.X = 1000;
    auto near = std::make_unique<TBoss>();
    near->Spawn(1010, 20);
    auto far = std::make_unique<TBoss>();
    far->Spawn(1700, 20);
    EnemyEngine.Items.push_back(std::move(near));
    EnemyEngine.Items.push_back(std::move(far));
    Update(EnemyEngine, -1000, 0);  // the near boss moves 5 left
    // The near boss is at 1005, screen x 5. The far one is at screen x 700, outside the range in
    // which enemies are active.
    Draw(EnemyEngine, -1000, 0);
    EXPECT_EQ(enginetest::BackPixel(5, 20), 900);
    EXPECT_EQ(enginetest::BackPixel(4, 20), Background);
    // TearDown does not release this picture, so the test has to.
    BossSurface.reset();
}

}  // namespace

namespace {

TEST(ActorsPictures, HeroAndLaserPicturesLoadAndReloadAfterADisplayLoss) {
    enginetest::TempDir folder;
    std::filesystem::create_directories(folder.path() / "data");
    const auto red = [](int, int) { return enginetest::Rgb{255, 0, 0}; };
    for (const char* name : {"fire_east", "fire_west", "jump_east", "jump_west", "stand_east", "stand_west", "sit_east",
                             "sit_west", "walk_east", "walk_west"}) {
        // The walk pictures are fourteen times as wide as the others, 448 pixels against 32.
        const int width = std::string(name).starts_with("walk") ? 32 * 14 : 32;
        enginetest::WriteFile(folder.path() / "data" / (std::string("zelvoran_") + name + ".bmp"),
                              enginetest::MakeBmp24(width, 37, red));
    }
    // Only the leftmost column is magenta: pixel 0 holds the key colour as the loader converted
    // it, and pixel 5 is plain blue for the reload check.
    enginetest::WriteFile(folder.path() / "data" / "Laser.bmp", enginetest::MakeBmp24(96, 130, [](int x, int) {
                              return x == 0 ? enginetest::Rgb{255, 0, 255} : enginetest::Rgb{0, 0, 255};
                          }));
    enginetest::HeadlessDisplay display(folder.path());
    ResetActors();
    Hero.LoadBitmaps();
    ASSERT_TRUE(Hero.WalkWest);
    EXPECT_EQ(Hero.WalkWest->width, 32 * 14);
    ASSERT_TRUE(Hero.FireEast);
    ASSERT_TRUE(Laser.Image);
    EXPECT_EQ(Laser.Image->height, 130);
    EXPECT_TRUE(Laser.Image->hasColorKey);
    EXPECT_EQ(Laser.Image->colorKey, Laser.Image->pixels[0]) << "keyed on magenta";

    // Taken before the loss, so the checks below show that the reload brings the contents back and
    // does not merely clear the lost flag.
    const auto redPixel = Hero.StandEast->pixels[5];
    const auto bluePixel = Laser.Image->pixels[5];
    platform::LoseAllSurfaces();
    EXPECT_FALSE(platform::Failed(Hero.ReloadBitmaps()));
    EXPECT_FALSE(platform::Failed(Laser.ReloadImage()));
    EXPECT_FALSE(Hero.StandEast->lost);
    EXPECT_EQ(Hero.StandEast->pixels[5], redPixel);
    EXPECT_EQ(Laser.Image->pixels[5], bluePixel);
    // Hero and Laser are globals and would hold their pictures past the end of this test, when the
    // display is destroyed.
    Hero = TZelvoran{};
    Laser.Image.reset();
}

}  // namespace
