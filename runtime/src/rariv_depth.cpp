#include "kivo/rariv_depth.h"

#include <bit>

namespace kivo::graphics::rariv {
namespace {

constexpr uint32_t kLargest32 = 0x3FFFFFF8u;    // 1.99999988: exponent 0, all 20 mantissa bits
constexpr uint32_t kSmallestNormal32 = 0x38800000u;  // 2^-14, the 24-bit format's exponent 1
constexpr uint32_t kExponentRebias = 112u << 23;     // 127 - 15

}  // namespace

uint32_t Float32To20e4(float f, bool round_to_nearest_even) {
    uint32_t bits = std::bit_cast<uint32_t>(f);
    if (f != f || static_cast<int32_t>(bits) <= 0) return 0;  // NaN, negatives, +0
    if (bits > kLargest32) bits = kLargest32;
    uint32_t scaled;  // 23 mantissa bits over the 24-bit format's exponent
    if (bits < kSmallestNormal32) {
        const uint32_t shift = 113u - (bits >> 23);
        scaled = shift < 24 ? (0x800000u | (bits & 0x7FFFFFu)) >> shift : 0;
    } else {
        scaled = bits - kExponentRebias;
    }
    if (round_to_nearest_even) scaled += 3 + ((scaled >> 3) & 1);
    return (scaled >> 3) & 0xFFFFFFu;
}

float Float20e4To32(uint32_t f24) {
    uint32_t mantissa = f24 & 0xFFFFFu;
    uint32_t exponent = (f24 >> 20) & 0xFu;
    if (exponent == 0) {
        if (mantissa == 0) return 0.0f;
        // Normalise the denormal: bring its leading one to bit 20.
        const uint32_t shift = static_cast<uint32_t>(std::countl_zero(mantissa)) - 11;
        exponent = 1 - shift;  // wraps below zero; the rebias below brings it back
        mantissa = (mantissa << shift) & 0xFFFFFu;
    }
    return std::bit_cast<float>(((exponent + 112u) << 23) | (mantissa << 3));
}

}  // namespace kivo::graphics::rariv
