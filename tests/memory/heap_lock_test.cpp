// The heap's lock alone: sections of many threads never overlap and each sees
// everything the sections before it wrote, also when a holder keeps the lock
// long enough for the waiters to give up spinning.
#include "memory/heap_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {
namespace QEL_TEST_UNIT {

using memory::detail::HeapLock;

// What the sections share: plain fields, changed only inside sections.
struct Shared {
    bool inside = false;
    uint64_t count = 0;
    int overlaps = 0;
};

TEST(HeapLockTest, SectionsOfEightThreadsNeverOverlapAndSeeEveryEarlierWrite) {
    constexpr int kThreads = 8;
    constexpr int kSections = 20000;
    HeapLock lock;
    Shared shared;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kSections; ++i) {
                lock.Run([&] {
                    if (shared.inside) ++shared.overlaps;
                    shared.inside = true;
                    // A read, a pause and a write: two sections at once would
                    // lose counts here.
                    const uint64_t seen = shared.count;
                    std::atomic_signal_fence(std::memory_order_seq_cst);
                    shared.count = seen + 1;
                    shared.inside = false;
                });
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(shared.overlaps, 0);
    EXPECT_EQ(shared.count, uint64_t{kThreads} * kSections);
}

TEST(HeapLockTest, WaitersGetInAfterAHolderThatKeepsTheLockLong) {
    constexpr int kWaiters = 4;
    HeapLock lock;
    Shared shared;
    std::atomic<bool> holding{false};
    std::thread holder([&] {
        lock.Run([&] {
            holding = true;
            // Long past the waiters' spinning: they are yielding by now.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            shared.count = 1000;
        });
    });
    while (!holding) std::this_thread::yield();
    std::vector<std::thread> waiters;
    std::vector<uint64_t> seen(kWaiters);
    for (int t = 0; t < kWaiters; ++t) {
        waiters.emplace_back([&, t] { lock.Run([&] { seen[static_cast<size_t>(t)] = ++shared.count; }); });
    }
    holder.join();
    for (auto& waiter : waiters) waiter.join();
    // Every waiter ran after the holder's write, one after another.
    EXPECT_EQ(shared.count, 1000u + kWaiters);
    for (uint64_t value : seen) {
        EXPECT_GT(value, 1000u);
        EXPECT_LE(value, 1000u + kWaiters);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
