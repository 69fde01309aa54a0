// The outside music player: started directly with the module path, ended
// and reaped; an absent player means silence.
#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>

#include "engine_fixture.h"
#include "music_control.h"
#include "platform/child_process.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

// A stand-in player that writes what it was started with and when it was
// asked to end into music/calls.log (it runs in the game folder); it ends
// at the signal once its short pause is over.
void WriteFakePlayer(const fs::path& gameFolder) {
    fs::create_directories(gameFolder / "music");
    const fs::path player = gameFolder / "music" / "tfmxplay";
    std::ofstream(player) << "#!/bin/sh\n"
                             "trap 'echo \"stop $1\" >> music/calls.log; exit 0' TERM\n"
                             "echo \"start $1 $#\" >> music/calls.log\n"
                             "while :; do sleep 0.05; done\n";
    fs::permissions(player, fs::perms::owner_all);
}

// A player that ignores the request to end; music/ready appears once it
// does.
void WriteStubbornPlayer(const fs::path& gameFolder) {
    fs::create_directories(gameFolder / "music");
    const fs::path player = gameFolder / "music" / "tfmxplay";
    std::ofstream(player) << "#!/bin/sh\ntrap '' TERM\n: > music/ready\nwhile :; do sleep 0.05; done\n";
    fs::permissions(player, fs::perms::owner_all);
}

