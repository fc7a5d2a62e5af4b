// The single-precision steps of the float render states, each one host
// instruction with its operands in a fixed order, so that of two NaN
// operands the first one's payload survives as in the translated code.
#pragma once

#include <bit>
#include <cstdint>

#include "guest/byte_order.h"
#include "vector_library/float_rules.h"

namespace graphics::device_state {

// A float word of guest memory (a title constant or a register).
inline float LoadFloat(const uint8_t* base, uint32_t address) {
    return std::bit_cast<float>(guest::load_be<uint32_t>(base, address));
}
inline float BitsAsFloat(uint32_t bits) { return std::bit_cast<float>(bits); }
inline uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

// a x b rounded once to single precision, a's NaN kept when both are NaNs.
using vector_library::MulF;

// An unsigned 32-bit integer as the nearest float.
inline float UnsignedToFloat(uint32_t value) {
    const int64_t wide = value;
    float out;
    asm("cvtsi2ssq %1, %0" : "=x"(out) : "r"(wide));
    return out;
}

// The processor's truncating float-to-word conversion: NaN and everything
// below -2^31 give 0x80000000, 2^31 and above 0x7FFFFFFF, the rest the value
// truncated toward zero.
inline uint32_t TruncateToWord(float value) {
    if (value != value) return 0x80000000u;
    if (value >= 2147483648.0f) return 0x7FFFFFFFu;
    if (value < -2147483648.0f) return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}

// A float comparison in which an unordered pair counts as different.
inline bool Differ(float a, float b) { return !(a == b); }

}  // namespace graphics::device_state
