// The first call of a platform stand-in is logged once per process, at info
// under "qel": "platform stand-in running: <label>", so that a run shows
// which of the platform's routines it reached only through a stand-in.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/log.h"

namespace platform_stand_in {

inline void LogFirstCall(std::atomic<uint8_t>& once_flag, const char* label) {
    if (once_flag.load(std::memory_order_relaxed) != 0) return;
    if (once_flag.exchange(1, std::memory_order_acq_rel) != 0) return;
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    base::WriteLogLine(base::LogLevel::kInfo, "qel", fmt::format("platform stand-in running: {}", label));
}

}  // namespace platform_stand_in

// At the top of a stand-in: QEL_STAND_IN_CALLED("sub_822AD228 the device's first set-up step");
#define QEL_STAND_IN_CALLED(label)                                    \
    do {                                                              \
        static constinit std::atomic<uint8_t> qel_stand_in_once_{0};  \
        ::platform_stand_in::LogFirstCall(qel_stand_in_once_, label); \
    } while (0)
