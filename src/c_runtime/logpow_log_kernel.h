// log written once over the fused step (guest::ThroughLibm or
// guest::ThroughInstruction), for Log itself and for pow's path near 1:
// x = f 2^e with f in [sqrt(0.5), 2 sqrt(0.5)), z = 2 (f - 1) / (f + 1),
// log f = z + z w N(w) / D(w) with w = z^2, and e ln 2 added in two parts.
#pragma once

#include <limits>

#include "c_runtime/math_numeric.h"
#include "guest/libm_fma.h"
#include "ppc_double_ops.h"

namespace c_runtime::log_kernel {

inline constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
inline constexpr double kSmallestNormal = 0x1p-1022;
inline constexpr double kTwoTo53 = 0x1p+53;
inline constexpr double kL2 = 0x1.94415b356bd29p-1;  // used negated
inline constexpr double kL1 = -0x1.0624a2016afedp+4;
inline constexpr double kL0 = -0x1.007ff12b3b59ap+6;
inline constexpr double kM2 = 0x1.1d5804b67ce0fp+5;  // subtracted
inline constexpr double kM1 = 0x1.38083fa15267ep+8;
inline constexpr double kM0 = -0x1.80bfe9c0d9077p+9;
inline constexpr double kLn2High = 0x1.6300000000000p-1;  // c1
inline constexpr double kLn2Low = 0x1.bd0105c610ca8p-13;  // c2, used negated

template <class F>
[[gnu::always_inline]] inline double LogOf(double x) {
    if (x == 1.0) return 0.0;
    if (IsInfOrNaN(x)) return Bits(x) == 0x7FF0000000000000ull ? x : QuietNaN();
    if (x > 0.0) {
        int e;
        if (x < kSmallestNormal) {
            x = x * kTwoTo53;
            e = ExponentField(x) - 1075;
        } else {
            e = ExponentField(x) - 1022;
        }
        const double f = WithExponentField(x, 0x3FE);
        double zn = f - 0.5;
        double zd;
        if (f > kSqrtHalf) {
            zn = zn - 0.5;
            zd = (f + 1.0) * 0.5;
        } else {
            e = e - 1;
            zd = (1.0 + zn) * 0.5;
        }
        const double z = zn / zd;
        const double xn = static_cast<double>(e);
        const double w = z * z;
        double d = w - kM2;
        const double c = kLn2Low * xn;
        double n = ppc_ops::LibraryFnmadd<F>(w, kL2, kL1);
        d = F::Fma(d, w, kM1);
        n = F::Fma(n, w, kL0);
        d = F::Fma(d, w, kM0);
        const double r = (n * w) / d + 1.0;
        return F::Fma(xn, kLn2High, F::Fma(r, z, -c));
    }
    if (x == 0.0) return -std::numeric_limits<double>::infinity();
    return QuietNaN();
}

}  // namespace c_runtime::log_kernel
