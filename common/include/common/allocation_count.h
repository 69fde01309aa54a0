#pragma once
// Counts the heap allocations our own code makes on one thread: the calls of
// the global operator new and new[] (every form) while a count is running.
// The OpenGL driver allocates with malloc, and its worker threads are other
// threads, so neither shows here. Programs that count link the
// `common_allocation_count` library, which replaces the global operators;
// benches and tests use it to prove a frame loop allocates nothing.
#include <cstdint>

namespace common {

// Counting on this thread starts when one is made and stops when it goes
// (counts may nest; each sees the allocations made while it lives).
class TAllocationCount {
public:
    TAllocationCount();
    ~TAllocationCount();
    TAllocationCount(const TAllocationCount&) = delete;
    TAllocationCount& operator=(const TAllocationCount&) = delete;

    // Allocations on this thread since this count began.
    std::int64_t Allocations() const;

private:
    std::int64_t start_;
};

// Runs `work` under a count and returns the allocations it made.
template <typename TWork>
std::int64_t AllocationsIn(TWork&& work) {
    const TAllocationCount count;
    work();
    return count.Allocations();
}

// The same for a caller that cannot take a template (a game's loop handed
// this counter by a bench): runs work(context) under a count.
std::int64_t CountAllocationsIn(void (*work)(void* context), void* context);

// Allocations counted on this thread so far (only while a count runs).
std::int64_t CountedAllocations();

// With ALLOCATION_COUNT_BACKTRACE=1 in the environment every counted
// allocation prints its call stack to stderr, to find where it was made.

}  // namespace common
