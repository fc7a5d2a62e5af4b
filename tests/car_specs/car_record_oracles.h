// Host forms of the guest steps that the car record suites (the reset and
// model set-up, the preset, the curve pair) work out by hand: the title's
// rand step and its state word, one fused multiply-add rounded to single,
// and fctiwz's truncation to a signed word.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "records/save_progress_days.h"

namespace car_record_test {

// The title's random generator state, advanced once by each draw.
using save_progress::days::kRandState;

// The state after `draws` draws from `state`: each draw makes it
// state x 1103515245 + 12345.
constexpr uint32_t RandStateAfter(uint32_t state, unsigned draws) {
    for (unsigned k = 0; k < draws; ++k)
        state = state * save_progress::days::kRandMultiplier + save_progress::days::kRandIncrement;
    return state;
}

// fmadds: a x b + c with one rounding, then the rounding to single.
inline float Fused(float a, float b, float c) {
    return static_cast<float>(std::fma(static_cast<double>(a), static_cast<double>(b), static_cast<double>(c)));
}

// fctiwz into a signed word: toward zero, a NaN and anything at or below
// -2^31 the lowest word, 2^31 and above the highest.
inline int32_t ToInt(float x) {
    if (std::isnan(x) || x <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    if (x >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(x);
}

}  // namespace car_record_test
