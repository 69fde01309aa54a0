// zeltiles as a player meets it: the built game started from its folder
// with --window under the X display and driven by real key events through
// the X test extension (xdotool). A tap of Space shorter than a tick starts
// the game from the title, a held Right arrow walks the hero, and a tap of
// Escape ends the program with its music player. Every wait polls the trace
// (or the process) until its condition holds; the deadline only bounds a
// failure.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine_fixture.h"
#include "flow_run_support.h"

using flowtest::Has;
using flowtest::ProcessExists;
using flowtest::TraceNumber;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A loaded machine under the sanitizers may be slow; this only bounds a
// failure, every wait ends as soon as its condition holds.
constexpr auto FailureDeadline = std::chrono::seconds(180);
constexpr auto PollInterval = std::chrono::milliseconds(20);

std::string CommandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    return text;
}

bool RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The complete lines of the trace so far (a line still being written is
// left for the next look).
std::vector<std::string> CompleteTraceLines(const fs::path& trace) {
    std::ifstream in(trace, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines;
    std::string all = text.str();
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(all.substr(start, end - start));
    return lines;
}

// The pids of the running (or unreaped) children of a process named comm.
std::vector<int> ChildrenNamed(int parent, const std::string& comm) {
    std::vector<int> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && stat.substr(open + 1, close - open - 1) == comm) pids.push_back(std::stoi(name));
    }
    return pids;
}

