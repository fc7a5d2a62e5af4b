// The first call of a platform stand-in is logged once per process, at info
// under "qel": "platform stand-in running: <label>", so that a run shows
// which of the platform's routines it reached only through a stand-in.
#pragma once

#include <atomic>
#include <cstdint>

#include "guest/once_log.h"

// At the top of a stand-in: QEL_STAND_IN_CALLED("sub_822AD228 the device's first set-up step");
#define QEL_STAND_IN_CALLED(label)                                                    \
    do {                                                                              \
        static constinit std::atomic<uint8_t> qel_stand_in_once_{0};                  \
        ::guest::LogOnceAs(qel_stand_in_once_, "platform stand-in running: ", label); \
    } while (0)
