// The guest's negated fused multiply-subtract, -(a * c - b) in one rounding,
// for native and translated code alike. The guest negates a numeric result
// only: a NaN result (the first NaN operand in the order a, c, b, quieted,
// or the NaN of an invalid operation) keeps its sign. A host -fma() would
// flip it, and negating b before the fused step would flip a NaN b too.
#pragma once

#include <bit>
#include <cstdint>

#include "guest/libm_fma.h"

namespace guest {

inline double NegatedFusedSub(double a, double c, double b) {
    const double negated_b = std::bit_cast<double>(std::bit_cast<uint64_t>(b) ^ 0x8000000000000000ull);
    const double fused = LibmFma(a, c, negated_b);
    if (fused != fused) [[unlikely]]
        return libm_fma_detail::NaNResult(a, c, b, fused);
    return std::bit_cast<double>(std::bit_cast<uint64_t>(fused) ^ 0x8000000000000000ull);
}

}  // namespace guest
