// The float rules that make native math produce the translated code's words
// bit for bit. Every operation is one host instruction with its operands in a
// fixed order: when both operands are NaNs the first one's payload survives,
// in native and translated code alike, whatever the compiler would otherwise
// commute. FlushZone is the scoped flush-to-zero and denormals-are-zero mode
// of the vector unit's arithmetic.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include <emmintrin.h>
#include <xmmintrin.h>

#include "guest/invalid_operation.h"
#include "guest/libm_fma.h"
#include "ppc_float_ops.h"

namespace vector_library {

// A double rounded to float by one conversion instruction, which the
// compiler can neither drop nor merge with the operations around it.
inline float ToFloat(double x) {
    float single;
    asm("cvtsd2ss %1, %0" : "=x"(single) : "x"(x));
    return single;
}

// Single precision: one operation, rounded to nearest even; an invalid
// operation gives the processor's default NaN: the vector unit's lane
// operations themselves (ppc_ops::VAdd and its relatives).
inline float AddF(float a, float b) { return ppc_ops::VAdd(a, b); }
inline float SubF(float a, float b) { return ppc_ops::VSub(a, b); }
inline float MulF(float a, float b) { return ppc_ops::VMul(a, b); }
inline float DivF(float a, float b) { return ppc_ops::VDiv(a, b); }
// The product by the host's rule, for the quaternion normalisation, which is
// defined on the host's default NaN (ppc_ops::HostFmuls is the translated
// side).
inline float HostMulF(float a, float b) {
    asm("mulss %1, %0" : "+x"(a) : "x"(b));
    return a;
}

// fneg on a single: the sign bit flipped, NaNs and zeros included.
inline float NegF(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) ^ 0x80000000u); }

namespace float_rules_detail {

// The lanes of a four-lane result that are NaNs with no NaN operand get the
// processor's default NaN.
[[gnu::cold, gnu::noinline]] inline __m128 ProcessorLanes(__m128 result, __m128 a, __m128 b) {
    alignas(16) float r[4], x[4], y[4];
    _mm_store_ps(r, result);
    _mm_store_ps(x, a);
    _mm_store_ps(y, b);
    for (int k = 0; k < 4; ++k) r[k] = ::guest::ProcessorResult(r[k], x[k], y[k]);
    return _mm_load_ps(r);
}

[[gnu::always_inline]] inline __m128 LanesResult(__m128 result, __m128 a, __m128 b) {
    if (_mm_movemask_ps(_mm_cmpunord_ps(result, result)) != 0) [[unlikely]]
        return ProcessorLanes(result, a, b);
    return result;
}

}  // namespace float_rules_detail

// Four lanes at once, each lane exactly the scalar operation above on it: the
// same rounding, of two NaN operands the first one's payload surviving in
// every lane, and the processor's NaN for an invalid lane.
inline __m128 AddLanes(__m128 a, __m128 b) {
    __m128 sum = a;
    asm("addps %1, %0" : "+x"(sum) : "x"(b));
    return float_rules_detail::LanesResult(sum, a, b);
}
inline __m128 MulLanes(__m128 a, __m128 b) {
    __m128 product = a;
    asm("mulps %1, %0" : "+x"(product) : "x"(b));
    return float_rules_detail::LanesResult(product, a, b);
}
inline __m128 SubLanes(__m128 a, __m128 b) {
    __m128 difference = a;
    asm("subps %1, %0" : "+x"(difference) : "x"(b));
    return float_rules_detail::LanesResult(difference, a, b);
}
inline __m128 DivLanes(__m128 a, __m128 b) {
    __m128 quotient = a;
    asm("divps %1, %0" : "+x"(quotient) : "x"(b));
    return float_rules_detail::LanesResult(quotient, a, b);
}
// The square root of each lane; below zero (not -0) the processor's NaN.
inline __m128 SqrtLanes(__m128 a) {
    __m128 root = a;
    asm("sqrtps %0, %0" : "+x"(root));
    return float_rules_detail::LanesResult(root, a, a);
}

