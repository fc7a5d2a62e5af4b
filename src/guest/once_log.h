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

// The start of a native function's first-call line.
inline constexpr char kNativeRunning[] = "native running (game): ";

inline void LogOnceAs(std::atomic<uint8_t>& once_flag, const char* what, const char* label) {
    if (once_flag.load(std::memory_order_relaxed) != 0) [[likely]] return;
    LogFirstCall(once_flag, what, label);
}

inline void LogOnce(std::atomic<uint8_t>& once_flag, const char* label) {
    LogOnceAs(once_flag, kNativeRunning, label);
}

// A first-call line's flag with its label, for natives that share one
// label: a native that carries out another function's work inline logs
// that function's label through the same flag.
struct OnceLabel {
    std::atomic<uint8_t> flag;
    const char* label;
};

// The first call's line of a shared label, out of line with the label read
// there: the hot path reads the flag and nothing else.
[[gnu::noinline, gnu::cold]] inline void LogFirstRun(OnceLabel& once) {
    LogFirstCall(once.flag, kNativeRunning, once.label);
}

inline void LogRunning(OnceLabel& once) {
    if (once.flag.load(std::memory_order_relaxed) != 0) [[likely]] return;
    LogFirstRun(once);
}

}  // namespace guest

// At namespace scope in a header: QEL_ONCE_LABEL(kParamsInitLabel, "sub_820C9960 Params::Init")
#define QEL_ONCE_LABEL(name, text) inline constinit ::guest::OnceLabel name{{0}, text};

// Inside a native function: QEL_LOG_ONCE("sub_820C0128 Vehicle::GetSpeedKmh");
// A small native that calls no other logging native puts it last, after its
// work: the first call's logging is then a jump, and the native needs no
// stack frame for it.
#define QEL_LOG_ONCE(label)                                  \
    do {                                                     \
        static constinit std::atomic<uint8_t> qel_once_{0};  \
        ::guest::LogOnce(qel_once_, label);                  \
    } while (0)
