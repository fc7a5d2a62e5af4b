// A ring index's remainder by a count read from guest memory, as the guest's
// division leaves it (divw or divwu rQ,rV,rC; mullw rQ,rQ,rC; subf rD,rQ,rV),
// shared by the translated particle lists and their natives.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"

namespace ring_remainders {

// qel-fix: a count of 0 gives the guest's quotient 0 and so the value
// itself, where a host remainder by zero would stop the process.
inline uint32_t SignedRemainder(uint64_t value, uint64_t count) {
    const uint64_t q = ppc_ops::Divw(value, count);                           // divw r10,r11,r9
    return ppc_ops::U32(value - ppc_ops::Mullw(q, count));                    // mullw r10,r10,r9; subf r11,r10,r11
}
inline uint32_t UnsignedRemainder(uint64_t value, uint64_t count) {
    const uint32_t divisor = ppc_ops::U32(count);
    const uint32_t q = divisor == 0 ? 0u : ppc_ops::U32(value) / divisor;     // divwu r10,r11,r9
    return ppc_ops::U32(value - ppc_ops::Mullw(q, count));                    // mullw r10,r10,r9; subf r11,r10,r11
}

}  // namespace ring_remainders
