// The native heap's one lock: a spin lock for sections of well under a
// microsecond that hold only the heap's bookkeeping (HeapLock::Run).
//
// Taking it is one compare-and-swap, leaving it one plain store. A thread
// that finds it held waits without writing to it, and backs off
// exponentially between tries, so that waiting threads do not keep taking
// the lock's cache line from the holder, and the holder is not held up by a
// hand-over to a particular thread that may not be running: on a busy machine
// whichever thread is running takes the lock next. A thread that has waited
// long (the holder was descheduled) yields its core between tries, which may
// be what lets the holder run. Nobody sleeps, so leaving never has to wake
// anyone.
//
// Sections run one at a time: the heap sees one sequence of calls, and a
// thread alone sees its calls in its own order. A section must not call the
// heap itself.
#pragma once

#include <sys/single_threaded.h>

#include <atomic>
#include <cstdint>

namespace memory::detail {

class HeapLock {
public:
    HeapLock() = default;
    HeapLock(const HeapLock&) = delete;
    HeapLock& operator=(const HeapLock&) = delete;

    // Runs section() with the heap to itself.
    template <class Section>
    void Run(Section&& section) {
        // While the process has one thread, nobody else can take the lock:
        // the section runs without the atomic exchange (and the thread that
        // starts a second one is not inside a section when it does).
        if (__libc_single_threaded) {
            section();
            return;
        }
        if (!TryTake()) TakeWaiting();
        section();
        held_.store(0, std::memory_order_release);
    }

private:
    bool TryTake() {
        uint32_t free = 0;
        return held_.load(std::memory_order_relaxed) == 0 &&
               held_.compare_exchange_strong(free, 1, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void TakeWaiting();

    alignas(64) std::atomic<uint32_t> held_{0};
};

}  // namespace memory::detail
