// The replaced global operator new and delete behind common::TAllocationCount.
// They allocate with malloc and free as the standard library's do, so a
// sanitizer that intercepts malloc still sees every block.
#include "common/allocation_count.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#include <unistd.h>
#define ALLOCATION_COUNT_HAS_BACKTRACE 1
#endif

#include <cstdlib>
#if defined(_WIN32)
#include <malloc.h>
#endif
#include <cstring>
#include <new>

namespace common {
namespace {

// Trivial thread-locals: no guard, safe to touch from operator new at any time.
thread_local int tCountsRunning = 0;
// Only ever rises, on this thread alone. A TAllocationCount keeps the value it started from and
// reports the difference, so counts may be nested without resetting each other.
thread_local std::int64_t tAllocations = 0;

// The environment is read once, at the first counted allocation, and the answer kept for the
// process; only the exact value 1 turns the call stacks on.
bool BacktraceWanted() {
    static const bool wanted = [] {
        const char* value = std::getenv("ALLOCATION_COUNT_BACKTRACE");
        return value && std::strcmp(value, "1") == 0;
    }();
    return wanted;
}

// The call stack of a counted allocation, on stderr (backtrace and
// backtrace_symbols_fd allocate with malloc only, never through here).
void PrintBacktrace() {
#if defined(ALLOCATION_COUNT_HAS_BACKTRACE)
    static constexpr char kHeader[] = "counted allocation:\n";
    void* frames[32];
    const int count = backtrace(frames, 32);
    if (write(STDERR_FILENO, kHeader, sizeof kHeader - 1) < 0) return;
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
#endif
}

// Runs before the block is requested, so a request that then fails has been counted too. Without a
// running count on this thread it changes nothing.
void Count() {
    if (tCountsRunning <= 0) return;
    ++tAllocations;
    if (!BacktraceWanted()) return;
    --tCountsRunning;  // the printing itself is not counted
    PrintBacktrace();
    ++tCountsRunning;
}

void* Allocate(std::size_t size) {
    Count();
    // malloc(0) may return null, which the loop below would take for lack of memory; operator new
    // owes its caller a real pointer even for size 0.
    if (size == 0) size = 1;
    for (;;) {
        if (void* block = std::malloc(size)) return block;
        // A new handler may free some memory and return, and then malloc is tried again. The loop
        // ends with a block, with bad_alloc when no handler is set, or with whatever the handler
        // throws.
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// Windows' C runtime has no posix_memalign, and its aligned blocks are freed
// with _aligned_free.
#if defined(_WIN32)
void* AlignedBlock(std::size_t size, std::size_t align) { return _aligned_malloc(size, align); }
#else
void* AlignedBlock(std::size_t size, std::size_t align) {
    void* block = nullptr;
    return posix_memalign(&block, align, size) == 0 ? block : nullptr;
}
#endif

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    Count();
    const auto align = static_cast<std::size_t>(alignment);
    if (size == 0) size = 1;
    for (;;) {
        // posix_memalign refuses an alignment smaller than a pointer: with 8-byte pointers a
        // request for 4 is raised to 8, while 64 stays 64.
        if (void* block = AlignedBlock(size, align < sizeof(void*) ? sizeof(void*) : align)) return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

// Has to match AlignedBlock: what _aligned_malloc gave out goes to _aligned_free, what
// posix_memalign gave out to free.
void FreeAligned(void* block) noexcept {
#if defined(_WIN32)
    _aligned_free(block);
#else
    std::free(block);
#endif
}

// Both counters belong to the thread, so an object has to be destroyed on the thread that made it,
// or the wrong thread's number of running counts drops.
TAllocationCount::TAllocationCount() : start_(tAllocations) { ++tCountsRunning; }

TAllocationCount::~TAllocationCount() { --tCountsRunning; }

std::int64_t TAllocationCount::Allocations() const { return tAllocations - start_; }

// Should work throw, the destructor of count still ends the counting on the way out.
std::int64_t CountAllocationsIn(void (*work)(void* context), void* context) {
    const TAllocationCount count;
    work(context);
    return count.Allocations();
}

std::int64_t CountedAllocations() { return tAllocations; }

}  // namespace common

void* operator new(std::size_t size) { return common::Allocate(size); }
void* operator new[](std::size_t size) { return common::Allocate(size); }
// The catch takes what a new handler throws as well as bad_alloc, since nothing may leave a
// noexcept function.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return common::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return common::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return common::AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return common::AllocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return common::AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return common::AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
// The aligned forms must not share the plain std::free above: on Windows their blocks come from
// _aligned_malloc.
void operator delete(void* block, std::align_val_t) noexcept { common::FreeAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { common::FreeAligned(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { common::FreeAligned(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { common::FreeAligned(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { common::FreeAligned(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { common::FreeAligned(block); }
