// tan: n = the multiple of pi/2 nearest x, f = x - n (T1 + T2), and the
// rational f P(g) / Q(g) or its negated reciprocal for odd n. Written once
// over the fused step and built twice: with the processor's fused instruction
// where it has one, and with libm's fma call elsewhere.
#include <cmath>

#include "c_runtime/math_functions.h"
#include "c_runtime/math_numeric.h"
#include "c_runtime/trig_constants.h"
#include "c_runtime/trig_functions.h"
#include "guest/libm_fma.h"
#include "ppc_double_ops.h"

namespace c_runtime {

namespace {
constexpr double kLimit = 0x1.1c5831add62e4p+28;  // 298156826.8647902
constexpr double kT1 = 0x1.921fb54400000p+0;
constexpr double kT2 = 0x1.0b4611a600000p-34;
constexpr double kSmall = 0x1.6a09e667f3bcdp-27;
constexpr double kA3 = 0x1.2bab72ea2c724p-16;
constexpr double kA2 = -0x1.c0e82a63baadfp-9;
constexpr double kP1 = -0x1.112b5e54d0900p-3;
constexpr double kQ4 = 0x1.0b774f07678e9p-21;
constexpr double kQ3 = -0x1.46f6499094841p-12;
constexpr double kQ2 = 0x1.a479ea17e2159p-6;
constexpr double kQ1 = -0x1.ddeb047fbd9d5p-2;

template <class F>
[[gnu::always_inline]] inline bool TanOf(double x, double* out) {
    if (IsInfOrNaN(x)) return false;
    if (x == 0.0) {
        *out = x;
        return true;
    }
    if (Abs(x) > kLimit) return false;
    const double n = Rint(x * trig::kTwoOverPi);
    double t = F::Fma(kT1, n, -x);
    t = F::Fma(kT2, n, t);
    const double f = -t;
    const bool even = (ConvertTruncating(Abs(n)) & 1) == 0;
    if (Abs(f) < kSmall) {
        if (IsDenormal(f)) return false;
        *out = even ? f / 1.0 : 1.0 / -f;
        return true;
    }
    const double g = f * f;
    double pn = ppc_ops::LibraryFnmadd<F>(g, kA3, kA2);
    double q = F::Fma(g, kQ4, kQ3);
    pn = F::Fma(pn, g, kP1);
    q = F::Fma(q, g, kQ2);
    pn = F::Fma(pn, g, 1.0);
    q = F::Fma(q, g, kQ1);
    const double xnum = f * pn;
    const double xden = F::Fma(q, g, 1.0);
    *out = even ? xnum / xden : xden / -xnum;
    return true;
}

[[gnu::target("fma"), gnu::noinline]] bool TanByInstruction(double x, double* out) {
    return TanOf<guest::ThroughInstruction>(x, out);
}
}  // namespace

bool Tan(double x, double* out) {
    return guest::g_fma_instruction ? TanByInstruction(x, out) : TanOf<guest::ThroughLibm>(x, out);
}

}  // namespace c_runtime
