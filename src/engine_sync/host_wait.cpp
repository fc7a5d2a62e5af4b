/*
 * Supplies what the sliced waits run on, a deadline and a stop check between slices, and the abort
 * for a primitive that cannot be made.
 */
#include "engine_sync/host_wait.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "kivo/system/xthread.h"

namespace engine_sync {

void StopPointOfGuestThread() {
    auto* thread = kivo::system::XThread::GetCurrentThread();
    if (thread && thread->terminate_requested()) kivo::system::XThread::Exit(0);
}

std::optional<std::chrono::steady_clock::time_point> DeadlineOfMilliseconds(uint32_t milliseconds) {
    if (milliseconds == 0xFFFFFFFFu) return std::nullopt;
    // A time-out of 0 is due at once: WaitFor tests ready() once and returns without blocking.
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

void StartupError(std::string_view what) {
    const std::string line = "Start-up error: " + std::string(what);
    base::Log(base::LogLevel::kError, "{}", line);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine_sync
