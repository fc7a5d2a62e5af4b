// The title's random numbers as host models meet them, on a guest image's
// state word: rand (state x 1103515245 + 12345, bits 16 to 30 answered) and
// RandomRange (one rand as a single, then single(hi - lo), single(that x r)
// and one fused multiply-add with the title's scale and lo).
#pragma once

#include <cstdint>

#include "records/overlay_sprites.h"
#include "support/guest_image.h"
#include "vector_library/float_rules.h"

namespace test_support::title_random {

inline uint32_t Rand(const GuestImage& image) {
    const uint32_t state = image.Read<uint32_t>(overlay_sprites::random::kState) * 1103515245u + 12345u;
    image.Write<uint32_t>(overlay_sprites::random::kState, state);
    return (state >> 16) & 0x7FFFu;
}

inline float RandomRange(const GuestImage& image, float lo, float hi) {
    const float r = static_cast<float>(static_cast<int32_t>(Rand(image)));
    const float d = hi - lo;
    const float m = d * r;
    return vector_library::FmaF(m, image.Read<float>(overlay_sprites::random::kScale), lo);
}

}  // namespace test_support::title_random
