// Special values shared by the tests that compare a translated form with its
// native form: each differential suite loops over them. Floats are given as
// their bit patterns so that NaN payloads and signed zeros survive exactly.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <string_view>

namespace test_support {

struct EdgeFloat {
    std::string_view name;  // reads as part of a test case name
    uint32_t bits;
    float value() const { return std::bit_cast<float>(bits); }
};

inline constexpr EdgeFloat kEdgeFloats[] = {
    {"PlusZero", 0x00000000u},               // +0
    {"MinusZero", 0x80000000u},              // -0: signs of zero sums and products
    {"SmallestDenormal", 0x00000001u},       // 2^-149: flushed by vector code, kept by scalar code
    {"MinusLargestDenormal", 0x807FFFFFu},   // just below -FLT_MIN in magnitude
    {"SmallestNormal", 0x00800000u},         // FLT_MIN: products of it underflow to denormals
    {"One", 0x3F800000u},                    // 1
    {"JustAboveOne", 0x3F800001u},           // 1 + 2^-23: rounding of sums near 1
    {"MinusThree", 0xC0400000u},             // -3
    {"OneTenth", 0x3DCCCCCDu},               // 0.1, inexact in binary
    {"Large", 0x5F000000u},                  // 2^63: squares overflow single precision
    {"LargestFinite", 0x7F7FFFFFu},          // FLT_MAX
    {"PlusInfinity", 0x7F800000u},           // +inf
    {"MinusInfinity", 0xFF800000u},          // -inf: inf - inf and 0 * inf give NaN
    {"QuietNaNWithPayload", 0x7FC12345u},    // quiet NaN whose payload must survive
    {"MinusQuietNaN", 0xFFC00001u},          // negative quiet NaN
    {"SignallingNaN", 0x7F800001u},          // signalling NaN: quieted by arithmetic, kept by moves
};

struct EdgeDouble {
    std::string_view name;
    uint64_t bits;
    double value() const { return std::bit_cast<double>(bits); }
};

// Scalar arguments arrive in the guest's double registers: values a float
// cannot hold matter as much as the float edges.
inline constexpr EdgeDouble kEdgeDoubles[] = {
    {"PlusZero", 0x0000000000000000ull},          // +0
    {"MinusZero", 0x8000000000000000ull},         // -0
    {"One", 0x3FF0000000000000ull},               // 1
    {"Half", 0x3FE0000000000000ull},              // 0.5
    {"BetweenTwoFloats", 0x3FF0000010000000ull},  // 1 + 2^-25: not a float; rounding it first would change results
    {"MinusTwoPointFive", 0xC004000000000000ull}, // -2.5
    {"DoubleDenormal", 0x0000000000000001ull},    // smallest double denormal: far below every float
    {"BeyondFloatRange", 0x47F0000000000000ull},  // 2^128: overflows to infinity when rounded to float
    {"PlusInfinity", 0x7FF0000000000000ull},      // +inf
    {"MinusInfinity", 0xFFF0000000000000ull},     // -inf
    {"QuietNaNWithPayload", 0x7FF8000012345678ull},  // quiet NaN with a payload in its low bits
    {"MinusQuietNaN", 0xFFF8000000000000ull},     // negative default NaN
};

// Integer limits for address and integer registers.
inline constexpr uint64_t kEdgeIntegers[] = {
    0x0000000000000000ull,  // zero
    0x0000000000000001ull,  // one
    0x000000007FFFFFFFull,  // largest positive 32-bit value
    0x0000000080000000ull,  // sign bit of the low word alone
    0x00000000FFFFFFFFull,  // all ones in the low word
    0xFFFFFFFF00000000ull,  // upper half only: a 32-bit reader sees zero
    0xFFFFFFFFFFFFFFFFull,  // all ones
};

// Offsets of a slot within a 16-byte block: the vector unit rounds addresses
// down to 16, scalar code uses them as they are.
inline constexpr uint32_t kAlignmentEdges[] = {
    0,   // aligned
    4,   // one word in
    8,   // half way: an aligned store lands 8 bytes early
    12,  // last word of the block: a 16-byte slot straddles two blocks
};

// A guest address whose 64-byte record crosses a 64 KiB boundary.
inline constexpr uint32_t kAcross64KiB = 0x4000FFE0u;

}  // namespace test_support
