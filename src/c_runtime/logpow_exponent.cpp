// pow's supporting routines (_decomp, _get_exp, _set_exp, the integer test)
// and ldexp, which is built on them.
#include <climits>

#include "c_runtime/logpow_functions.h"
#include "c_runtime/math_numeric.h"
#include "guest/once_log.h"

namespace c_runtime {

int IntType(double y) {
    QEL_LOG_ONCE("sub_825A8CE0 pow's integer test");
    if (IsDenormal(y)) return kNotInteger;
    // The conversion saturates, so every |y| >= 2^63 but -2^63 fails here.
    if (!(static_cast<double>(ConvertCurrentMode(y)) == y)) return kNotInteger;
    const double h = y * 0.5;
    return static_cast<double>(ConvertCurrentMode(h)) == h ? kEvenInteger : kOddInteger;
}

double Decomp(double x, int* e) {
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

int GetExp(double x) {
    QEL_LOG_ONCE("sub_825AFEA8 _get_exp");
    return ExponentField(x) - 1022;
}

double SetExp(double x, int e) {
    QEL_LOG_ONCE("sub_825AFE80 _set_exp");
    const uint32_t top = static_cast<uint32_t>(Bits(x) >> 48);
    const uint16_t new_top = static_cast<uint16_t>((top & 0x800F) | (16u * static_cast<uint32_t>(e) + 0x3FE0u));
    return FromBits((static_cast<uint64_t>(new_top) << 48) | (Bits(x) & 0x0000FFFFFFFFFFFFull));
}

bool Ldexp(double x, int n, double* out) {
    if (IsInfOrNaN(x)) {
        if (IsNaN(x)) return false;
        *out = x;
        return true;
    }
    if (x == 0.0) {
        *out = x;
        return true;
    }
    int e;
    const double m = Decomp(x, &e);
    if (n >= 0 ? e > INT_MAX - n : e < INT_MIN - n) return false;
    const int scaled = e + n;
    // Overflow, denormal and zero results are the title routine's to report.
    if (static_cast<uint32_t>(scaled) + 1021u > 2045u) return false;
    *out = SetExp(m, scaled);
    return true;
}

}  // namespace c_runtime
