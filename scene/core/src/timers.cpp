/*
 * Calls timer handlers from DispatchTimers, on the thread that runs it. Timers enter a registry
 * when constructed and leave it when destroyed. Outside Emscripten an async timer has a thread
 * that waits out the interval and raises due_, which the next dispatch collects; the other timers
 * compare clock readings at dispatch. Several intervals passing between two dispatches give one
 * call.
 */
#include "scene/core/timers.h"

#include <algorithm>
#include <vector>

namespace scene {

namespace {

// Live timers, touched only on the main thread (creation, destruction and
// dispatch all happen there).
struct TimerRegistry {
    std::vector<TAsyncTimer*> async;
    std::vector<TTimer*> plain;
};

TimerRegistry& Registry() {
    // Built on first use, so a timer constructed during static initialisation elsewhere still
    // finds it ready.
    static TimerRegistry registry;
    return registry;
}

}  // namespace

#if defined(__EMSCRIPTEN__)
// A web page has no threads: the timer is due once its interval has passed
// on the clock since it was switched on or last due, seen when dispatching.
TAsyncTimer::TAsyncTimer() { Registry().async.push_back(this); }

TAsyncTimer::~TAsyncTimer() { std::erase(Registry().async, this); }

void TAsyncTimer::SetInterval(int milliseconds) { interval_ = std::max(1, milliseconds); }

void TAsyncTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    due_ = false;
    since_ = std::chrono::steady_clock::now();
}

void TAsyncTimer::ThreadMain() {}

void TAsyncTimer::DispatchIfDue() {
    const auto now = std::chrono::steady_clock::now();
    if (!enabled_ || now - since_ < std::chrono::milliseconds(interval_.load())) return;
    since_ = now;
    if (OnTimer) {
        const TNotifyEvent handler = OnTimer;
        handler(this);
    }
}
#else
TAsyncTimer::TAsyncTimer() {
    Registry().async.push_back(this);
    thread_ = std::thread([this] { ThreadMain(); });
}

TAsyncTimer::~TAsyncTimer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that the thread cannot miss it between testing its condition and
        // going to sleep. The join must follow, as the thread uses this object's members.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    std::erase(Registry().async, this);
}

void TAsyncTimer::SetInterval(int milliseconds) {
    interval_ = std::max(1, milliseconds);
    wake_.notify_all();
}

void TAsyncTimer::SetEnabled(bool enabled) {
    {
        std::lock_guard lock(mutex_);
        enabled_ = enabled;
        // Drops an interval that has run out but was not dispatched, so switching on again starts
        // with a full wait.
        if (!enabled) due_ = false;
    }
    wake_.notify_all();
}

void TAsyncTimer::ThreadMain() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!enabled_) {
            wake_.wait(lock, [this] { return stopping_ || enabled_.load(); });
            continue;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval_.load());
        // Restart the wait when the timer is switched off or the interval changes.
        const int interval = interval_;
        // The result is false only when the deadline passed with nothing changed, and only then is
        // the timer due. Otherwise the loop starts a whole new wait.
        const bool interrupted = wake_.wait_until(
            lock, deadline, [this, interval] { return stopping_ || !enabled_.load() || interval_.load() != interval; });
        if (!interrupted) due_ = true;
    }
}

void TAsyncTimer::DispatchIfDue() {
    // Reads and clears the flag in one step, so an interval ending at this moment is either
    // handled now or kept for the next dispatch.
    if (!due_.exchange(false) || !enabled_) return;
    if (OnTimer) {
        const TNotifyEvent handler = OnTimer;
        handler(this);
    }
}
#endif

TTimer::TTimer() { Registry().plain.push_back(this); }
TTimer::~TTimer() { std::erase(Registry().plain, this); }

void TTimer::SetEnabled(bool enabled) {
    if (enabled && !enabled_) last_ = std::chrono::steady_clock::now();
    enabled_ = enabled;
}

void TTimer::DispatchIfDue(std::chrono::steady_clock::time_point now) {
    if (!enabled_ || Interval <= 0) return;
    if (now - last_ < std::chrono::milliseconds(Interval)) return;
    // Counted from this dispatch, not from the missed deadline: with 100 ms, a call at 130 is
    // followed by one at 230 at the earliest.
    last_ = now;
    if (OnTimer) {
        const TNotifyEvent handler = OnTimer;
        handler(this);
    }
}

void DispatchTimers() {
    // Copies: a handler may create or destroy timers.
    const auto asyncTimers = Registry().async;
    // An earlier handler may have destroyed a copied timer, so its address is looked up in the
    // live list before use. Timers created by a handler wait for the next dispatch.
    for (TAsyncTimer* timer : asyncTimers)
        if (std::find(Registry().async.begin(), Registry().async.end(), timer) != Registry().async.end())
            timer->DispatchIfDue();
    const auto now = std::chrono::steady_clock::now();
    const auto plainTimers = Registry().plain;
    for (TTimer* timer : plainTimers)
        if (std::find(Registry().plain.begin(), Registry().plain.end(), timer) != Registry().plain.end())
            timer->DispatchIfDue(now);
}

}  // namespace scene
