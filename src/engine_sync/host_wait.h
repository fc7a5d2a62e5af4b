// How the primitives block a guest thread: in slices, so that a guest thread
// the kernel asked to stop still ends at its next wait, and the start-up error
// that ends the process when a primitive cannot be made.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>

namespace engine_sync {

// A guest thread asked to stop ends here; any other thread returns.
void StopPointOfGuestThread();

// Waits until ready() holds or the deadline (none: for ever) passes; answers
// ready(). The lock is held around every test of ready().
template <class Ready>
bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
             std::optional<std::chrono::steady_clock::time_point> deadline, Ready ready) {
    constexpr auto kSlice = std::chrono::milliseconds(50);
    while (!ready()) {
        auto until = std::chrono::steady_clock::now() + kSlice;
        if (deadline) {
            if (std::chrono::steady_clock::now() >= *deadline) return false;
            until = std::min(until, *deadline);
        }
        changed.wait_until(lock, until);
        if (!ready()) {
            lock.unlock();
            StopPointOfGuestThread();
            lock.lock();
        }
    }
    return true;
}

// The deadline of a time-out word in milliseconds; -1 is none.
std::optional<std::chrono::steady_clock::time_point> DeadlineOfMilliseconds(uint32_t milliseconds);

// Ends the process with the line "Start-up error: <what>" on the log and on
// the standard error: a primitive the title cannot run without is missing.
[[noreturn]] void StartupError(std::string_view what);

}  // namespace engine_sync
