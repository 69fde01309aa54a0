// The tick dispatcher: the frame counter, the order of a tick, and the
// guards against ticks before start-up has finished or inside another tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameMain.h"
#include "defs.h"
#include "engine_fixture.h"
#include "platform/paths.h"
#include "run_recorder.h"

using namespace enginetest;

namespace {

std::vector<std::string> Calls;
std::vector<std::uint16_t> CountersAfterTick;

// Notes the counter as it stands during the read, which shows that counting comes before reading.
void RecordRead() { Calls.push_back("ReadInput " + std::to_string(FrameCounter)); }
void RecordUpdate() { Calls.push_back("UpdateGame"); }
void RecordRender() { Calls.push_back("RenderFrame"); }
void RecordAfter(std::uint64_t) { CountersAfterTick.push_back(FrameCounter); }

// Hands the message straight to the dispatcher, so a tick can be forced without fetching from the
// platform's queue.
void SendTimer(std::uintptr_t id = 1) {
    platform::DispatchMessage(platform::Message{MainWindow, platform::MessageKind::Timer, id});
}

class TickTest : public ::testing::Test {
protected:
    std::unique_ptr<HeadlessDisplay> display;
    void SetUp() override {
        display = std::make_unique<HeadlessDisplay>();
        Calls.clear();
        CountersAfterTick.clear();
        FrameCounter = 0;
        QuitRequested = 0;
        SetTickHandlers({RecordRead, RecordUpdate, RecordRender});
        SetAfterTickHook(RecordAfter);
        // Ticks are held back until this is set, so the handlers and the hook are in place before
        // the first one can run.
        SetAssetsReady(true);
    }
    void TearDown() override {
        // The handlers and the hook are dropped first, so none is left installed while the display
        // goes away.
        ResetTickDispatcher();
        display.reset();
        FrameCounter = 0;
        QuitRequested = 0;
    }
};

TEST_F(TickTest, FrameCounterRunsToTwoNinetyNineAndWrapsOnTheThreeHundredthTick) {
    // 601 ticks cover two wraps: the counter is 0 after ticks 300 and 600 and 1 after tick 601,
    // while TickNumber goes on rising.
    for (int i = 0; i < 601; ++i) SendTimer();
    ASSERT_EQ(CountersAfterTick.size(), 601u);
    for (std::size_t i = 0; i < CountersAfterTick.size(); ++i) {
        EXPECT_EQ(CountersAfterTick[i], (i + 1) % 300) << "tick " << i + 1;
        EXPECT_LT(CountersAfterTick[i], 300);
    }
    EXPECT_EQ(TickNumber(), 601u);
}

TEST_F(TickTest, ATickCountsThenReadsThenUpdatesThenDraws) {
    SendTimer();
    SendTimer(7);  // any timer identifier is a tick
    EXPECT_EQ(Calls, (std::vector<std::string>{"ReadInput 1", "UpdateGame", "RenderFrame", "ReadInput 2", "UpdateGame",
                                               "RenderFrame"}));
}

TEST_F(TickTest, NoTickRunsBeforeTheAssetsAreLoaded) {
    SetAssetsReady(false);
    SendTimer();
    platform::ShowErrorBox(MainWindow, "", "SetDisplayMode");  // its own message loop delivers the timer
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(FrameCounter, 0);
    EXPECT_EQ(TickNumber(), 0u);
}

// Sends a timer from within a tick. The dispatcher has to drop it, otherwise this function would
// call itself without end.
void UpdateThatDispatchesATimer() {
    Calls.push_back("UpdateGame");
    SendTimer();
}

void RenderThatShowsABox() {
    Calls.push_back("RenderFrame");
    platform::ShowErrorBox(MainWindow, "", "DDReLoadBitmap");
}

TEST_F(TickTest, NoTickRunsInsideAnother) {
    SetTickHandlers({RecordRead, UpdateThatDispatchesATimer, RenderThatShowsABox});
    testing::internal::CaptureStdout();
    SendTimer();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "[message box] DDReLoadBitmap: \n");
    EXPECT_EQ(Calls, (std::vector<std::string>{"ReadInput 1", "UpdateGame", "RenderFrame"}));
    // The inner timers were neither run nor counted, and were not saved up for later either: the
    // next SendTimer gives 2.
    EXPECT_EQ(FrameCounter, 1);
    SendTimer();
    EXPECT_EQ(FrameCounter, 2) << "the next tick runs normally";
}

