// A latch that lets one event through after each reset: the refusal lines of
// the race records are written for the first refusal after a list is reset,
// so that a damaged save gives one line per race and not one per call.
#pragma once

#include <atomic>

struct OnceSinceReset {
    // True for the first call after construction or the last Rearm().
    bool First() { return !taken_.exchange(true, std::memory_order_relaxed); }
    // Lets the next First() through again.
    void Rearm() { taken_.store(false, std::memory_order_relaxed); }

private:
    std::atomic<bool> taken_{false};
};
