// The Windows side of ChildProcess: CreateProcess with an argument vector
// quoted the way the C runtime splits it back (no shell), TerminateProcess to
// end it, and a job object that ends the player together with the game even
// when the game itself is killed.
#include "platform/child_process.h"

#include <filesystem>
#include <thread>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform {

namespace {

std::wstring Wide(const std::string& text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// One argument as CommandLineToArgvW and the C runtime read it back:
// quotes around it, backslashes doubled only before a quote.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
    if (!line.empty()) line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

bool Ended(void* handle) { return WaitForSingleObject(static_cast<HANDLE>(handle), 0) == WAIT_OBJECT_0; }

}  // namespace

ChildProcess::~ChildProcess() {
    Stop();
    FinishEnding();
    if (job_) CloseHandle(static_cast<HANDLE>(job_));
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder) {
    Stop();
    namespace fs = std::filesystem;
    fs::path path = fs::path(Wide(program));
    if (path.is_relative()) path = fs::path(Wide(workingFolder)) / path;
    // A program named without extension is its .exe, as Windows names programs.
    if (!path.has_extension()) path += L".exe";
    path.make_preferred();

    std::wstring commandLine;
    AppendQuoted(commandLine, path.wstring());
    for (const std::string& argument : arguments) AppendQuoted(commandLine, Wide(argument));

    if (!job_) {
        HANDLE job = CreateJobObjectW(nullptr, nullptr);
        if (job) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
            job_ = job;
        }
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const std::wstring folder = Wide(workingFolder);
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | CREATE_SUSPENDED,
                        nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return false;
    if (job_) AssignProcessToJobObject(static_cast<HANDLE>(job_), process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    handle_ = process.hProcess;
    pid_ = static_cast<pid_t>(process.dwProcessId);
    return true;
}

void ChildProcess::Stop(Clock::time_point now) {
    if (pid_ > 0) {
        // A windowless process has no request to end that it could answer:
        // it is ended at once.
        TerminateProcess(static_cast<HANDLE>(handle_), 1);
        ending_.push_back(EndingProcess{pid_, now + StopGracePeriod, false, handle_});
        pid_ = -1;
        handle_ = nullptr;
    }
    ReapEnded(now);
}

void ChildProcess::ReapEnded(Clock::time_point now) {
    std::erase_if(ending_, [now](EndingProcess& process) {
        if (Ended(process.handle)) {
            CloseHandle(static_cast<HANDLE>(process.handle));
            return true;
        }
        if (!process.killed && now >= process.killAt) {
            TerminateProcess(static_cast<HANDLE>(process.handle), 1);
            process.killed = true;
        }
        return false;
    });
}

}  // namespace platform