std::string ReadLog(const fs::path& gameFolder) {
    std::ifstream in(gameFolder / "music" / "calls.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Polls until the condition holds; the deadline only bounds a failure.
bool PollUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The player writes its lines a moment after it was started or ended; the
// lines of two players may interleave.
std::string WaitForLog(const fs::path& gameFolder, const std::string& expected) {
    PollUntil([&] { return SortedLines(ReadLog(gameFolder)) == SortedLines(expected); });
    return ReadLog(gameFolder);
}

// Reaps as the message loop does until no ended player is left.
bool ReapAll() {
    return PollUntil([] {
        ReapEndedMusicPlayers();
        return EndingMusicPlayers() == 0;
    });
}

bool ProcessExists(int pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

class FlowMusic : public ::testing::Test {
protected:
    void SetUp() override { platform::SetGameFolder(folder.path().string()); }
    void TearDown() override {
        StopMusicPlayer();
        FinishMusicPlayers();
        platform::SetGameFolder(".");
    }
    enginetest::TempDir folder;
};

TEST_F(FlowMusic, StartsThePlayerWithTheModulePathAndReapsItAfterStop) {
    WriteFakePlayer(folder.path());
    StartMusicPlayer("mdat.Z2_Title");
    ASSERT_TRUE(MusicPlayerRunning());
    const int pid = MusicPlayerPid();
    EXPECT_EQ(WaitForLog(folder.path(), "start music/mdat.Z2_Title 1\n"), "start music/mdat.Z2_Title 1\n");
    StopMusicPlayer();
    EXPECT_FALSE(MusicPlayerRunning());
    ASSERT_TRUE(ReapAll());
    // Reaped: not even a zombie is left under this pid.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_FALSE(ProcessExists(pid));
    EXPECT_EQ(ReadLog(folder.path()), "start music/mdat.Z2_Title 1\nstop music/mdat.Z2_Title\n");
    // A second stop does nothing.
    StopMusicPlayer();
    EXPECT_EQ(EndingMusicPlayers(), 0u);
}

TEST_F(FlowMusic, AModuleNameCannotChangeTheCommand) {
    WriteFakePlayer(folder.path());
    StartMusicPlayer("x; touch pwned $(touch pwned2)");
    EXPECT_EQ(WaitForLog(folder.path(), "start music/x; touch pwned $(touch pwned2) 1\n"),
              "start music/x; touch pwned $(touch pwned2) 1\n");
    StopMusicPlayer();
    ASSERT_TRUE(ReapAll());
    EXPECT_FALSE(fs::exists(folder.path() / "pwned"));
    EXPECT_FALSE(fs::exists(folder.path() / "pwned2"));
}

TEST_F(FlowMusic, AStartWhilePlayingEndsTheOldPlayer) {
    WriteFakePlayer(folder.path());
    StartMusicPlayer("mdat.Z2_Title");
    const int first = MusicPlayerPid();
    WaitForLog(folder.path(), "start music/mdat.Z2_Title 1\n");
    StartMusicPlayer("mdat.world_1");
    EXPECT_NE(MusicPlayerPid(), first);
    ASSERT_TRUE(ReapAll());
    EXPECT_FALSE(ProcessExists(first));
    EXPECT_TRUE(MusicPlayerRunning());
    const std::string expected = "start music/mdat.Z2_Title 1\nstop music/mdat.Z2_Title\nstart music/mdat.world_1 1\n";
    EXPECT_EQ(SortedLines(WaitForLog(folder.path(), expected)), SortedLines(expected));
}

TEST_F(FlowMusic, AnAbsentOrBrokenPlayerMeansSilence) {
    StartMusicPlayer("mdat.world_1");
    EXPECT_FALSE(MusicPlayerRunning());
    StopMusicPlayer();
    // Present but not runnable.
    fs::create_directories(folder.path() / "music");
    std::ofstream(folder.path() / "music" / "tfmxplay") << "not a program\n";
    fs::permissions(folder.path() / "music" / "tfmxplay", fs::perms::owner_read | fs::perms::owner_write);
    StartMusicPlayer("mdat.world_1");
    EXPECT_FALSE(MusicPlayerRunning());
    EXPECT_EQ(EndingMusicPlayers(), 0u);
}

// Stopping never waits for the player: one that ignores the signal is still
// running when the stop returns, and the loop's reaping kills it later.
TEST_F(FlowMusic, StopDoesNotWaitAndAPlayerIgnoringTheSignalIsKilledLater) {
    WriteStubbornPlayer(folder.path());
    StartMusicPlayer("mdat.world_1");
    ASSERT_TRUE(MusicPlayerRunning());
    const int pid = MusicPlayerPid();
    ASSERT_TRUE(PollUntil([&] { return fs::exists(folder.path() / "music" / "ready"); }));
    StopMusicPlayer();
    EXPECT_TRUE(ProcessExists(pid)) << "the stop waited for the player";
    EXPECT_EQ(EndingMusicPlayers(), 1u);
    ASSERT_TRUE(ReapAll());
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_FALSE(ProcessExists(pid));
}

TEST_F(FlowMusic, AtTheEndEveryPlayerIsWaitedForAndReaped) {
    WriteStubbornPlayer(folder.path());
    StartMusicPlayer("mdat.world_1");
    const int pid = MusicPlayerPid();
    StopMusicPlayer();
    FinishMusicPlayers();
    EXPECT_EQ(EndingMusicPlayers(), 0u);
    EXPECT_FALSE(ProcessExists(pid));
}

// The grace period is counted on the clock the caller passes: before it
// ends nothing is killed, after it the next look kills and then reaps.
TEST_F(FlowMusic, TheKillComesWhenTheGracePeriodHasPassed) {
    WriteStubbornPlayer(folder.path());
    platform::ChildProcess player;
    ASSERT_TRUE(player.Start(MusicPlayerProgram, {"music/mdat.world_1"}, folder.path().string()));
    const int pid = player.Pid();
    ASSERT_TRUE(PollUntil([&] { return fs::exists(folder.path() / "music" / "ready"); }));
    const auto stoppedAt = platform::ChildProcess::Clock::now();
    player.Stop(stoppedAt);
    const auto justBefore = stoppedAt + platform::ChildProcess::StopGracePeriod - std::chrono::milliseconds(1);
    for (int look = 0; look < 20; ++look) player.ReapEnded(justBefore);
    EXPECT_TRUE(ProcessExists(pid));
    EXPECT_EQ(player.Ending(), 1u);
    const auto after = stoppedAt + platform::ChildProcess::StopGracePeriod;
    EXPECT_TRUE(PollUntil([&] {
        player.ReapEnded(after);
        return player.Ending() == 0;
    }));
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_FALSE(ProcessExists(pid));
}

}  // namespace
