// The guest vector unit's normalisation of a 16-byte vector, which the ground
// height and the wall query use natively.
#pragma once

#include <cstdint>

namespace track_collision {

// source and destination are taken down to a multiple of 16. With
// flush-to-zero and denormals-are-zero for these steps only: d = z*z + (y*y +
// x*x); a zero d writes four zeros; otherwise s = 1 / sqrt(d), refined once to
// s' = -((s*s)*(d*0.5) - 0.5)*s + s, and the four lanes (w included) are
// written times s'. Source and destination may be the same vector.
void NormalizeVector(uint8_t* base, uint32_t source, uint32_t destination);

}  // namespace track_collision
