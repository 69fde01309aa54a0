#include "platform/child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// True once the process has ended and been reaped (or is not ours to reap).
bool Reaped(pid_t pid) {
    pid_t result = 0;
    do {
        result = waitpid(pid, nullptr, WNOHANG);
    } while (result < 0 && errno == EINTR);
    return result == pid || result < 0;
}

void CloseFd(int fd) {
    if (fd >= 0) close(fd);
}

}  // namespace

ChildProcess::~ChildProcess() {
    Stop();
    FinishEnding();
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder) {
    Stop();
    // argv is built before the fork: the child only makes system calls.
    std::vector<std::string> argumentCopies;
    argumentCopies.reserve(arguments.size() + 1);
    argumentCopies.push_back(program);
    argumentCopies.insert(argumentCopies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : argumentCopies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The child reports a failed exec through this pipe; a successful exec
    // closes it with nothing written.
    int reportPipe[2];
    if (pipe2(reportPipe, O_CLOEXEC) != 0) return false;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        CloseFd(reportPipe[0]);
        CloseFd(reportPipe[1]);
        return false;
    }
    if (pid == 0) {
        close(reportPipe[0]);
        // Ends with the game even when the game itself is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        int error = 0;
        if (chdir(workingFolder.c_str()) != 0) {
            error = errno;
        } else {
            execv(argv[0], argv.data());
            error = errno;
        }
        [[maybe_unused]] const ssize_t written = write(reportPipe[1], &error, sizeof error);
        _exit(127);
    }
    close(reportPipe[1]);
    int childError = 0;
    ssize_t got = 0;
    do {
        got = read(reportPipe[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    close(reportPipe[0]);
    if (got > 0) {
        waitpid(pid, nullptr, 0);
        return false;
    }
    pid_ = pid;
    return true;
}

void ChildProcess::Stop(Clock::time_point now) {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        ending_.push_back(EndingProcess{pid_, now + StopGracePeriod, false});
        pid_ = -1;
    }
    ReapEnded(now);
}

void ChildProcess::ReapEnded(Clock::time_point now) {
    std::erase_if(ending_, [now](EndingProcess& process) {
        if (Reaped(process.pid)) return true;
        if (!process.killed && now >= process.killAt) {
            // It ignored the request to end.
            kill(process.pid, SIGKILL);
            process.killed = true;
        }
        return false;
    });
}

}  // namespace platform
