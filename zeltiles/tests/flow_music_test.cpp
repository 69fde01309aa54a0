// The outside music player: started directly with the module path, ended
// and reaped; an absent player means silence.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>

#include "engine_fixture.h"
#include "music_control.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

// A stand-in player that writes what it was started with and when it was
// asked to end into music/calls.log.
void WriteFakePlayer(const fs::path& gameFolder) {
    fs::create_directories(gameFolder / "music");
    const fs::path player = gameFolder / "music" / "tfmxplay";
    std::ofstream(player) << "#!/bin/sh\n"
                             "log=\"$(dirname \"$0\")/calls.log\"\n"
                             "trap 'kill $pause 2>/dev/null; echo \"stop $1\" >> \"$log\"; exit 0' TERM\n"
                             "sleep 60 </dev/null >/dev/null 2>&1 & pause=$!\n"
                             "echo \"start $1 $#\" >> \"$log\"\n"
                             "wait $pause\n";
    fs::permissions(player, fs::perms::owner_all);
}

std::string ReadLog(const fs::path& gameFolder) {
    std::ifstream in(gameFolder / "music" / "calls.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The player writes its start line a moment after it was started.
std::string WaitForLog(const fs::path& gameFolder, const std::string& expected) {
    for (int i = 0; i < 400; ++i) {
        const std::string log = ReadLog(gameFolder);
        if (log == expected) return log;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadLog(gameFolder);
}

bool ProcessExists(int pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

class FlowMusic : public ::testing::Test {
protected:
    void SetUp() override { platform::SetGameFolder(folder.path().string()); }
    void TearDown() override {
        StopMusicPlayer();
        platform::SetGameFolder(".");
    }
    enginetest::TempDir folder;
};

TEST_F(FlowMusic, StartsThePlayerWithTheModulePathAndReapsItOnStop) {
    WriteFakePlayer(folder.path());
    StartMusicPlayer("mdat.Z2_Title");
    ASSERT_TRUE(MusicPlayerRunning());
    const int pid = MusicPlayerPid();
    EXPECT_EQ(WaitForLog(folder.path(), "start music/mdat.Z2_Title 1\n"), "start music/mdat.Z2_Title 1\n");
    StopMusicPlayer();
    EXPECT_FALSE(MusicPlayerRunning());
    // Reaped: not even a zombie is left under this pid.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_FALSE(ProcessExists(pid));
    EXPECT_EQ(ReadLog(folder.path()), "start music/mdat.Z2_Title 1\nstop music/mdat.Z2_Title\n");
    // A second stop does nothing.
    StopMusicPlayer();
}

TEST_F(FlowMusic, AModuleNameCannotChangeTheCommand) {
    WriteFakePlayer(folder.path());
    StartMusicPlayer("x; touch pwned $(touch pwned2)");
    EXPECT_EQ(WaitForLog(folder.path(), "start music/x; touch pwned $(touch pwned2) 1\n"),
              "start music/x; touch pwned $(touch pwned2) 1\n");
    StopMusicPlayer();
    EXPECT_FALSE(fs::exists(folder.path() / "pwned"));
    EXPECT_FALSE(fs::exists(folder.path() / "pwned2"));
}

TEST_F(FlowMusic, AStartWhilePlayingEndsTheOldPlayerFirst) {
    WriteFakePlayer(folder.path());
    StartMusicPlayer("mdat.Z2_Title");
    const int first = MusicPlayerPid();
    WaitForLog(folder.path(), "start music/mdat.Z2_Title 1\n");
    StartMusicPlayer("mdat.world_1");
    EXPECT_FALSE(ProcessExists(first));
    const std::string expected =
        "start music/mdat.Z2_Title 1\nstop music/mdat.Z2_Title\nstart music/mdat.world_1 1\n";
    EXPECT_EQ(WaitForLog(folder.path(), expected), expected);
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
}

TEST_F(FlowMusic, APlayerThatIgnoresTheSignalIsKilledAndReaped) {
    fs::create_directories(folder.path() / "music");
    const fs::path player = folder.path() / "music" / "tfmxplay";
    std::ofstream(player) << "#!/bin/sh\ntrap '' TERM\nwhile :; do sleep 0.05; done\n";
    fs::permissions(player, fs::perms::owner_all);
    StartMusicPlayer("mdat.world_1");
    ASSERT_TRUE(MusicPlayerRunning());
    const int pid = MusicPlayerPid();
    StopMusicPlayer();
    EXPECT_FALSE(ProcessExists(pid));
}

}  // namespace
