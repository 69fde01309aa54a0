// The program in a real window, driven by real key events (XTEST, through
// xdotool) and checked through its trace. Each test starts an X server of
// its own (Xvfb), so other programs' window tests running at the same time
// cannot take the keyboard focus or the keys. Nothing waits on a guess: the
// tests wait on pipes, on the trace, on process exit and on xdotool's own
// --sync, each bounded by a deadline that only ends a failing test.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "trace_line.h"

extern char** environ;

namespace rolvane::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Bounds a failing wait only; a slow machine in a sanitizer build needs far less.
constexpr std::chrono::seconds kDeadline{240};
constexpr double kStep = 0.02;        // the game's fixed step
constexpr double kHoldSeconds = 1.0;  // how long "d" is held
constexpr int kStepsAfterRelease = 100;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A child process, stopped (SIGTERM) and reaped when it goes out of scope.
// Optionally its stdout comes back through a pipe.
class TChild {
public:
    TChild(const std::vector<std::string>& arguments, bool readStdout) {
        int pipeFds[2] = {-1, -1};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (readStdout) {
            if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        }
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int error = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (readStdout) {
            close(pipeFds[1]);
            out_ = pipeFds[0];
        }
        if (error != 0) throw std::runtime_error("cannot start " + arguments[0]);
    }
    ~TChild() {
        Stop();
        if (out_ >= 0) close(out_);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    // Reads the child's stdout until `wanted` has appeared; false at the
    // deadline or when the child closed it.
    bool WaitForOutput(const std::string& wanted, Clock::time_point deadline) {
        while (output_.find(wanted) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd fd{out_, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) return false;
            output_.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    const std::string& Output() const { return output_; }

    // Exit code of a child that ends by itself; -1 if it did not end normally.
    int Wait() {
        if (pid_ <= 0) return status_;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return status_;
    }
    // Asks the child to end (SIGTERM) and waits for it.
    int Stop() {
        if (pid_ > 0) kill(pid_, SIGTERM);
        return Wait();
    }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = -1;
    std::string output_;
};

// An X server of the test's own; DISPLAY points at it while it runs.
class TVirtualDisplay {
public:
    TVirtualDisplay() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        fcntl(fds[1], F_SETFD, 0);  // the server writes its display number here
        server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                                 "1280x1024x24", "-nolisten", "tcp"},
                        false);
        close(fds[1]);
        std::string number;
        const auto deadline = Clock::now() + kDeadline;
        while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
            pollfd fd{fds[0], POLLIN, 0};
            if (poll(&fd, 1, 1000) <= 0) continue;
            char c[16];
            const ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start");
        display_ = ":" + number.substr(0, number.find('\n'));
        setenv("DISPLAY", display_.c_str(), 1);
    }
    const std::string& Name() const { return display_; }

private:
    std::optional<TChild> server_;
    std::string display_;
};

