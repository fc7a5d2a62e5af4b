// pow's supporting routines (_decomp, _get_exp, _set_exp and the integer
// test), defined here so that pow's steps take them inline; each writes its
// first-call line once whoever calls it.
#pragma once

#include <cstdint>

#include "c_runtime/math_numeric.h"
#include "guest/once_log.h"

namespace c_runtime {

// The integer test's answers.
inline constexpr int kNotInteger = 0;
inline constexpr int kOddInteger = 1;
inline constexpr int kEvenInteger = 2;

// pow's integer test (sub_825A8CE0): 0 not an integer, 1 odd, 2 even.
[[gnu::always_inline]] inline int IntType(double y) {
    QEL_LOG_ONCE("sub_825A8CE0 pow's integer test");
    if (IsDenormal(y)) return kNotInteger;
    // The conversion saturates, so every |y| >= 2^63 but -2^63 fails here.
    if (!(static_cast<double>(ConvertCurrentMode(y)) == y)) return kNotInteger;
    const double h = y * 0.5;
    return static_cast<double>(ConvertCurrentMode(h)) == h ? kEvenInteger : kOddInteger;
}

// double _decomp(double x, int* e) (sub_825AFF80): m in [0.5, 1) with x's sign, x = m 2^e.
[[gnu::always_inline]] inline double Decomp(double x, int* e) {
    QEL_LOG_ONCE("sub_825AFF80 _decomp");
    if (x == 0.0) {
        *e = 0;
        return x;
    }
    const int field = ExponentField(x);
    if (field != 0) {
        *e = field - 1022;
        return WithExponentField(x, 0x3FE);
    }
    // A denormal: shift until the leading one reaches the implicit bit.
    uint64_t fraction = Bits(x) & kFractionMask;
    int exponent = -1021;
    do {
        fraction <<= 1;
        exponent -= 1;
    } while ((fraction & (1ull << 52)) == 0);
    *e = exponent;
    return FromBits((Bits(x) & kSignBit) | (0x3FEull << 52) | (fraction & kFractionMask));
}

// int _get_exp(double) (sub_825AFEA8): the exponent of Decomp from the field alone.
[[gnu::always_inline]] inline int GetExp(double x) {
    QEL_LOG_ONCE("sub_825AFEA8 _get_exp");
    return ExponentField(x) - 1022;
}

// double _set_exp(double x, int e) (sub_825AFE80): x moved into [2^(e-1), 2^e).
[[gnu::always_inline]] inline double SetExp(double x, int e) {
    QEL_LOG_ONCE("sub_825AFE80 _set_exp");
    const uint32_t top = static_cast<uint32_t>(Bits(x) >> 48);
    const uint16_t new_top = static_cast<uint16_t>((top & 0x800F) | (16u * static_cast<uint32_t>(e) + 0x3FE0u));
    return FromBits((static_cast<uint64_t>(new_top) << 48) | (Bits(x) & 0x0000FFFFFFFFFFFFull));
}

}  // namespace c_runtime
