// An error in play ends the game as one at start-up does: its message once on
// stderr and once in the game's box (printed headless), and exit 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Unit1_run.h"
#include "common/command_line.h"

namespace krellshot {
namespace {

namespace fs = std::filesystem;

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(RunFault, AnErrorInAStepShowsItsMessageOnceAndExitsOne) {
    const fs::path previous = fs::current_path();
    std::vector<std::string> arguments = {"krellshot", "--headless", "--frames", "100", "--data", KRELLSHOT_GAME_DIR};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    TLoopHooks hooks;
    // A frame a sixtieth of a second after the one before.
    scene::TLoopClock::TTime now{};
    hooks.Clock = {[&] { return now += std::chrono::microseconds(16667); },
                   [&](scene::TLoopClock::TTime until) { now = std::max(now, until); }};
    long long lastStep = -1;
    hooks.StepEnded = [&](long long step) {
        lastStep = step;
        if (step == 30) throw std::runtime_error("the shader of the smoke did not build");
    };
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = -1;
    EXPECT_NO_THROW(code = RunKrellshot(static_cast<int>(arguments.size()), argv.data(), nullptr, &hooks));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    fs::current_path(previous);
    EXPECT_EQ(code, common::kExitStartFailed);
    EXPECT_EQ(lastStep, 30) << "play went on after the error";
    EXPECT_EQ(Occurrences(err, "krellshot: the shader of the smoke did not build"), 1) << err;
    EXPECT_EQ(Occurrences(out, "the shader of the smoke did not build"), 1) << out;
}

}  // namespace
}  // namespace krellshot
