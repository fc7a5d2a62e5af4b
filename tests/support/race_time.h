// The title's packed race time (RaceTime) as the tests read it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "support/title_constants.h"

namespace test_support {

// A packed race time's milliseconds: bit 31 the sign, bits 16-30 minutes,
// bits 10-15 seconds, bits 0-9 milliseconds.
constexpr int64_t RaceTimeMilliseconds(uint32_t packed) {
    const int64_t ms = ((packed >> 16) & 0x7FFFu) * 60000ll + ((packed >> 10) & 0x3Fu) * 1000ll + (packed & 0x3FFu);
    return (packed & 0x80000000u) != 0 ? -ms : ms;
}

// The time of a racer's race clock after `ticks` ticks: 30 ticks a second,
// whatever the title's tick-length word holds.
constexpr int64_t RaceClockMilliseconds(uint32_t ticks) { return ticks / 30 * 1000ll + ticks % 30 * 1000ll / 30; }

// The most the goal's crossing moves a finisher's race time back from its
// goal tick's: the correction K(0x82001BDC) x ((K(0x82000A30) - past / d) x
// K(0x826193A4)), in single precision in that order and truncated, is
// largest with nothing past the goal (past >= 0). Read from the world's
// words (`base`, the guest window): two ticks, 66 ms, on the plausible set;
// about 73 ms on the scrambled one.
inline int64_t CrossingReachMilliseconds(const uint8_t* base) {
    namespace tp = physics;
    const auto word = [base](uint32_t address) { return guest::load_be<float>(base, address); };
    const float reach = word(tp::course_words::kHeightTolerance) * (word(tp::kOneWord) * word(tp::clock_words::kTickLength));
    return static_cast<int64_t>(std::trunc(reach));
}

// A finisher's race time against its race clock's `ticks` at the race end:
// not after the goal tick's time, and moved back from it by no more than
// the crossing's reach.
inline ::testing::AssertionResult RaceTimeAtTheCrossing(const uint8_t* base, uint32_t ticks, int64_t race_time) {
    const int64_t goal = RaceClockMilliseconds(ticks), reach = CrossingReachMilliseconds(base);
    if (race_time <= goal && race_time >= goal - reach) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "race time " << race_time << " ms, goal tick " << ticks << " at " << goal
                                         << " ms, the crossing's reach " << reach << " ms";
}

}  // namespace test_support
