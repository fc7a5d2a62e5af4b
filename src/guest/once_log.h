// First-call lines, each logged once per process at info under "qel", never
// later when the level suppressed it then: a native function's "native
// running (game): <label>", and any other "<what><label>".
#pragma once

#include <atomic>
#include <cstdint>

#include "base/log.h"

namespace guest {

// The first call's work, kept out of line: inlined, its formatting would
// give every small native a stack frame and saved registers on each call.
[[gnu::noinline, gnu::cold]] inline void LogFirstCall(std::atomic<uint8_t>& once_flag, const char* what,
                                                      const char* label) {
    if (once_flag.exchange(1, std::memory_order_acq_rel) != 0) return;  // another thread won
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    base::WriteLogLine(base::LogLevel::kInfo, "qel", fmt::format("{}{}", what, label));
}

inline void LogOnceAs(std::atomic<uint8_t>& once_flag, const char* what, const char* label) {
    if (once_flag.load(std::memory_order_relaxed) != 0) [[likely]] return;
    LogFirstCall(once_flag, what, label);
}

inline void LogOnce(std::atomic<uint8_t>& once_flag, const char* label) {
    LogOnceAs(once_flag, "native running (game): ", label);
}

}  // namespace guest

// Inside a native function: QEL_LOG_ONCE("sub_820C0128 Vehicle::GetSpeedKmh");
// A small native that calls no other logging native puts it last, after its
// work: the first call's logging is then a jump, and the native needs no
// stack frame for it.
#define QEL_LOG_ONCE(label)                                  \
    do {                                                     \
        static constinit std::atomic<uint8_t> qel_once_{0};  \
        ::guest::LogOnce(qel_once_, label);                  \
    } while (0)
