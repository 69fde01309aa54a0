#include "platform_sdl/program_entry.h"

#include <atomic>

#include "platform_sdl/message_box.h"

#if defined(_WIN32)
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

#include <SDL.h>
#include <fcntl.h>
#include <io.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace platform_sdl {
namespace {

std::atomic<bool> g_failureShown{false};

#if defined(_WIN32)
bool HasHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}
#endif

}  // namespace

void NoteFailureShown() { g_failureShown = true; }

#if defined(_WIN32)

// What the program writes on stderr, kept for the box and still passed on
// to where stderr went before (a file, a pipe), through a pipe read by a
// thread of its own.
struct TProgramEntry::TCapture {
    int forward = -1;  // the stderr before, or -1 when there was none
    int reading = -1;
    std::thread reader;
    std::mutex lock;
    std::condition_variable readerEnded;
    bool ended = false;
    bool abandoned = false;  // the reader still runs: this stays until the process ends
    std::string text;

    bool Start() {
        int ends[2];
        if (_pipe(ends, 4096, _O_BINARY | _O_NOINHERIT) != 0) return false;
        std::fflush(stderr);
        forward = _dup(2);
        if (_dup2(ends[1], 2) != 0) {
            _close(ends[0]);
            _close(ends[1]);
            if (forward >= 0) _close(forward);
            forward = -1;
            return false;
        }
        _close(ends[1]);
        reading = ends[0];
        reader = std::thread([this] {
            char chunk[1024];
            for (;;) {
                const int count = _read(reading, chunk, sizeof chunk);
                if (count <= 0) break;
                if (forward >= 0) _write(forward, chunk, static_cast<unsigned>(count));
                const std::lock_guard<std::mutex> guard(lock);
                text.append(chunk, static_cast<std::size_t>(count));
            }
            const std::lock_guard<std::mutex> guard(lock);
            ended = true;
            readerEnded.notify_all();
        });
        return true;
    }

    // Puts stderr back and returns everything written to it. The reader
    // ends once the pipe's last writer is gone; should anything still hold
    // a copy of it, the exit does not wait for that beyond a few seconds.
    std::string Stop() {
        std::cerr.flush();
        std::fflush(stderr);
        if (forward >= 0)
            _dup2(forward, 2);
        else
            _close(2);
        std::unique_lock<std::mutex> guard(lock);
        const bool done = readerEnded.wait_for(guard, std::chrono::seconds(5), [this] { return ended; });
        std::string written = text;
        guard.unlock();
        if (done) {
            reader.join();
            _close(reading);
            if (forward >= 0) _close(forward);
        } else {
            reader.detach();
            abandoned = true;
        }
        return written;
    }
};

TProgramEntry::TProgramEntry(int argc, char** argv, std::string caption)
    : arguments_(argc, argv), caption_(std::move(caption)) {
    // The manifest makes the program aware of each display's scale: SDL then
    // sizes windows by it and the games fill the larger drawing surface, as
    // they do a larger window, instead of Windows stretching a small picture.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
    // A program already attached to a console (denied) was given its
    // parent's console when it started: it was started from that console too.
    if (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED) {
        // A handle the parent gave (a file, a pipe) stays; one missing is the console.
        if (!HasHandle(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
        if (!HasHandle(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
        return;
    }
    capture_ = std::make_unique<TCapture>();
    if (!capture_->Start()) capture_.reset();
}

TProgramEntry::~TProgramEntry() {
    if (!capture_) return;
    capture_->Stop();
    if (capture_->abandoned) static_cast<void>(capture_.release());
}

int TProgramEntry::Finish(int code) {
    if (!capture_) return code;
    std::string text = capture_->Stop();
    if (capture_->abandoned)
        static_cast<void>(capture_.release());
    else
        capture_.reset();
    if (code != 0 && !g_failureShown) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.empty()) text = caption_ + " ended with exit code " + std::to_string(code) + ".";
        ShowMessageBox(nullptr, TMessageBoxKind::Error, caption_, text);
    }
    return code;
}

#else

struct TProgramEntry::TCapture {};

TProgramEntry::TProgramEntry(int argc, char** argv, std::string caption)
    : arguments_(argc, argv), caption_(std::move(caption)) {}

TProgramEntry::~TProgramEntry() = default;

int TProgramEntry::Finish(int code) { return code; }

#endif

}  // namespace platform_sdl
