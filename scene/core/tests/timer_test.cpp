/*
 * Checks that timer handlers run from DispatchTimers, on the thread that calls it, and not while
 * the test merely sleeps. The tests use real sleeps well above the intervals, so that a timer is
 * surely due when dispatched.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "scene/core/timers.h"

namespace scene {
namespace {

TEST(AsyncTimer, HandlerRunsOnlyInDispatchOnTheCallingThread) {
    TAsyncTimer timer;
    timer.SetInterval(5);
    int runs = 0;
    std::thread::id ranOn;
    timer.OnTimer = [&](void*) {
        ++runs;
        ranOn = std::this_thread::get_id();
    };
    timer.SetEnabled(true);
    // About twelve intervals of 5 ms pass here, yet the dispatch below makes one call.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(runs, 0);  // nothing runs behind the main thread's back
    DispatchTimers();
    EXPECT_EQ(runs, 1);  // several elapsed intervals collapse into one event
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    timer.SetEnabled(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    DispatchTimers();
    EXPECT_EQ(runs, 1);
}

TEST(AsyncTimer, DisablingFromInsideTheHandlerStopsIt) {
    TAsyncTimer timer;
    timer.SetInterval(2);
    int runs = 0;
    timer.OnTimer = [&](void*) {
        ++runs;
        timer.SetEnabled(false);
    };
    timer.SetEnabled(true);
    // Each 5 ms sleep exceeds the 2 ms interval, so without the handler's SetEnabled(false) later
    // rounds would run it again.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        DispatchTimers();
    }
    EXPECT_EQ(runs, 1);
}

TEST(Timer, MillisecondTimerRunsAfterItsInterval) {
    TTimer timer;
    timer.Interval = 30;
    int runs = 0;
    timer.OnTimer = [&](void*) { ++runs; };
    // Dispatched right after creation, before the 30 ms have passed. The timer was not switched on
    // explicitly: it starts enabled.
    DispatchTimers();
    EXPECT_EQ(runs, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    DispatchTimers();
    EXPECT_EQ(runs, 1);
    timer.SetEnabled(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    DispatchTimers();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace scene