// Runs a command line through the shell; its stdout, or nullopt when it
// failed. `timeout` bounds a tool that would wait for ever.
std::optional<std::string> Tool(const std::string& command) {
    const std::string bounded = "timeout " + std::to_string(kDeadline.count()) + " " + command;
    FILE* pipe = popen(bounded.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Polls the trace until `done` holds for its complete lines.
std::vector<TraceLine> WaitForTrace(const std::string& path,
                                    const std::function<bool(const std::vector<TraceLine>&)>& done) {
    const auto deadline = Clock::now() + kDeadline;
    for (;;) {
        std::vector<TraceLine> lines = ReadTrace(path);
        if (done(lines)) return lines;
        if (Clock::now() > deadline) {
            ADD_FAILURE() << "the trace " << path << " never showed what the test waits for (" << lines.size()
                          << " lines)";
            return lines;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool Standing(const TraceLine& line) {
    return line.Component("speed", 0) == 0.0 && line.Component("speed", 1) == 0.0 && line.Component("speed", 2) == 0.0;
}

std::size_t StepsInLoop(const std::vector<TraceLine>& lines, double loop) {
    std::size_t count = 0;
    for (const TraceLine& line : lines) count += line.Number("loop") == loop;
    return count;
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rolvane_window_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The game's window once it is shown, with the keyboard focus (there is
    // no window manager to give it).
    std::string FocusGameWindow() {
        const auto found = Tool("xdotool search --sync --onlyvisible --name " + Quoted("^Tumbrix - Scroller$"));
        if (!found || found->empty()) {
            ADD_FAILURE() << "no game window";
            return "";
        }
        const std::string window = found->substr(0, found->find('\n'));
        EXPECT_TRUE(Tool("xdotool windowfocus --sync " + window)) << "cannot focus the game window";
        return window;
    }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

    TVirtualDisplay display_;
    std::string folder_;
};

TEST_F(RealWindow, HoldingDForOneSecondCarriesTheHeroAsFarAsTheFixedStepReplay) {
    const std::string trace = Path("window.jsonl");
    TChild game({ROLVANE_PROGRAM, "--window", "--trace", trace, "--seed", "1"}, false);
    FocusGameWindow();
    // The hero has landed and stands on the starting floor.
    WaitForTrace(trace, [](const auto& lines) { return lines.size() >= 40 && Standing(lines.back()); });

    const auto beforeDown = Clock::now();
    ASSERT_TRUE(Tool("xdotool keydown d"));
    const auto afterDown = Clock::now();
    std::this_thread::sleep_until(
        afterDown + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kHoldSeconds)));
    const auto beforeUp = Clock::now();
    ASSERT_TRUE(Tool("xdotool keyup d"));
    const auto afterUp = Clock::now();

    // The steps that saw "d" held, and enough after it for the hero to land.
    std::size_t press = 0, release = 0;
    const auto lines = WaitForTrace(trace, [&](const std::vector<TraceLine>& l) {
        for (press = 0; press < l.size() && !l[press].Holds("d"); ++press) {
        }
        for (release = press; release < l.size() && l[release].Holds("d"); ++release) {
        }
        return release < l.size() && l.size() > release + kStepsAfterRelease;
    });
    EXPECT_EQ(game.Stop(), 0);
    ASSERT_GT(lines.size(), release + kStepsAfterRelease);
    ASSERT_GT(press, 0u);
    for (std::size_t i = release; i < lines.size(); ++i) ASSERT_FALSE(lines[i].Holds("d")) << "one hold only";

    // Game time advanced with the real clock: the hold lasted as long in game
    // time as in real time, give or take the steps of the loops that first saw
    // the press and the release (they take the key for the whole loop) and
    // one step at each end.
    const double gameHold = lines[release].Number("time") - lines[press].Number("time");
    const double pacing = kStep * static_cast<double>(StepsInLoop(lines, lines[press].Number("loop")) +
                                                      StepsInLoop(lines, lines[release].Number("loop")) + 2);
    EXPECT_GE(gameHold, Seconds(beforeUp - afterDown) - pacing);
    EXPECT_LE(gameHold, Seconds(afterUp - beforeDown) + pacing);

    // The replay holds "d" for the same steps of game time.
    const std::string script = Path("hold.txt");
    std::ofstream(script) << lines[press].Number("time") << " key-down d\n"
                          << lines[release].Number("time") << " key-up d\n";
    const std::string replayTrace = Path("replay.jsonl");
    TChild replay({ROLVANE_PROGRAM, "--headless", "--fixed-step", "0.02", "--seed", "1", "--input", script, "--frames",
                   std::to_string(lines.size()), "--trace", replayTrace},
                  true);
    ASSERT_EQ(replay.Wait(), 0);
    const std::vector<TraceLine> replayed = ReadTrace(replayTrace);
    ASSERT_EQ(replayed.size(), lines.size());
    ASSERT_TRUE(replayed[press].Holds("d"));
    ASSERT_FALSE(replayed[release].Holds("d"));

    const double start = lines[press - 1].Component("DCPlayer", 0);
    EXPECT_EQ(replayed[press - 1].Component("DCPlayer", 0), start);
    for (const std::size_t at : {release, release + kStepsAfterRelease}) {
        const double moved = lines[at].Component("DCPlayer", 0) - start;
        const double movedInReplay = replayed[at].Component("DCPlayer", 0) - start;
        EXPECT_GT(movedInReplay, 20.0);
        EXPECT_NEAR(moved, movedInReplay, 0.1 * movedInReplay) << "step " << at;
    }
    std::printf(
        "held %.3f..%.3f s real, %.3f s game (steps %zu..%zu, pacing allowance %.2f s); moved %.2f, replay %.2f\n",
        Seconds(beforeUp - afterDown), Seconds(afterUp - beforeDown), gameHold, press, release, pacing,
        lines[release].Component("DCPlayer", 0) - start, replayed[release].Component("DCPlayer", 0) - start);
}

TEST_F(RealWindow, FormGeometryCaptionAndApplicationTitle) {
    TChild game({ROLVANE_PROGRAM, "--window", "--seed", "1"}, false);
    const std::string window = FocusGameWindow();
    ASSERT_FALSE(window.empty());
    const auto geometry = Tool("xdotool getwindowgeometry " + window);
    ASSERT_TRUE(geometry);
    EXPECT_NE(geometry->find("Geometry: 632x448"), std::string::npos) << "the picture: " << *geometry;
    EXPECT_NE(geometry->find("Position: 190,115"), std::string::npos) << "the form's place: " << *geometry;
    EXPECT_EQ(Tool("xdotool getwindowname " + window), "Tumbrix - Scroller\n");
    // The desktop knows the program by its window class.
    const auto byClass = Tool("xdotool search --class " + Quoted("^Приключения Tumbrix$"));
    ASSERT_TRUE(byClass) << "no window of the class";
    EXPECT_EQ(byClass->substr(0, byClass->find('\n')), window);
    EXPECT_EQ(game.Stop(), 0);
}

TEST_F(RealWindow, MessageBoxHoldsTheGameUntilAKeyClosesIt) {
    const std::string trace = Path("monster.jsonl");
    TChild game({ROLVANE_PROGRAM, "--window", "--trace", trace, "--seed", "1", "--input",
                 std::string(ROLVANE_SCRIPTS_DIR) + "monster.txt"},
                true);
    FocusGameWindow();
    ASSERT_TRUE(game.WaitForOutput("Вы проиграли", Clock::now() + kDeadline)) << game.Output();

    // While the box is open no step ends: the one that showed it is not
    // written yet, and nothing comes after it.
    const std::size_t atOpen = ReadTrace(trace).size();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the player reads the box
    const std::vector<TraceLine> whileOpen = ReadTrace(trace);
    EXPECT_EQ(whileOpen.size(), atOpen);
    for (const TraceLine& line : whileOpen) EXPECT_EQ(line.Messages(), "[]");

    const auto keySent = Clock::now();
    ASSERT_TRUE(Tool("xdotool key Return"));
    // The step with the box, then the first loop after it.
    std::size_t boxStep = 0;
    std::optional<Clock::time_point> nextLoopSeen;
    const auto lines = WaitForTrace(trace, [&](const std::vector<TraceLine>& l) {
        for (boxStep = 0; boxStep < l.size() && l[boxStep].Messages() == "[]"; ++boxStep) {
        }
        if (boxStep >= l.size()) return false;
        const double boxLoop = l[boxStep].Number("loop");
        std::size_t next = boxStep;
        while (next < l.size() && l[next].Number("loop") == boxLoop) ++next;
        if (next >= l.size()) return false;
        if (!nextLoopSeen) nextLoopSeen = Clock::now();
        // That loop is complete once a later one has begun.
        return l.back().Number("loop") > l[next].Number("loop");
    });
    EXPECT_EQ(game.Stop(), 0);
    ASSERT_LT(boxStep, lines.size());
    EXPECT_EQ(lines[boxStep].Messages(), "[\"Вы проиграли\"]");
    ASSERT_TRUE(nextLoopSeen);
    // The time the box stood open is not played: the first loop after it
    // runs no more steps than the real time since the key allows.
    std::size_t next = boxStep;
    while (next < lines.size() && lines[next].Number("loop") == lines[boxStep].Number("loop")) ++next;
    ASSERT_LT(next, lines.size());
    const double sinceKey = Seconds(*nextLoopSeen - keySent);
    EXPECT_LE(static_cast<double>(StepsInLoop(lines, lines[next].Number("loop"))), sinceKey / kStep + 2.0)
        << "the loop after the box caught up the time it stood open";
    // Play went on after the box, one step of game time at a time.
    EXPECT_NEAR(lines[next].Number("time") - lines[next - 1].Number("time"), kStep, 1e-9);
}

}  // namespace
}  // namespace rolvane::test
