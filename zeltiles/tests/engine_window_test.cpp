// The SDL backend: a window that shows the picture, ticks paced by the
// 30 ms timer, and a game that runs on with or without a sound device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

#include "common/png_writer.h"
#include "engine_fixture.h"

using namespace enginetest;

namespace {

int RunWindowed(const TempDir& work, const std::string& environment, const std::string& arguments) {
    // SDL's D-Bus connection keeps a buffer until exit; that is not ours to free.
    const std::string command = "cd '" + work.path().string() + "' && " + environment +
                                " ASAN_OPTIONS=detect_leaks=0 '" ZELTILES_EXE "' --window --data game " + arguments +
                                " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WindowTest : public ::testing::Test {
protected:
    TempDir work;
    void SetUp() override {
        // ctest runs window tests on an X server of their own.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display: run it through ctest";
        WriteEngineGameFolder(work.path() / "game");
    }
};

std::size_t LineCount(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) ++count;
    return count;
}

TEST_F(WindowTest, RunsPacedTicksAndShowsTheSplash) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(
        RunWindowed(work, "SDL_AUDIODRIVER=dummy", "--frames 40 --trace t.jsonl --screenshot-at 40 --screenshot-dir s"),
        0);
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(LineCount(work.path() / "t.jsonl"), 40u);
    EXPECT_GE(spent, std::chrono::milliseconds(40 * 30)) << "the timer paces the ticks";
    const common::RgbImage picture = common::ReadPng((work.path() / "s/tick-000040.png").string());
    const std::size_t at = (60 * 320 + 120) * 3;
    EXPECT_GT(picture.pixels[at], 100) << "the red splash is fading in";
    EXPECT_EQ(picture.pixels[at + 1], 0);
}

TEST_F(WindowTest, NoSoundDeviceStillRuns) {
    ASSERT_EQ(RunWindowed(work, "SDL_AUDIODRIVER=none-such", "--frames 10 --trace t.jsonl"), 0);
    EXPECT_EQ(LineCount(work.path() / "t.jsonl"), 10u);
}

}  // namespace
