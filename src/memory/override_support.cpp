/*
 * Limits the once-warnings to one log line per kind, with a bit per kind in one atomic word.
 */
#include "memory/override_support.h"

#include <atomic>

#include "base/log.h"

namespace memory {
namespace {

constinit std::atomic<uint32_t> g_warned{0};

}  // namespace

void LogOnce(Warning kind, uint32_t value, const char* what, uint32_t from) {
    const uint32_t bit = 1u << (static_cast<uint32_t>(kind) & 31);
    // fetch_or returns the old word, so of several racing threads one logs.
    if (g_warned.fetch_or(bit, std::memory_order_relaxed) & bit) return;
    base::Log(base::LogLevel::kWarning, "native heap: {} {:#x} from {:#x}, left to the game's own function", what,
              value, from);
}

void ResetOnceWarnings() { g_warned.store(0); }

}  // namespace memory
