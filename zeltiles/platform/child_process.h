#pragma once
// One outside program run beside the game: started directly (no shell, so
// no text can change the command), ended by a signal and reaped, so that no
// zombie and no orphan remains.
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs program with the arguments in workingFolder; a relative program
    // path is taken from there. False (and nothing runs) when the program
    // cannot be started. A process still held is ended first.
    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& workingFolder);

    // Sends SIGTERM, waits for the end (SIGKILL after a grace period) and
    // reaps the process. Nothing happens when no process is held.
    void Stop();

    bool Holding() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

}  // namespace platform
