// The guest's fused multiply-add instructions, fmadd, fmsub, fnmadd and fnmsub
// and their single forms, for native and translated code alike. A numeric
// result is libm's fma, which is exactly rounded; the single forms round the
// exact a * c + b once, to single (see SingleFusedMultiplyAdd: libm's double
// rounded again to single would be a second rounding); the two negated forms
// flip the sign after the rounding, as the processor negates. A NaN result is
// the processor's:
//  - the first NaN operand in the order frA, frB, frC (frB the addend),
//    quieted, with its sign as it stands: neither the negated forms nor
//    fmsub's subtraction of the addend change it;
//  - with no NaN operand (infinity times zero, infinity minus infinity) the
//    processor's default NaN, 0x7FF8000000000000, positive.
// A host -fma() would flip a NaN's sign, negating the addend before the fused
// step would flip a NaN addend, and libm picks NaN operands in its own order
// (guest::LibmFma) with the host's negative default NaN: that is the rule of
// the standard library's and the math library's routines, which keep it
// (ppc_ops::LibraryFmadd, vector_library::FmaF and their relatives).
//
// Every function takes the guest's operand order (frA, frC, frB): a * c + b.
// `Way` chooses how the fused step is taken (guest::ThroughInstruction only
// inside a function compiled for the instruction); the words are the same.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

#include "guest/invalid_operation.h"
#include "guest/libm_fma.h"

namespace guest {

namespace fused_steps_detail {

inline double Flipped(double x) { return std::bit_cast<double>(std::bit_cast<uint64_t>(x) ^ 0x8000000000000000ull); }
inline float Flipped(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) ^ 0x80000000u); }

// One rounding to single by one conversion instruction, which the compiler can
// neither drop nor merge with its neighbours.
inline float ToSingle(double x) {
    float single;
    asm("cvtsd2ss %1, %0" : "=x"(single) : "x"(x));
    return single;
}

// The NaN result of a fused step on frA, frB, frC, whose host result was a NaN.
[[gnu::cold]] inline double ProcessorNaN(double a, double b, double c) {
    constexpr uint64_t kMagnitude = 0x7FFFFFFFFFFFFFFFull, kInfinity = 0x7FF0000000000000ull;
    constexpr uint64_t kQuietBit = 0x0008000000000000ull;
    for (const double operand : {a, b, c}) {
        const uint64_t bits = std::bit_cast<uint64_t>(operand);
        if ((bits & kMagnitude) > kInfinity) return std::bit_cast<double>(bits | kQuietBit);
    }
    return std::bit_cast<double>(kProcessorDefaultNaN);
}

// Whether a finite fused result, a * c + b rounded to the nearest double, may
// round to another single than the exact value does. Every halfway point
// between two normal singles is a double whose 29 bits below the single's
// mantissa are 1000...0; the exact value and its nearest double lie on the
// same side of any halfway point the double is not, so only such a double can
// have been pulled onto a tie. Below the smallest normal single, 2^-126, the
// singles lose bits and their halfway points sit elsewhere: all of that range
// goes the long way. A zero, an infinity and a NaN never do (a nearest double
// of zero is an exact value too small for any single but a zero of its sign).
inline bool MayRoundTwiceToSingle(double fused) {
    constexpr uint64_t kMagnitude = 0x7FFFFFFFFFFFFFFFull, kInfinity = 0x7FF0000000000000ull;
    constexpr uint64_t kSmallestNormalSingle = 0x3810000000000000ull;  // 2^-126
    constexpr uint64_t kBelowSingle = 0x1FFFFFFFull, kSingleHalfway = 0x10000000ull;
    const uint64_t bits = std::bit_cast<uint64_t>(fused);
    const uint64_t magnitude = bits & kMagnitude;
    if (magnitude == 0 || magnitude >= kInfinity) return false;
    return magnitude < kSmallestNormalSingle || (bits & kBelowSingle) == kSingleHalfway;
}

// The host's MXCSR: the rounding field, toward zero when both bits are set,
// and the flag the rounding sets when a result is inexact.
inline constexpr uint32_t kMxcsrRoundingField = 0x6000u, kMxcsrTowardZero = 0x6000u;
inline constexpr uint32_t kMxcsrInexactFlag = 0x0020u;

