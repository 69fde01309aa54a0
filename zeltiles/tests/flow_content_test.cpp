// The built game played from the splash through every level to the boss and
// into the next game by a recorded key script, checked through the trace;
// the screens it passes are compared with golden pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "common/png_writer.h"
#include "engine_fixture.h"
#include "flow_run_support.h"

using namespace flowtest;

namespace {

namespace fs = std::filesystem;

// The recorded run: its seed and length, and the ticks at which the goldens
// are taken (splash, complete title, play, the curtain closing half way).
constexpr const char* PlaythroughSeed = "5";
constexpr std::uint64_t PlaythroughFrames = 4368;
constexpr std::uint64_t PlaythroughPlayTick = 700;
constexpr std::uint64_t PlaythroughCurtainTick = 1245;

const std::map<std::string, std::uint64_t> GoldenTicks = {
    {"splash", 120},
    {"title", 400},
    {"play", PlaythroughPlayTick},
    {"curtain", PlaythroughCurtainTick},
};

// Small differences (rounding in a backend) pass; a wrong picture does not.
void ExpectNearGolden(const fs::path& shot, const std::string& name) {
    const fs::path golden = fs::path(ZELTILES_GOLDEN_DIR) / (name + ".png");
    const common::RgbImage actual = common::ReadPng(shot.string());
    if (std::getenv("ZELTILES_UPDATE_GOLDENS")) {
        fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
        return;
    }
    const common::RgbImage expected = common::ReadPng(golden.string());
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    ASSERT_EQ(actual.pixels.size(), expected.pixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < actual.pixels.size(); i += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(int(actual.pixels[i + c]) - int(expected.pixels[i + c])) > 8) {
                ++differing;
                break;
            }
        }
    }
    const std::size_t pixels = actual.pixels.size() / 3;
    EXPECT_LE(differing, pixels / 200) << name << ": " << differing << " of " << pixels << " pixels differ";
}

// The trace's list of enemies (kind, place, hit points, flags).
std::string EnemiesOf(const std::string& line) {
    const auto from = line.find("\"Enemies\":[");
    if (from == std::string::npos) return "";
    return line.substr(from, line.find(']', from) - from);
}

TEST(FlowContent, PlaythroughFromTheSplashToTheBossAndIntoTheNextGame) {
    enginetest::TempDir work;
    std::string ticks;
    for (const auto& [name, tick] : GoldenTicks) ticks += (ticks.empty() ? "" : ",") + std::to_string(tick);
    const RunResult run = RunGame(
        work.path(), BuiltGameFolder(),
        std::string("--seed ") + PlaythroughSeed + " --frames " + std::to_string(PlaythroughFrames) +
            " --input '" ZELTILES_PLAYTHROUGH "' --trace t.jsonl --screenshot-dir shots --screenshot-at " + ticks);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto trace = ReadLines(work.path() / "t.jsonl");
    ASSERT_FALSE(trace.empty());

    // The level number rises one by one up to the boss's level.
    std::vector<std::int64_t> levels;
    std::int64_t bossScoreBefore = -1, bossScoreAfter = -1;
    std::size_t bossKilledTick = 0, titleTick = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const auto& line = trace[i];
        // The boss's Killed runs at the start of the frame after its death.
        if (!bossKilledTick && i > 0 && Has(trace[i - 1], "\"Kind\":\"TBoss\"") && !Has(line, "\"Kind\":\"TBoss\"")) {
            bossKilledTick = i + 1;
            bossScoreBefore = TraceNumber(trace[i - 1], "Score");
            bossScoreAfter = TraceNumber(line, "Score");
        }
        if (bossKilledTick && !titleTick && TraceNumber(line, "ScreenState") == 1) titleTick = i + 1;
        const std::int64_t level = TraceNumber(line, "LevelNumber");
        if (!bossKilledTick && (levels.empty() || levels.back() != level)) levels.push_back(level);
    }
    EXPECT_EQ(levels, (std::vector<std::int64_t>{1, 2, 3, 4}));
    ASSERT_NE(bossKilledTick, 0u) << "the boss was not destroyed";
    EXPECT_EQ(bossScoreAfter - bossScoreBefore, 5000);
    const auto& killed = trace[bossKilledTick - 1];
    EXPECT_EQ(TraceNumber(killed, "ActionCountdown"), 60);
    EXPECT_EQ(TraceNumber(killed, "LevelNumber"), 1);
    EXPECT_TRUE(Has(killed, "\"Music\":[{\"op\":\"stop\"}]")) << killed.substr(0, 300);
    // Sixty still ticks, then BossDefeated starts the title music.
    EXPECT_EQ(TraceNumber(trace[bossKilledTick + 60 - 1], "ActionCountdown"), 0);
    EXPECT_TRUE(Has(trace[bossKilledTick + 61 - 1], "\"Music\":[{\"op\":\"start\",\"module\":\"mdat.Z2_Title\"}]"));
    ASSERT_NE(titleTick, 0u) << "the title did not return";
    const auto& title = trace[titleTick - 1];
    EXPECT_EQ(TraceNumber(title, "Lives"), 3);
    EXPECT_EQ(TraceNumber(title, "LevelNumber"), 1);
    EXPECT_GE(TraceNumber(title, "Score"), 5000);

    // Space on the title: the next game starts on level 1 with all its
    // crystals and enemies, as the first game did (the emptied boss level
    // has no exit, a game there could never end).
    std::size_t firstGameTick = 0, nextGameTick = 0;
    for (std::size_t tick = 1; tick <= trace.size(); ++tick) {
        if (TraceNumber(trace[tick - 1], "ScreenState") != 2) continue;
        if (!firstGameTick) firstGameTick = tick;
        if (tick > titleTick) {
            nextGameTick = tick;
            break;
        }
    }
    ASSERT_NE(nextGameTick, 0u) << "Space on the title did not start a game";
    const auto& first = trace[firstGameTick - 1];
    const auto& next = trace[nextGameTick - 1];
    EXPECT_EQ(TraceNumber(next, "LevelNumber"), 1);
    EXPECT_EQ(TraceNumber(next, "StartX"), TraceNumber(first, "StartX"));
    EXPECT_EQ(TraceNumber(next, "StartY"), TraceNumber(first, "StartY"));
    EXPECT_GT(TraceNumber(first, "CrystalCount"), 10);
    EXPECT_EQ(TraceNumber(next, "CrystalCount"), TraceNumber(first, "CrystalCount"));
    EXPECT_TRUE(Has(first, "\"Kind\":\"TBonusFlyer\""));
    EXPECT_EQ(EnemiesOf(next), EnemiesOf(first));
    EXPECT_GE(TraceNumber(next, "Score"), 5000) << "the score stays";
    EXPECT_EQ(TraceNumber(trace.back(), "CurtainState"), 2) << "the next game is under way";

    for (const auto& [name, tick] : GoldenTicks) {
        char file[32];
        std::snprintf(file, sizeof file, "tick-%06llu.png", static_cast<unsigned long long>(tick));
        ExpectNearGolden(work.path() / "shots" / file, name);
    }
}

}  // namespace
