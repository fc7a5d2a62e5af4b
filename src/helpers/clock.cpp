/*
 * Answers the wall-clock time as a FILETIME and the tick count from the steady clock, so setting
 * the system time moves the first but not the second.
 */
#include "helpers/clock.h"

#include "guest/once_log.h"
#include "helpers/system_time.h"

namespace helpers {
namespace {

// The tick-count epoch: taken once when the program starts, before main.
const std::chrono::steady_clock::time_point kTickEpoch = std::chrono::steady_clock::now();

}  // namespace

uint64_t SystemTimeNow() {
    const auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count();
    // Both terms count 100 ns units; the remainder below one unit is dropped.
    return static_cast<uint64_t>(ns / 100) + kUnixEpochFileTime;
}

uint32_t TickCountAfter(std::chrono::steady_clock::duration since_start) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
    // Only the low 32 bits remain: 4,294,967,297 ms gives 1.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

uint32_t TickCount() {
    QEL_LOG_ONCE("sub_822956F0 GetTickCount");
    return TickCountAfter(std::chrono::steady_clock::now() - kTickEpoch);
}

}  // namespace helpers
