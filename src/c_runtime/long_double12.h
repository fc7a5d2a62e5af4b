// The title's 12-byte extended floating-point format. The working form is 12
// big-endian bytes: sign and biased exponent (bias 0x3FFF; 0 is zero or too
// small to normalise, 0x7FFF infinity or NaN), a 64-bit mantissa with an
// explicit leading bit, and a 16-bit extension below it used for rounding.
#pragma once

#include <cstdint>

namespace c_runtime {

inline constexpr uint16_t kLd12SignBit = 0x8000;
inline constexpr uint16_t kLd12ExponentMask = 0x7FFF;
inline constexpr uint16_t kLd12MaxExponent = 0x7FFF;
inline constexpr uint32_t kLd12Size = 12;

// The host form, fields in the working form's order.
struct LongDouble12 {
    uint16_t exponent;  // bit 15 the sign, bits 0-14 the biased exponent
    uint32_t high;      // mantissa bits 63-32
    uint32_t low;       // mantissa bits 31-0
    uint16_t extension;

    uint16_t BiasedExponent() const { return exponent & kLd12ExponentMask; }
    bool Negative() const { return (exponent & kLd12SignBit) != 0; }
    uint64_t Mantissa() const { return (static_cast<uint64_t>(high) << 32) | low; }

    // The working form's 12 bytes at `bytes` (host memory, guest byte order).
    static LongDouble12 Load(const uint8_t* bytes);
    void Store(uint8_t* bytes) const;
};

// _ld12tod (sub_825B69B8): the double nearest the value under the title's
// rounding (an exact tie is truncated). `status` is 0 in range, 1 on overflow
// (also for every infinity or NaN in working form), 2 on underflow. Returns
// the double's 64 bits.
uint64_t Ld12ToDouble(const LongDouble12& value, uint16_t extension, int& status);

// The first step of the %f conversion (___dtold): a double's bits widened
// exactly into the working form, extension 0.
LongDouble12 DoubleToLongDouble12(uint64_t bits);

}  // namespace c_runtime
