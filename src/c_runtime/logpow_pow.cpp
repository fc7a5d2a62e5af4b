// pow: the special arguments, then X^y for |X| = g 2^m either by repeated
// squaring (small integer powers of integers) or through log2 in sixteenths:
// y log2 X = (iw + W2) / 16 and 2^W2 by a polynomial, scaled by _set_exp.
// Written once over the fused step and built twice: with the processor's
// fused instruction where it has one, and with libm's fma call elsewhere.
#include <smmintrin.h>

#include <cmath>
#include <limits>

#include "c_runtime/logpow_functions.h"
#include "c_runtime/logpow_log_kernel.h"
#include "c_runtime/math_numeric.h"
#include "guest/libm_fma.h"
#include "ppc_double_ops.h"

namespace c_runtime {

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kLargeExponent = 0x1.5af1d78b58c40p+66;  // 1.0e20
constexpr double kIntegerPowerLimit = 0x1p+7;             // 128.0
constexpr double kLog2E = 0x1.71547652b82fep+0;
constexpr double kLog2EMinus1 = 0x1.c551d94ae0bf8p-2;  // K
constexpr double kD4 = 0x1.c78fddb4afc28p-12;
constexpr double kD3 = 0x1.249242e278dacp-9;
constexpr double kD2 = 0x1.99999999e080ep-7;
constexpr double kD1 = 0x1.555555555554dp-4;
constexpr double kOverflowBound = 0x1.4000000000000p+15;    // 40960.0
constexpr double kUnderflowBound = -0x1.3fc0000000000p+15;  // -40928.0
constexpr double kQ7 = 0x1.f4edde392cc80p-17;
constexpr double kQ6 = 0x1.42f7ae0384c74p-13;
constexpr double kQ5 = 0x1.5d87e18d7cd9fp-10;
constexpr double kQ4 = 0x1.3b2ab6e131d98p-7;
constexpr double kQ3 = 0x1.c6b08d703026dp-5;
constexpr double kQ2 = 0x1.ebfbdff82c4cep-3;
constexpr double kQ1 = 0x1.62e42fefa39efp-1;

// A1[k]: the double nearest 2^(-(k-1)/16); entry 0 is never read.
constexpr double kA1[18] = {
    0.0,
    0x1.0000000000000p+0,
    0x1.ea4afa2a490dap-1,
    0x1.d5818dcfba487p-1,
    0x1.c199bdd85529cp-1,
    0x1.ae89f995ad3adp-1,
    0x1.9c49182a3f090p-1,
    0x1.8ace5422aa0dbp-1,
    0x1.7a11473eb0187p-1,
    0x1.6a09e667f3bcdp-1,
    0x1.5ab07dd485429p-1,
    0x1.4bfdad5362a27p-1,
    0x1.3dea64c123422p-1,
    0x1.306fe0a31b715p-1,
    0x1.2387a6e756238p-1,
    0x1.172b83c7d517bp-1,
    0x1.0b5586cf9890fp-1,
    0x1.0000000000000p-1,
};

// A2[k]: the rounding error of A1[2k] against 2^(-(2k-1)/16); entry 0 is never read.
constexpr double kA2[9] = {
    0.0,
    -0x1.ea00000000000p-55,
    0x1.1100000000000p-56,
    0x1.c600000000000p-57,
    -0x1.4100000000000p-56,
    0x1.6300000000000p-55,
    0x1.ae00000000000p-56,
    0x1.9b00000000000p-55,
    0x1.8a80000000000p-55,
};

// v rounded to sixteenths in the current mode.
double Reduce(double v) { return ConvertCurrentModeToDouble(16.0 * v) * 0.0625; }

// The special arguments: zeros, infinities and NaNs. True with the result set.
bool SpecialCase(double x, double y, double* out) {
    if (y == 0.0) {
        *out = 1.0;
        return true;
    }
    if (x == 0.0) {
        const int t = IntType(y);
        if (y < 0.0) {
            *out = t == kOddInteger ? FromBits(Bits(kInfinity) | (Bits(x) & kSignBit)) : kInfinity;
            return true;
        }
        if (y > 0.0) {
            *out = t == kOddInteger ? x : 0.0;
            return true;
        }
        // a NaN y goes on
    }
    if (!IsInfOrNaN(x) && !IsInfOrNaN(y)) return false;
    if (IsNaN(x) || IsNaN(y)) {
        *out = ppc_ops::HostFadd(x, y);  // x's NaN when x is one, else y's, quieted
        return true;
    }
    const double ax = Abs(x);
    if (y == -kInfinity) {
        *out = ax > 1.0 ? 0.0 : ax < 1.0 ? kInfinity : DefaultNaN();
        return true;
    }
    if (y == kInfinity) {
        *out = ax > 1.0 ? kInfinity : ax < 1.0 ? 0.0 : 1.0;
        return true;
    }
    if (x == -kInfinity) {
        const bool odd = IntType(y) == kOddInteger;
        *out = y > 0.0 ? (odd ? -kInfinity : kInfinity) : (odd ? -0.0 : 0.0);
        return true;
    }
    *out = y > 0.0 ? kInfinity : 0.0;  // x = +infinity
    return true;
}

// g^n by repeated squaring, n > 0.
double IntegerPower(double g, int n) {
    double p = 1.0;
    for (;;) {
        if (n & 1) p = p * g;
        g = g * g;
        const bool last = n <= 1;
        n >>= 1;
        if (last) return p;
    }
}

// A power before its scaling: `value` moved to exponent `e`, unless `final`
// says that `value` is already the result (an overflow or underflow).
struct Power {
    double value;
    int e;
    bool final;
    int shift;  // e - GetExp(value): SetExp(value, e) is value 2^shift when both are normal
};

// 2^(y log2 X) with X = g 2^m.
template <class F>
[[gnu::always_inline]] inline Power PowerThroughLog2(double X, double y, double g, int m, double s) {
    // The title's search (p = 1; 9 when g <= A1[9]; then + 4 when g <=
    // A1[p + 4]; then + 2 when g <= A1[p + 2]) is a binary search over the
    // falling A1[3], A1[5] ... A1[15], so p is 1 plus twice the number of
    // those that g does not exceed: seven comparisons side by side instead of
    // three table reads in a row, each waiting for the one before.
    const int below = static_cast<int>(g <= kA1[3]) + static_cast<int>(g <= kA1[5]) +
                      static_cast<int>(g <= kA1[7]) + static_cast<int>(g <= kA1[9]) +
                      static_cast<int>(g <= kA1[11]) + static_cast<int>(g <= kA1[13]) +
                      static_cast<int>(g <= kA1[15]);
    const int p = 1 + 2 * below;
    const int c = 16 * m - p;
    double u1, u2;
    if (c == -1 || c == 1) {
        u1 = log_kernel::LogOf<F>(X) * kLog2E;
        u2 = 0.0;
    } else {
        const double a = kA1[p + 1];
        double z = ((g - a) - kA2[(p + 1) / 2]) / (a + g);
        u1 = static_cast<double>(c) * 0.0625;
        z = z * 2.0;
        const double v = z * z;
        double r = F::Fma(v, kD4, kD3);
        r = F::Fma(r, v, kD2);
        r = F::Fma(r, v, kD1);
        r = (r * v) * z;
        u2 = F::Fma(r, kLog2E, kLog2EMinus1 * z) + z;
    }
    const double y1 = Reduce(y);
    const double w = F::Fma(y - y1, u1, u2 * y);
    double w1 = Reduce(w);
    double w2 = w - w1;
    double big_w = F::Fma(y1, u1, w1);
    w1 = Reduce(big_w);
    w2 = (big_w - w1) + w2;
    big_w = Reduce(w2);
    const double iw_double = (w1 + big_w) * 16.0;
    w2 = w2 - big_w;
    if (iw_double > kOverflowBound) return {s * kInfinity, 0, true, 0};
    if (iw_double < kUnderflowBound) return {s * 0.0, 0, true, 0};
    // Integral here. A positive remainder moves up a sixteenth, taken as a
    // selection rather than a branch: its sign is as often one as the other.
    const __m128d remainder = _mm_set_sd(w2);
    const __m128d up = _mm_cmpgt_sd(remainder, _mm_setzero_pd());  // all ones when w2 > 0
    const int iw = static_cast<int>(iw_double) + (_mm_movemask_pd(up) & 1);
    w2 = _mm_cvtsd_f64(_mm_blendv_pd(remainder, _mm_sub_sd(remainder, _mm_set_sd(0.0625)), up));
    double z = F::Fma(w2, kQ7, kQ6);
    z = F::Fma(z, w2, kQ5);
    z = F::Fma(z, w2, kQ4);
    z = F::Fma(z, w2, kQ3);
    z = F::Fma(z, w2, kQ2);
    z = F::Fma(z, w2, kQ1);
    z = F::Fma(z, w2, 1.0);
    const int mp = iw / 16 + (iw >= 0 ? 1 : 0);
    const int pp = 16 * mp - iw;
    z = z * kA1[pp + 1];
    return {z, GetExp(z) + mp, false, mp};
}

template <class F>
[[gnu::always_inline]] inline double PowOf(double x, double y) {
    // Zeros, infinities and NaNs are rare: finite non-zero arguments skip the
    // special cases' tests.
    double special;
    if ((x == 0.0 || y == 0.0 || IsInfOrNaN(x) || IsInfOrNaN(y)) && SpecialCase(x, y, &special)) return special;

    double s = 1.0;
    double X = x;
    if (x < 0.0) {
        const int t = IntType(y);
        if (t == kNotInteger) return DefaultNaN();
        if (t == kOddInteger) s = -1.0;
        X = -x;
    }
    if (Abs(y) > kLargeExponent) {
        if (y < 0.0) X = 1.0 / X;
        if (X > 1.0) return s * kInfinity;
        if (X < 1.0) return s * 0.0;
        return s;
    }
    int m;
    const double g = Decomp(X, &m);
    Power power;
    if (y <= kIntegerPowerLimit && IntType(X) != kNotInteger && IntType(y) != kNotInteger && y > 0.0) {
        const int n = static_cast<int>(y);
        const double product = IntegerPower(g, n);
        // m n as the guest's 32-bit product.
        const int shift = static_cast<int>(static_cast<uint32_t>(m) * static_cast<uint32_t>(n));
        power = {product, GetExp(product) + shift, false, shift};
    } else {
        power = PowerThroughLog2<F>(X, y, g, m, s);
        if (power.final) return power.value;
    }
    if (power.e >= 1025) return s * kInfinity;
    if (power.e <= -1022) return s * 0.0;  // no denormal results
    // The value and the result are normal here, so moving the value to
    // exponent e is the exact product with 2^shift, and with s folded into
    // that power of two the result is one product, whose factor is ready
    // long before the value is. _set_exp still runs for its first-call line.
    if (power.shift >= -1022 && power.shift <= 1023) {
        static_cast<void>(SetExp(power.value, power.e));
        const uint64_t scale_bits = (static_cast<uint64_t>(power.shift + 1023) << 52) | (Bits(s) & kSignBit);
        return power.value * FromBits(scale_bits);
    }
    return s * SetExp(power.value, power.e);
}

[[gnu::target("fma"), gnu::noinline]] double PowByInstruction(double x, double y) {
    return PowOf<guest::ThroughInstruction>(x, y);
}
[[gnu::noinline]] double PowByLibm(double x, double y) { return PowOf<guest::ThroughLibm>(x, y); }
}  // namespace

// Both forms out of line, so that this is one test and a jump.
double Pow(double x, double y) { return guest::g_fma_instruction ? PowByInstruction(x, y) : PowByLibm(x, y); }

}  // namespace c_runtime
