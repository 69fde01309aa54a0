// Steady play allocates nothing: the built game played headless in this
// process over the first level of the recorded playthrough (walking,
// jumping, firing, enemies, crystals, the status bar), with every operator
// new of the game's thread counted in each tick's logic and drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "GameMain.h"
#include "defs.h"
#include "headless_playthrough.h"
#include "mainengine.h"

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

std::int64_t Counted(void (*work)()) { return playtest::AllocationsFromTick(kFirstCounted, work); }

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
    ASSERT_NO_THROW(
        playtest::PlayRecordedPlaythrough(kTicks, TickHandlers{CountedReadInput, CountedUpdateGame, CountedRenderFrame},
                                          ZELTILES_DIST, ZELTILES_PLAYTHROUGH));
    EXPECT_EQ(Figures.ticks, kTicks - kFirstCounted + 1);
    EXPECT_EQ(static_cast<int>(LevelNumber), 1) << "the stretch should stay on the first level";
    EXPECT_EQ(Figures.logic, 0) << "first allocating tick " << Figures.firstAllocating;
    EXPECT_EQ(Figures.frame, 0) << "first allocating tick " << Figures.firstAllocating;
}

}  // namespace
