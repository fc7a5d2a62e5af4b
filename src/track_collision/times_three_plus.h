// The small routine of the course's collision code that the collision file's
// callers share.
#pragma once

#include <cstdint>

namespace track_collision {

// sub_8228F090 TimesThreePlus(r3 a, r4 b) -> a * 3 + b modulo 2^32.
uint32_t TimesThreePlus(uint32_t a, uint32_t b);

}  // namespace track_collision
