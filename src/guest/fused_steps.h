// The guest's fused multiply-add instructions, fmadd, fmsub, fnmadd and fnmsub
// and their single forms, for native and translated code alike. A numeric
// result is libm's fma, which is exactly rounded, rounded to single for the
// single forms, with the sign flipped for the two negated forms (after the
// rounding, as the processor negates). A NaN result is the processor's:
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

#include "guest/libm_fma.h"

namespace guest {

// The NaN the processor makes when an operation has no NaN operand.
inline constexpr uint64_t kProcessorDefaultNaN = 0x7FF8000000000000ull;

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

// fmadds, fmsubs, fnmadds and fnmsubs on singles held as floats (native code;
// translated code holds them as doubles, ppc_ops::Fmadds and its relatives).
inline float Fmadds(float a, float c, float b) { return fused_steps_detail::ToSingle(FusedMultiplyAdd(a, c, b)); }
inline float Fmsubs(float a, float c, float b) { return fused_steps_detail::ToSingle(FusedMultiplySub(a, c, b)); }
inline float Fnmadds(float a, float c, float b) { return NegatedNumber(Fmadds(a, c, b)); }
inline float Fnmsubs(float a, float c, float b) { return NegatedNumber(Fmsubs(a, c, b)); }

}  // namespace guest
