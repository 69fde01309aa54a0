// --seed: the particles' generator is all that is random in krellshot; the
// seed decides their pictures, and no seed is seed 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Unit1_run.h"
#include "common/png_writer.h"

namespace krellshot {
namespace {

namespace fs = std::filesystem;

// The rocket's smoke trail, before the frame-rate text (real time, so
// different in every run) is first updated at 1 s.
const std::vector<int> kShots = {35, 45, 55};

class SeededRun : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("krellshot-seed-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Aim at the floor just ahead and fire once: smoke from step 30 on.
        std::ofstream(dir_ / "shoot.input") << "0.2 mouse-move 400 600\n0.5 mouse-down\n0.7 mouse-up\n";
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    // The pictures of a replay, with the given --seed arguments.
    std::vector<common::RgbImage> Play(const std::string& name, std::vector<std::string> seed) {
        const fs::path shots = dir_ / name;
        fs::create_directories(shots);
        std::string list;
        for (int step : kShots) list += (list.empty() ? "" : ",") + std::to_string(step);
        std::vector<std::string> arguments = {"krellshot",        "--headless",
                                              "--fixed-step",     "0.016666666666666666",
                                              "--frames",         "56",
                                              "--input",          (dir_ / "shoot.input").string(),
                                              "--screenshot-at",  list,
                                              "--screenshot-dir", shots.string(),
                                              "--data",           KRELLSHOT_GAME_DIR};
        arguments.insert(arguments.end(), seed.begin(), seed.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_EQ(RunKrellshot(static_cast<int>(arguments.size()), argv.data()), 0);
        fs::current_path(previous_);
        std::vector<common::RgbImage> pictures;
        for (int step : kShots)
            pictures.push_back(common::ReadPng((shots / ("krellshot-step-" + std::to_string(step) + ".png")).string()));
        return pictures;
    }

    static bool Same(const std::vector<common::RgbImage>& a, const std::vector<common::RgbImage>& b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].pixels != b[i].pixels) return false;
        return a.size() == b.size();
    }

    fs::path previous_;
    fs::path dir_;
};

TEST_F(SeededRun, TheSeedDecidesTheParticlesAndNoSeedIsSeedOne) {
    const auto unseeded = Play("none", {});
    const auto one = Play("one", {"--seed", "1"});
    const auto other = Play("other", {"--seed", "4242"});
    const auto otherAgain = Play("other_again", {"--seed", "4242"});
    EXPECT_TRUE(Same(unseeded, one)) << "replays made without --seed keep their pictures";
    EXPECT_TRUE(Same(other, otherAgain)) << "a seed replays the same";
    EXPECT_FALSE(Same(one, other)) << "another seed, other particles";
}

}  // namespace
}  // namespace krellshot