// a * c + b, of finite operands, rounded to odd at double precision: the
// exact sum rounded toward zero, its lowest mantissa bit set when it was
// inexact. Rounded to odd at 53 bits and then to nearest (or in any mode) at
// 24 bits, a value rounds as the exact one would in one step: the odd bit
// stands for the lost part, which can no longer make or break a tie. The
// MXCSR is read, set to round toward zero with its inexact flag cleared, and
// written back word for word (rounding field, flags and flush bits as they
// were). The operands pass through the asm that sets the rounding and the
// result through the one that restores it, so the fused step can move to
// neither side of them; kept out of line, so no neighbour of the caller's
// can move in between.
template <class Way>
[[gnu::noinline, gnu::cold]] double FusedRoundedToOdd(double a, double c, double b) {
    uint32_t saved, toward_zero, after;
    asm volatile("stmxcsr %0" : "=m"(saved) : : "memory");
    toward_zero = ((saved & ~kMxcsrRoundingField) | kMxcsrTowardZero) & ~kMxcsrInexactFlag;
    asm volatile("ldmxcsr %3" : "+x"(a), "+x"(c), "+x"(b) : "m"(toward_zero) : "memory");
    double fused = Way::Fma(a, c, b);
    asm volatile("stmxcsr %1\n\tldmxcsr %2" : "+x"(fused), "=m"(after) : "m"(saved) : "memory");
    uint64_t bits = std::bit_cast<uint64_t>(fused);
    if (after & kMxcsrInexactFlag) bits |= 1;
    return std::bit_cast<double>(bits);
}

}  // namespace fused_steps_detail

// The last step of the negated forms: a number's sign flipped, a NaN as it
// stands.
template <class T>
inline T NegatedNumber(T x) {
    return x != x ? x : fused_steps_detail::Flipped(x);
}

// fmadd: a * c + b.
template <class Way = ThroughLibm>
[[gnu::always_inline]] inline double FusedMultiplyAdd(double a, double c, double b) {
    const double fused = Way::Fma(a, c, b);
    if (fused != fused) [[unlikely]]
        return fused_steps_detail::ProcessorNaN(a, b, c);
    return fused;
}

// fmsub: a * c - b.
template <class Way = ThroughLibm>
[[gnu::always_inline]] inline double FusedMultiplySub(double a, double c, double b) {
    const double fused = Way::Fma(a, c, fused_steps_detail::Flipped(b));
    if (fused != fused) [[unlikely]]
        return fused_steps_detail::ProcessorNaN(a, b, c);
    return fused;
}

// fnmadd: -(a * c + b).
template <class Way = ThroughLibm>
[[gnu::always_inline]] inline double NegatedFusedAdd(double a, double c, double b) {
    return NegatedNumber(FusedMultiplyAdd<Way>(a, c, b));
}

// fnmsub: -(a * c - b).
template <class Way = ThroughLibm>
[[gnu::always_inline]] inline double NegatedFusedSub(double a, double c, double b) {
    return NegatedNumber(FusedMultiplySub<Way>(a, c, b));
}

// fmadds's fused step, a * c + b, as a double whose one rounding to single
// (by the current rounding mode) is the exact value's: the nearest double,
// which rounds to single as the exact value does but where it may sit on a
// halfway point between two singles the exact value was not on; there the
// step is taken again, rounded to odd. A NaN is the processor's, as for fmadd.
template <class Way = ThroughLibm>
[[gnu::always_inline]] inline double SingleFusedMultiplyAdd(double a, double c, double b) {
    const double fused = FusedMultiplyAdd<Way>(a, c, b);
    if (fused_steps_detail::MayRoundTwiceToSingle(fused)) [[unlikely]]
        return fused_steps_detail::FusedRoundedToOdd<Way>(a, c, b);
    return fused;
}

// fmsubs's fused step, a * c - b, the same way.
template <class Way = ThroughLibm>
[[gnu::always_inline]] inline double SingleFusedMultiplySub(double a, double c, double b) {
    const double fused = FusedMultiplySub<Way>(a, c, b);
    if (fused_steps_detail::MayRoundTwiceToSingle(fused)) [[unlikely]]
        return fused_steps_detail::FusedRoundedToOdd<Way>(a, c, fused_steps_detail::Flipped(b));
    return fused;
}

// fmadds, fmsubs, fnmadds and fnmsubs on singles held as floats (native code;
// translated code holds them as doubles, ppc_ops::Fmadds and its relatives).
inline float Fmadds(float a, float c, float b) {
    return fused_steps_detail::ToSingle(SingleFusedMultiplyAdd(a, c, b));
}
inline float Fmsubs(float a, float c, float b) {
    return fused_steps_detail::ToSingle(SingleFusedMultiplySub(a, c, b));
}
inline float Fnmadds(float a, float c, float b) { return NegatedNumber(Fmadds(a, c, b)); }
inline float Fnmsubs(float a, float c, float b) { return NegatedNumber(Fmsubs(a, c, b)); }

}  // namespace guest
