#pragma once
// One outside program run beside the game: started directly (no shell, so
// no text can change the command), ended by a signal and reaped (on Windows:
// ended with TerminateProcess and its handle closed), so that no zombie and
// no orphan remains. Ending never waits: a process asked to end
// is reaped by later calls once it has exited, and killed when it is still
// running after a grace period on the clock.
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace platform {

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;
    // How long a process asked to end (SIGTERM) may take before SIGKILL.
    static constexpr std::chrono::milliseconds StopGracePeriod{1500};
    // How often FinishEnding looks again while a process takes its time to end.
    static constexpr std::chrono::milliseconds FinishPollInterval{5};

    ChildProcess() = default;
    // Ends the held process and waits until every process asked to end has
    // been reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs program with the arguments in workingFolder; a relative program
    // path is taken from there. False (and nothing runs) when the program
    // cannot be started. A process still held is asked to end first.
    bool Start(const std::string& program, const std::vector<std::string>& arguments, const std::string& workingFolder);

    // Sends SIGTERM to the held process and lets it go without waiting; it
    // is reaped by ReapEnded. Nothing happens when no process is held.
    void Stop(Clock::time_point now = Clock::now());

    // Reaps the processes asked to end that have exited and sends SIGKILL to
    // those still running past their grace period. Never waits.
    void ReapEnded(Clock::time_point now = Clock::now());

    // Waits until every process asked to end is reaped, killing it after its
    // grace period; for the end of the program.
    void FinishEnding() {
        for (;;) {
            ReapEnded();
            if (ending_.empty()) return;
            std::this_thread::sleep_for(FinishPollInterval);
        }
    }

    bool Holding() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Processes asked to end and not yet reaped.
    std::size_t Ending() const { return ending_.size(); }

private:
    struct EndingProcess {
        pid_t pid = -1;
        Clock::time_point killAt;
        bool killed = false;
#if defined(_WIN32)
        void* handle = nullptr;
#endif
    };
    pid_t pid_ = -1;
#if defined(_WIN32)
    // The held process, and the job that ends it when the game ends.
    void* handle_ = nullptr;
    void* job_ = nullptr;
#endif
    std::vector<EndingProcess> ending_;
};

}  // namespace platform
