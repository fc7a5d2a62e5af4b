// The recursive locks behind the title's critical sections, one per guest
// address of a critical section, working across real host threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace engine_sync {

class HostLock {
public:
    // Answers the entry depth after entering (1 for the first entry).
    int Enter();
    // Answers the depth left, or -1 when the calling thread does not own the lock.
    int Leave();
    // Whether the calling thread holds the lock (only the owner can change that answer).
    bool HeldByCaller();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread::id owner_{};
    int depth_ = 0;
};

// The lock of the critical section at a guest address, made on first use
// (a section the title never initialised through the engine still locks).
HostLock& LockOf(uint32_t section);

}  // namespace engine_sync
