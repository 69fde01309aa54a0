/*
 * Pins what the allocation counter counts: the different forms of operator new, only on the thread
 * that holds a count, and only while one is alive. Blocks are stored in a volatile pointer where
 * the compiler might otherwise remove the allocation and upset the exact numbers.
 */
#include "common/allocation_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// An optimising build may drop a new whose block is never used; a block
// handed to this is used.
void* volatile escaped = nullptr;

// Every form of operator new counts once per call.
TEST(AllocationCount, CountsEachFormOfNew) {
    // An alignment of 64 is above what plain new usually promises, so making a Wide goes through
    // the aligned operator new.
    struct alignas(64) Wide {
        char bytes[64];
    };
    const common::TAllocationCount count;
    auto one = std::make_unique<int>(1);
    auto many = std::make_unique<int[]>(8);
    auto wide = std::make_unique<Wide>();
    std::unique_ptr<int> quiet(new (std::nothrow) int(2));
    std::vector<int> grown;
    grown.reserve(100);
    for (void* block : {static_cast<void*>(one.get()), static_cast<void*>(many.get()), static_cast<void*>(wide.get()),
                        static_cast<void*>(quiet.get()), static_cast<void*>(grown.data())})
        escaped = block;
    // One each for the int, the array, the aligned struct, the nothrow int and the vector's
    // buffer.
    EXPECT_EQ(count.Allocations(), 5);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);
}

TEST(AllocationCount, SeesNothingOutsideACountNorOnOtherThreads) {
    const std::int64_t before = common::CountedAllocations();
    auto outside = std::make_unique<std::string>(100, 'x');
    EXPECT_EQ(common::CountedAllocations(), before);

    const common::TAllocationCount count;
    std::thread other([] { auto elsewhere = std::make_unique<std::vector<int>>(1000); });
    // Read after the thread is constructed, because its start-up block is allocated here, and
    // before the join, so that only the other thread's work could change the number.
    const std::int64_t beforeJoin = count.Allocations();  // the thread's own start-up block is ours
    other.join();
    EXPECT_EQ(count.Allocations(), beforeJoin);
}

TEST(AllocationCount, NestedCountsEachSeeTheirOwnStretch) {
    const common::TAllocationCount outer;
    auto first = std::make_unique<int>(1);
    escaped = first.get();
    std::int64_t inner = common::AllocationsIn([] {
        auto second = std::make_unique<int>(2);
        escaped = second.get();
    });
    EXPECT_EQ(inner, 1);
    // The outer count takes in the inner stretch as well: `first` and `second` make two.
    EXPECT_EQ(outer.Allocations(), 2);
    EXPECT_EQ(common::AllocationsIn([] {
                  int onStack[16] = {};
                  (void)onStack;
              }),
              0);
}

}  // namespace
