// A clock for frame pacing that moves only when a test or a sleep moves it:
// every sleep is noted and advances the clock by its length, so no test
// sleeps. Installed for the life of the object.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "frame_pacing/pacing_clock.h"

namespace frame_pacing_test {

class FakeClock {
public:
    explicit FakeClock(int64_t start = 1'000'000'000'000) {
        now_.store(start);
        {
            std::lock_guard lock(mutex_);
            sleeps_.clear();
        }
        frame_pacing::SetPacingClock(&Now, &Sleep, &Cpu);
    }
    ~FakeClock() { frame_pacing::SetPacingClock(nullptr, nullptr, nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    static int64_t Now() { return now_.load(); }
    static void Set(int64_t now) { now_.store(now); }
    static void Advance(int64_t by) { now_.fetch_add(by); }
    // The sleeps since the last call, in nanoseconds, emptied by it.
    static std::vector<int64_t> TakeSleeps() {
        std::lock_guard lock(mutex_);
        return std::exchange(sleeps_, {});
    }

private:
    static void Sleep(int64_t nanoseconds) {
        {
            std::lock_guard lock(mutex_);
            sleeps_.push_back(nanoseconds);
        }
        now_.fetch_add(nanoseconds);
    }
    static int64_t Cpu() { return now_.load() / 2; }

    static inline std::atomic<int64_t> now_{0};
    static inline std::mutex mutex_;
    static inline std::vector<int64_t> sleeps_;
};

}  // namespace frame_pacing_test