TEST_F(TickTest, DestroyStopsTheTimerAndRequestsTheEnd) {
    platform::Message message;
    // Fetching one timer message first proves that the timer was running before the window is
    // destroyed.
    ASSERT_TRUE(platform::GetMessage(message));
    EXPECT_EQ(message.kind, platform::MessageKind::Timer);
    platform::DispatchMessage(platform::Message{MainWindow, platform::MessageKind::Destroy, 0});
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_FALSE(platform::GetMessage(message)) << "no tick after the window is gone";
}

// GameMain end to end in this process, with the tick's calls replaced.
bool AssetsReadyAtFirstTick = false;
void CheckAssets() {
    // The tick number is already 1 when the first read handler runs. Later ticks leave the flag
    // alone, so it reports the state at the first tick only.
    if (TickNumber() == 1) AssetsReadyAtFirstTick = SplashSurface && TilesSurface && CurtainSound && FadeInActive;
    Calls.push_back("ReadInput");
}

TEST(GameMainRun, LoadsEverythingBeforeTheFirstTickAndStopsAfterTheAskedTicks) {
    TempDir folder;
    WriteEngineGameFolder(folder.path());
    ASSERT_NO_THROW(platform::InitPlatform(platform::PlatformOptions{true, false}));
    ResetTickDispatcher();
    Calls.clear();
    // Set before GameMain, which keeps these handlers, so the five entries counted below come from
    // CheckAssets.
    SetTickHandlers({CheckAssets, [] {}, [] {}});
    RunOptions options;
    options.headless = true;
    options.frames = 5;
    options.seed = 1;
    options.dataDir = folder.path().string();
    EXPECT_EQ(GameMain(options), 0);
    EXPECT_TRUE(AssetsReadyAtFirstTick);
    EXPECT_EQ(Calls.size(), 5u);
    EXPECT_EQ(QuitRequested, 1);
    // Surfaces and sounds are let go while the display still exists, and the platform is shut down
    // last.
    ResetTickDispatcher();
    ReleaseSharedState();
    ReleaseSound();
    ReleaseDisplay();
    platform::ShutdownPlatform();
    // GameMain leaves its globals changed, so they are put back for tests that run later in the
    // same process.
    QuitRequested = 0;
    FrameCounter = 0;
    FadeInActive = 0;
    FadeStep = 64;
    platform::SetGameFolder(".");
}

}  // namespace

// The trace is compared line for line with other platforms' traces: its
// lines end in a bare newline wherever the game runs.
TEST(RunRecorderTrace, LinesEndInABareNewlineOnEveryPlatform) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "zeltiles_recorder_newlines.jsonl";
    {
        // The recorder lives only in this inner block. Its end closes the file, so both lines are
        // written out before they are read back.
        RunOptions options;
        options.traceFile = file.string();
        RunRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(options, error)) << error;
        recorder.AfterTick(1);
        recorder.AfterTick(2);
    }
    // Binary mode matters: a text stream on Windows would turn \r\n into \n and hide the very
    // thing being checked.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Windows does not remove a file that is still open here, so the stream is closed first.
    in.close();
    std::filesystem::remove(file);
    const std::string expected = RunRecorder::TraceLine(1) + "\n" + RunRecorder::TraceLine(2) + "\n";
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    EXPECT_EQ(bytes, expected);
}
