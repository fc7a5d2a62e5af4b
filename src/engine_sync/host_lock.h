// The recursive locks behind the title's critical sections, one per guest
// address of a critical section, working across real host threads.
//
// An uncontended enter or leave is one atomic operation on the lock's owner
// word; only a thread that finds the lock taken goes to the lock's own mutex
// and waits there (in slices, so that a guest thread asked to stop still
// ends). Finding the lock of an address takes no lock at all, so threads using
// different sections never wait on each other.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace engine_sync {

namespace detail {
// A word naming the calling host thread, never 0: the address of a byte of
// its own thread-local storage (as unique among live threads as a thread id,
// and read without a call).
inline constinit thread_local char thread_tag = 0;
inline uintptr_t ThisThread() { return reinterpret_cast<uintptr_t>(&thread_tag); }
}  // namespace detail

// A cache line of its own, so that threads on different locks do not share one.
class alignas(64) HostLock {
public:
    explicit HostLock(uint32_t section) : section_(section) {}
    HostLock(const HostLock&) = delete;
    HostLock& operator=(const HostLock&) = delete;

    // The guest address of the critical section this lock stands behind.
    uint32_t section() const { return section_; }

    // Answers the entry depth after entering (1 for the first entry).
    int Enter() {
        const uintptr_t me = detail::ThisThread();
        if (owner_.load(std::memory_order_relaxed) == me) return ++depth_;
        uintptr_t free = 0;
        if (!owner_.compare_exchange_strong(free, me, std::memory_order_acquire, std::memory_order_relaxed)) {
            EnterContended(me);
        }
        depth_ = 1;
        return 1;
    }

    // Answers the depth left, or -1 when the calling thread does not own the lock.
    int Leave() {
        if (owner_.load(std::memory_order_relaxed) != detail::ThisThread()) return -1;
        if (--depth_ > 0) return depth_;
        // Sequentially consistent with the waiters' count: either a thread about
        // to wait sees the lock free, or this leave sees it counted and wakes it.
        owner_.store(0, std::memory_order_seq_cst);
        if (waiters_.load(std::memory_order_seq_cst) != 0) WakeOneWaiter();
        return 0;
    }

    // Whether the calling thread holds the lock (only the owner can change that answer).
    bool HeldByCaller() const { return owner_.load(std::memory_order_relaxed) == detail::ThisThread(); }

private:
    void EnterContended(uintptr_t me);
    void WakeOneWaiter();

    const uint32_t section_;
    // The holding thread's word (detail::ThisThread), 0 when free. Only the
    // holder stores its own word or clears it, so the holder's relaxed read of
    // its own word is exact.
    std::atomic<uintptr_t> owner_{0};
    int depth_ = 0;  // entries by the holder; read and written by the holder only
    std::atomic<int> waiters_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
};

static_assert(std::atomic<uintptr_t>::is_always_lock_free);

namespace detail {
// The lookup of an address's lock past this thread's last one (host_lock.cpp).
HostLock& FindOrMakeLock(uint32_t section);
// The section this thread looked up last and its lock: enter and leave of one
// section mostly come in pairs on one thread.
struct LastLock {
    uint32_t section;
    HostLock* lock;
};
inline constinit thread_local LastLock last_lock{0, nullptr};
}  // namespace detail

// The lock of the critical section at a guest address, made on first use
// (a section the title never initialised through the engine still locks).
// A lock, once made, is the address's lock for the rest of the process and is
// never freed, which is what lets each thread remember its last one.
inline HostLock& LockOf(uint32_t section) {
    detail::LastLock& last = detail::last_lock;
    if (last.lock != nullptr && last.section == section) return *last.lock;
    HostLock& lock = detail::FindOrMakeLock(section);
    last = {section, &lock};
    return lock;
}

}  // namespace engine_sync
