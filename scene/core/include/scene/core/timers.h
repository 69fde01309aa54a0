#pragma once
// Timers whose handlers run on the main thread between cadencer steps.
// TAsyncTimer waits on a thread of its own and only marks itself due;
// TTimer (the millisecond window timer) is checked against the clock. The
// main loop calls DispatchTimers() between steps.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace scene {

using TNotifyEvent = std::function<void(void* sender)>;

class TAsyncTimer {
public:
    TAsyncTimer();
    ~TAsyncTimer();
    TAsyncTimer(const TAsyncTimer&) = delete;
    TAsyncTimer& operator=(const TAsyncTimer&) = delete;

    TNotifyEvent OnTimer;
    void SetInterval(int milliseconds);
    int Interval() const { return interval_.load(); }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_.load(); }

    // Main thread: runs the handler once if the thread marked the timer due.
    void DispatchIfDue();

private:
    void ThreadMain();

    std::atomic<int> interval_{1000};
    std::atomic<bool> enabled_{false};
    std::atomic<bool> due_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
    // Where there are no threads (a web page): when the interval began.
    std::chrono::steady_clock::time_point since_{};
};

class TTimer {
public:
    TTimer();
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    TNotifyEvent OnTimer;
    int Interval = 1000;  // milliseconds
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // Runs the handler when an interval has passed since the last run.
    void DispatchIfDue(std::chrono::steady_clock::time_point now);
    // Counts the next interval from `now`: a loop that runs its timers on
    // game time starts their count at its first step, not at construction.
    void Restart(std::chrono::steady_clock::time_point now) { last_ = now; }

private:
    bool enabled_ = true;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Runs the due handlers of every live timer, in creation order.
void DispatchTimers();

}  // namespace scene
