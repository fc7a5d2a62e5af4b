// The title word the audio options' category levels read besides the one and
// the zero: the volume of one level step.
#pragma once

#include <cstdint>

namespace test_support::physics::sound_level_words {
inline constexpr uint32_t kLevelStep = 0x82008060u;
inline constexpr float kPlausibleStep = 1.0f / 15.0f;
inline constexpr float kScrambledStep = 0.0713f;  // 14 steps round in single precision
}  // namespace test_support::physics::sound_level_words
