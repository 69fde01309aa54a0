// Steady play allocates nothing: the built game played headless in this
// process over the first level of the recorded playthrough (walking,
// jumping, firing, enemies, crystals, the status bar), with every operator
// new of the game's thread counted in each tick's logic and drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Core_Graphic.h"
#include "Core_Input.h"
#include "Core_Sound.h"
#include "GameMain.h"
#include "common/allocation_count.h"
#include "defs.h"
#include "mainengine.h"
#include "platform/window.h"

namespace {

// The playthrough starts a game at tick 420; its first level is loaded then.
constexpr std::uint64_t kFirstCounted = 500;
constexpr std::uint64_t kTicks = 1100;

struct Counted {
    std::int64_t logic = 0;
    std::int64_t frame = 0;
    std::uint64_t ticks = 0;
    std::uint64_t firstAllocating = 0;
};
Counted Figures;
std::int64_t TickLogic = 0;

// Counted in steady play only, so ALLOCATION_COUNT_BACKTRACE=1 shows just
// the allocations that fail the test.
std::int64_t Counted(void (*work)()) {
    if (TickNumber() >= kFirstCounted) return common::AllocationsIn(work);
    work();
    return 0;
}

void CountedReadInput() { TickLogic = Counted(ReadInput); }
void CountedUpdateGame() { TickLogic += Counted(UpdateGame); }
void CountedRenderFrame() {
    const std::int64_t frame = Counted(RenderFrame);
    if (TickNumber() < kFirstCounted) return;
    ++Figures.ticks;
    Figures.logic += TickLogic;
    Figures.frame += frame;
    if ((TickLogic || frame) && !Figures.firstAllocating) Figures.firstAllocating = TickNumber();
}

TEST(SteadyPlay, TicksAllocateNothing) {
    RunOptions options;
    options.headless = true;
    options.frames = kTicks;
    options.seed = 5;  // the seed the playthrough was recorded with
    options.inputFile = ZELTILES_PLAYTHROUGH;
    options.dataDir = ZELTILES_DIST;
    ASSERT_NO_THROW(platform::InitPlatform(platform::PlatformOptions{true, false}));
    SetTickHandlers(TickHandlers{CountedReadInput, CountedUpdateGame, CountedRenderFrame});
    EXPECT_NO_THROW(GameMain(options));
    ResetTickHandlers();
    ReleaseSharedState();
    ReleaseInput();
    ReleaseSound();
    ReleaseDisplay();
    platform::ShutdownPlatform();

    EXPECT_EQ(Figures.ticks, kTicks - kFirstCounted + 1);
    EXPECT_EQ(static_cast<int>(LevelNumber), 1) << "the stretch should stay on the first level";
    EXPECT_EQ(Figures.logic, 0) << "first allocating tick " << Figures.firstAllocating;
    EXPECT_EQ(Figures.frame, 0) << "first allocating tick " << Figures.firstAllocating;
}

}  // namespace