// The game, started from its folder; killed if a test leaves it running.
class GameProcess {
public:
    GameProcess(const fs::path& folder, const fs::path& work, const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{ZELTILES_EXE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> pointers;
        for (auto& argument : argv) pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        const std::string out = (work / "out.txt").string(), err = (work / "err.txt").string();
        pid_ = fork();
        if (pid_ == 0) {
            const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 || chdir(folder.c_str()) != 0)
                _exit(126);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // SDL's D-Bus connection keeps a buffer until exit; that is not ours to free.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            execv(pointers[0], pointers.data());
            _exit(127);
        }
    }
    ~GameProcess() {
        if (pid_ > 0 && !exitCode_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    int pid() const { return pid_; }
    bool Running() {
        if (exitCode_ || pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    std::optional<int> ExitCode() {
        Running();
        return exitCode_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

class RealWindow : public ::testing::Test {
protected:
    enginetest::TempDir work;
    fs::path trace() const { return work.path() / "t.jsonl"; }

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        if (!RunCommand("xdotool version >/dev/null 2>&1")) GTEST_SKIP() << "needs xdotool (scripts/setup installs it)";
    }

    // Polls until the condition holds; false when the game ended first or
    // the deadline passed. Keeps the window focused meanwhile.
    bool WaitUntil(GameProcess& game, const std::function<bool()>& condition) {
        const auto deadline = Clock::now() + FailureDeadline;
        for (int poll = 1; Clock::now() < deadline; ++poll) {
            if (condition()) return true;
            if (!game.Running()) return condition();
            // Another program's window may have taken the focus.
            if (!window_.empty() && poll % 25 == 0) RunCommand("xdotool windowfocus " + window_ + " 2>/dev/null");
            std::this_thread::sleep_for(PollInterval);
        }
        return false;
    }

    bool WaitForTrace(GameProcess& game, const std::function<bool(const std::string& line)>& lineHolds) {
        return WaitUntil(game, [&] {
            const auto lines = CompleteTraceLines(trace());
            return !lines.empty() && lineHolds(lines.back());
        });
    }

    // Finds the game's window and gives it the keyboard (there is no window
    // manager to do it).
    bool FocusGameWindow(GameProcess& game) {
        const bool found = WaitUntil(game, [&] {
            std::istringstream ids(
                CommandOutput("xdotool search --onlyvisible --pid " + std::to_string(game.pid()) + " 2>/dev/null"));
            ids >> window_;
            return !window_.empty();
        });
        return found && RunCommand("timeout 60 xdotool windowfocus --sync " + window_ + " 2>/dev/null");
    }

    bool Focused() {
        std::istringstream focus(CommandOutput("xdotool getwindowfocus 2>/dev/null"));
        std::string id;
        focus >> id;
        return id == window_;
    }

    // Taps the key (down and up straight after each other, well inside one
    // 30 ms tick) until the condition holds. A tap that had no effect while
    // the window kept the focus until the game had run 30 more ticks was
    // lost: false. Only a tap whose focus another window took meanwhile
    // (every SDL window takes it when it opens, and there is no window
    // manager) is made again.
    bool TapUntil(GameProcess& game, const std::string& key, const std::function<bool()>& condition) {
        constexpr std::size_t TicksForAnEffect = 30;
        const auto deadline = Clock::now() + FailureDeadline;
        while (Clock::now() < deadline) {
            if (condition()) return true;
            if (!game.Running()) return false;
            if (!RunCommand("timeout 60 xdotool windowfocus --sync " + window_ + " 2>/dev/null")) continue;
            const std::size_t before = CompleteTraceLines(trace()).size();
            if (!RunCommand("xdotool keydown --delay 0 " + key + " keyup --delay 0 " + key)) return false;
            while (Clock::now() < deadline && game.Running() && !condition() &&
                   CompleteTraceLines(trace()).size() < before + TicksForAnEffect)
                std::this_thread::sleep_for(PollInterval);
            if (condition()) return true;
            if (Focused()) return false;
        }
        return false;
    }
    bool Press(const std::string& key) {
        return RunCommand("timeout 60 xdotool windowfocus --sync " + window_ + " keydown --delay 0 " + key);
    }
    bool Release(const std::string& key) { return RunCommand("xdotool keyup --delay 0 " + key); }

private:
    std::string window_;
};

TEST_F(RealWindow, TapSpaceToStartHoldRightToWalkTapEscapeToQuit) {
    GameProcess game(flowtest::BuiltGameFolder(), work.path(),
                     {"--window", "--trace", trace().string(), "--seed", "5"});
    ASSERT_GT(game.pid(), 0);
    ASSERT_TRUE(FocusGameWindow(game))
        << "the window did not show or take the focus; ticks traced: " << CompleteTraceLines(trace()).size()
        << ", windows of the game: " << CommandOutput("xdotool search --pid " + std::to_string(game.pid()) + " 2>&1")
        << CommandOutput("xwininfo -root -tree 2>&1 | head -20")
        << CommandOutput(
               "for w in $(xdotool search --name Zelvoran 2>/dev/null); do xprop -id $w _NET_WM_PID WM_NAME; done 2>&1")
        << ", stderr: " << flowtest::ReadText(work.path() / "err.txt");

    // The splash lasts 250 ticks; the title plays its music.
    ASSERT_TRUE(WaitForTrace(game, [](const std::string& line) { return TraceNumber(line, "ScreenState") == 1; }))
        << "no title screen";
    std::vector<int> titlePlayers;
    ASSERT_TRUE(WaitUntil(game, [&] { return !(titlePlayers = ChildrenNamed(game.pid(), "tfmxplay")).empty(); }))
        << "no music player on the title";
    ASSERT_EQ(titlePlayers.size(), 1u);

    // A tap shorter than a tick starts the game.
    ASSERT_TRUE(TapUntil(game, "space", [&] {
        const auto lines = CompleteTraceLines(trace());
        return !lines.empty() && TraceNumber(lines.back(), "ScreenState") == 2;
    })) << "the tap of Space was lost";
    // The title's player is ended and reaped while the game runs on (a
    // zombie would still be listed).
    EXPECT_TRUE(WaitUntil(game, [&] { return !ProcessExists(titlePlayers[0]); }))
        << "the title's music player was not reaped";
    EXPECT_TRUE(game.Running());

    // The curtain opens; a held Right walks the hero 3 pixels a tick.
    ASSERT_TRUE(WaitForTrace(game, [](const std::string& line) { return TraceNumber(line, "CurtainState") == 2; }));
    const std::size_t heldFrom = CompleteTraceLines(trace()).size();
    const std::int64_t startX = TraceNumber(CompleteTraceLines(trace()).back(), "X");
    ASSERT_TRUE(Press("Right"));
    const bool walked =
        WaitForTrace(game, [&](const std::string& line) { return TraceNumber(line, "X") >= startX + 60; });
    ASSERT_TRUE(Release("Right"));
    ASSERT_TRUE(walked) << "the hero did not walk right";
    const auto held = CompleteTraceLines(trace());
    for (std::size_t i = heldFrom; i < held.size(); ++i) {
        const std::int64_t step = TraceNumber(held[i], "X") - TraceNumber(held[i - 1], "X");
        EXPECT_TRUE(step == 0 || step == 3) << "tick " << i + 1 << " moved " << step;
    }
    std::vector<int> levelPlayers = ChildrenNamed(game.pid(), "tfmxplay");
    EXPECT_EQ(levelPlayers.size(), 1u);

    // A tap of Escape ends the program with 0 and leaves no player.
    ASSERT_TRUE(TapUntil(game, "Escape", [&] { return !game.Running(); })) << "the tap of Escape was lost";
    EXPECT_EQ(game.ExitCode(), 0) << flowtest::ReadText(work.path() / "err.txt");
    EXPECT_TRUE(Has(CompleteTraceLines(trace()).back(), "\"QuitRequested\":1"));
    for (int pid : levelPlayers) EXPECT_FALSE(ProcessExists(pid)) << "player " << pid << " left behind";
}

}  // namespace
