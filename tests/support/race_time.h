// The title's packed race time (RaceTime) as the tests read it.
#pragma once

#include <cstdint>

namespace test_support {

// A packed race time's milliseconds: bit 31 the sign, bits 16-30 minutes,
// bits 10-15 seconds, bits 0-9 milliseconds.
constexpr int64_t RaceTimeMilliseconds(uint32_t packed) {
    const int64_t ms = ((packed >> 16) & 0x7FFFu) * 60000ll + ((packed >> 10) & 0x3Fu) * 1000ll + (packed & 0x3FFu);
    return (packed & 0x80000000u) != 0 ? -ms : ms;
}

}  // namespace test_support