// A float lane and a double scalar: the operation in double precision, then
// one rounding to float: f32((double)x * s), the processor's NaN for an
// invalid operation.
inline float MulByScalar(float x, double s) {
    const double widened = static_cast<double>(x);
    double wide = widened;
    asm("mulsd %1, %0" : "+x"(wide) : "x"(s));
    return ToFloat(::guest::ProcessorResult(wide, widened, s));
}
// The same product with the double first, as an fmuls whose first operand
// is the double: f32(s * (double)x), s's NaN surviving when both are NaNs.
inline float ScalarTimes(double s, float x) {
    const double widened = static_cast<double>(x);
    double wide = s;
    asm("mulsd %1, %0" : "+x"(wide) : "x"(widened));
    return ToFloat(::guest::ProcessorResult(wide, s, widened));
}
inline float DivScalar(double numerator, double s) {
    double wide = numerator;
    asm("divsd %1, %0" : "+x"(wide) : "x"(s));
    return ToFloat(::guest::ProcessorResult(wide, numerator, s));
}

using ::guest::LibmFma;

// The math library's fused steps, as its routines are defined in both forms
// (ppc_ops::LibraryFmadds and its relatives are the translated side): libm's
// double-precision fma on the widened operands, then rounded to float. Of NaN
// operands the first of a, b, c survives, quieted (guest::LibmFma); an
// invalid operation gives the host's default NaN. A multiply-subtract negates
// its addend first and a negated step negates the rounded result, a NaN's
// sign included. Code outside the math library takes the processor's rules
// instead (guest::Fmadds and its relatives, guest/fused_steps.h).
//   FmaF = f32(a * b + c)     FmsF = f32(a * b - c)
//   FnmaF = -f32(a * b + c)   FnmsF = -f32(a * b - c)
// The By forms take the fused step `Way` (guest::ThroughLibm or, in a function
// built for the fused instruction, guest::ThroughInstruction): the same words
// either way.
template <class Way>
[[gnu::always_inline]] inline float FmaFBy(float a, float b, float c) {
    return ToFloat(Way::Fma(static_cast<double>(a), static_cast<double>(b), static_cast<double>(c)));
}
template <class Way>
[[gnu::always_inline]] inline float FmsFBy(float a, float b, float c) {
    double negated = -static_cast<double>(c);
    asm("" : "+x"(negated));  // the negated addend as a value of its own
    return ToFloat(Way::Fma(static_cast<double>(a), static_cast<double>(b), negated));
}
template <class Way>
[[gnu::always_inline]] inline float FnmaFBy(float a, float b, float c) {
    return NegF(FmaFBy<Way>(a, b, c));
}
template <class Way>
[[gnu::always_inline]] inline float FnmsFBy(float a, float b, float c) {
    return NegF(FmsFBy<Way>(a, b, c));
}
inline float FmaF(float a, float b, float c) { return FmaFBy<::guest::ThroughLibm>(a, b, c); }
inline float FmsF(float a, float b, float c) { return FmsFBy<::guest::ThroughLibm>(a, b, c); }
inline float FnmaF(float a, float b, float c) { return FnmaFBy<::guest::ThroughLibm>(a, b, c); }
inline float FnmsF(float a, float b, float c) { return FnmsFBy<::guest::ThroughLibm>(a, b, c); }

// Single-precision square root of a float; a NaN or a value below zero goes
// through libm's sqrtf, which returns NaN and may set errno.
inline float SqrtF(float x) {
    if (!(x >= 0.0f)) return ::sqrtf(x);
    asm("sqrtss %0, %0" : "+x"(x));
    return x;
}

// Keeps a value in a register across this point: the compiler may neither
// compute it later nor fold it earlier. Used at the edges of a FlushZone.
template <class T>
inline void Pin(T& value) {
    asm volatile("" : "+x"(value));
}

// Sets flush-to-zero and denormals-are-zero for its lifetime and restores the
// host control register as it found it. Operands are pinned after entry and
// results before exit, so that the arithmetic stays inside the zone.
class FlushZone {
public:
    static constexpr uint32_t kFlushBits = 0x8040u;
    // Loads the control register only when the mode has to change: matrix
    // code called from vector code finds both bits set already.
    FlushZone() : FlushZone(_mm_getcsr()) {}
    // With the control register's current value known to the caller, so that
    // it is not read (reading it costs more than a short run of arithmetic).
    explicit FlushZone(uint32_t current) : saved_(current) {
        if ((saved_ & kFlushBits) != kFlushBits) _mm_setcsr(saved_ | kFlushBits);
    }
    ~FlushZone() {
        if ((saved_ & kFlushBits) != kFlushBits) _mm_setcsr(saved_);
    }
    FlushZone(const FlushZone&) = delete;
    FlushZone& operator=(const FlushZone&) = delete;

private:
    uint32_t saved_;
};

}  // namespace vector_library
