/*
 * Runs the player as a child process on small modules built in memory and judges it by its exit
 * status and its stderr; the last test calls the module check directly. TempFiles owns the
 * directory for modules and error text, and Player starts the program, polls it and collects its
 * status. A test declares TempFiles before Player, so the child is ended before its directory is
 * removed.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "module_check.h"

// POSIX leaves it to the program to declare environ.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// One pattern, one looped square-wave sample, a note on every channel.
std::vector<std::uint8_t> PlayableModule() {
    // The result is 1084 header bytes, 1024 pattern bytes and 32 sample bytes, 2140 in all. The
    // order table from byte 952 stays zero, so only pattern 0 is needed. Lengths in the sample
    // record are big-endian counts of two-byte words, which is why 16 stands for 32 bytes.
    std::vector<std::uint8_t> m(1084, 0);
    const char name[] = "square";
    std::memcpy(&m[20], name, sizeof name - 1);
    m[42] = 0;
    m[43] = 16;  // 32 bytes
    m[45] = 64;  // volume
    m[46] = 0;
    m[47] = 0;
    m[48] = 0;
    m[49] = 16;  // loop the whole sample
    m[950] = 1;  // song length
    m[951] = 127;
    std::memcpy(&m[1080], "M.K.", 4);
    std::vector<std::uint8_t> pattern(1024, 0);
    for (int channel = 0; channel < 4; ++channel) {
        // Only the first row gets notes. The low half of byte 0 and byte 1 form the period, and
        // the high half of byte 2 is the low part of the sample number.
        pattern[channel * 4 + 0] = 0x01;  // period 0x1AC = 428
        pattern[channel * 4 + 1] = 0xAC;
        pattern[channel * 4 + 2] = 0x10;  // sample 1
    }
    m.insert(m.end(), pattern.begin(), pattern.end());
    // Sample bytes are signed: 0x60 is +96 and 0xA0 is -96, so the 32 bytes are one full square
    // wave.
    for (int i = 0; i < 32; ++i) m.push_back(i < 16 ? 0x60 : 0xA0);
    return m;
}

// The process id in the name keeps test runs side by side apart. Tests within one process share
// the path one after another, each removing it at its end.
struct TempFiles {
    fs::path dir = fs::temp_directory_path() / ("tfmxplay_test_" + std::to_string(::getpid()));
    TempFiles() { fs::create_directories(dir); }
    ~TempFiles() { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before a child can open it.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return dir / name;
    }
};

class Player {
public:
    // The child gets this process's environment with the audio driver replaced by SDL's dummy one,
    // so no sound device is needed.
    Player(const std::vector<std::string>& args, const fs::path& errFile) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0) env.emplace_back(*e);
        env.emplace_back("SDL_AUDIODRIVER=dummy");
        std::vector<char*> envp, argv;
        // The pointers are taken only once env is complete, since a growing vector may move its
        // strings. The same holds for all and argv below.
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> all = {TFMXPLAY_PATH};
        all.insert(all.end(), args.begin(), args.end());
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stderr goes to errFile. O_TRUNC lets several players use the same file in
        // turn without seeing older messages.
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, TFMXPLAY_PATH, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A child whose end was not yet collected is killed and waited for, so a failed assertion
    // leaves no process behind.
    ~Player() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    bool running() {
        poll();
        return !status_;
    }
    // Check started() first: after a failed spawn pid_ is -1, and kill would then address every
    // process the user may signal.
    void signal(int sig) const { ::kill(pid_, sig); }
    // Waits up to `limit` for the process to end; nullopt if it is still running.
    std::optional<int> waitStatus(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!status_ && std::chrono::steady_clock::now() < end) {
            poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status_;
    }

private:
    // Collects the child at most once: with status_ set, waitpid is not called again. The stored
    // value is the raw wait status, to be read with WIFEXITED and WEXITSTATUS.
    void poll() {
        int status = 0;
        if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    }
    pid_t pid_ = -1;
    std::optional<int> status_;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(Tfmxplay, PlaysUntilSigtermThenExitsCleanly) {
    TempFiles files;
    const fs::path module = files.write("mdat.test", PlayableModule());
    Player player({module.string()}, files.dir / "err.txt");
    ASSERT_TRUE(player.started());
    // Gives the player time to load the module and open the audio; a refusal would have ended it
    // by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(player.running()) << ReadText(files.dir / "err.txt");
    player.signal(SIGTERM);
    const auto status = player.waitStatus(std::chrono::seconds(10));
    ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
    // With its handler in place the player leaves main by itself. The default action of SIGTERM
    // would show here as an end by signal.
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadText(files.dir / "err.txt");
}

TEST(Tfmxplay, FilesItCannotPlayGiveAMessageAndFailure) {
    TempFiles files;
    auto truncated = PlayableModule();
    // The header and one pattern need 1084 + 1024 = 2108 bytes, so 1500 cuts into the pattern.
    truncated.resize(1500);
    auto wrongTag = PlayableModule();
    std::memcpy(&wrongTag[1080], "XXXX", 4);
    const std::string text = "not music at all";
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"missing file", {(files.dir / "absent").string()}},
        {"text file", {files.write("text", {text.begin(), text.end()}).string()}},
        {"cut patterns", {files.write("cut", truncated).string()}},
        {"wrong tag", {files.write("tag", wrongTag).string()}},
        {"no argument", {}},
    };
    for (const auto& c : cases) {
        const fs::path err = files.dir / "err.txt";
        Player player(c.args, err);
        ASSERT_TRUE(player.started());
        const auto status = player.waitStatus(std::chrono::seconds(10));
        ASSERT_TRUE(status.has_value()) << c.name << ": kept running";
        ASSERT_TRUE(WIFEXITED(*status)) << c.name;
        EXPECT_NE(WEXITSTATUS(*status), 0) << c.name;
        // Both the usage line and the error messages carry the program's name, so this one search
        // fits all cases.
        EXPECT_NE(ReadText(err).find("tfmxplay"), std::string::npos) << c.name << ": no message";
    }
}

TEST(ModuleCheck, AcceptsFourChannelTagsAndRejectsShortOrStrangeFiles) {
    auto module = PlayableModule();
    EXPECT_EQ(tfmxplay::CheckFourChannelModule(module), "");
    std::memcpy(&module[1080], "4CHN", 4);
    EXPECT_EQ(tfmxplay::CheckFourChannelModule(module), "");
    auto twoPatterns = PlayableModule();
    // The order table starts at byte 952, so 953 is entry 1. Two patterns need 3132 bytes and the
    // module has 2140.
    twoPatterns[953] = 1;  // order entry 1 names pattern 1, which is missing
    twoPatterns[950] = 2;
    EXPECT_EQ(tfmxplay::CheckFourChannelModule(twoPatterns), "patterns cut short");
    auto noSong = PlayableModule();
    noSong[950] = 0;
    EXPECT_EQ(tfmxplay::CheckFourChannelModule(noSong), "song length outside 1..128");
    // The tag ends at byte 1084, so 1083 bytes is the longest input that is still too short.
    EXPECT_EQ(tfmxplay::CheckFourChannelModule(std::span<const std::uint8_t>(module.data(), 1083)),
              "too short for a module header");
}
