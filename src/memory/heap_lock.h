// The native heap's one lock: a plain, non-recursive mutex for critical
// sections of a few hundred nanoseconds. A thread that finds it held spins
// briefly, since the holder is about to leave; only then does it sleep on the
// lock word (a futex), and a leaving holder wakes a sleeper only when there
// is one. Many threads allocating at once so hand the lock on without a
// round trip through the kernel each time.
#pragma once

#include <atomic>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace memory::detail {

class HeapLock {
public:
    void lock() {
        uint32_t seen = kFree;
        if (word_.compare_exchange_strong(seen, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) return;
        LockSlowly();
    }
    bool try_lock() {
        uint32_t seen = kFree;
        return word_.compare_exchange_strong(seen, kHeld, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void unlock() {
        if (word_.exchange(kFree, std::memory_order_release) == kHeldWithSleepers) word_.notify_one();
    }

private:
    static constexpr uint32_t kFree = 0, kHeld = 1, kHeldWithSleepers = 2;
    static constexpr int kSpins = 256;

    static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
    }

    void LockSlowly() {
        for (int spin = 0; spin < kSpins; ++spin) {
            Pause();
            uint32_t seen = word_.load(std::memory_order_relaxed);
            if (seen == kFree &&
                word_.compare_exchange_weak(seen, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
                return;
            }
        }
        // Sleep until it is free. Taken so, the lock is marked as having
        // sleepers, which may make one leave wake a thread needlessly: never
        // leave one asleep while the lock is free.
        while (word_.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree) {
            word_.wait(kHeldWithSleepers, std::memory_order_relaxed);
        }
    }

    std::atomic<uint32_t> word_{kFree};
};

}  // namespace memory::detail
