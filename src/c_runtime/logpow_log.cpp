// log and log10: x = f 2^e with f in [sqrt(0.5), 2 sqrt(0.5)), z = 2 (f - 1) / (f + 1),
// log f = z + z w N(w) / D(w) with w = z^2, and e ln 2 added in two parts.
#include <cmath>
#include <limits>

#include "c_runtime/logpow_functions.h"
#include "c_runtime/math_numeric.h"
#include "guest/libm_fma.h"

namespace c_runtime {

namespace {
constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
constexpr double kSmallestNormal = 0x1p-1022;
constexpr double kTwoTo53 = 0x1p+53;
constexpr double kL2 = 0x1.94415b356bd29p-1;  // used negated
constexpr double kL1 = -0x1.0624a2016afedp+4;
constexpr double kL0 = -0x1.007ff12b3b59ap+6;
constexpr double kM2 = 0x1.1d5804b67ce0fp+5;  // subtracted
constexpr double kM1 = 0x1.38083fa15267ep+8;
constexpr double kM0 = -0x1.80bfe9c0d9077p+9;
constexpr double kLn2High = 0x1.6300000000000p-1;  // c1
constexpr double kLn2Low = 0x1.bd0105c610ca8p-13;  // c2, used negated
constexpr double kLog10E = 0x1.bcb7b1526e50ep-2;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
}  // namespace

double Log(double x) {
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
        double n = -guest::LibmFma(w, kL2, kL1);
        d = guest::LibmFma(d, w, kM1);
        n = guest::LibmFma(n, w, kL0);
        d = guest::LibmFma(d, w, kM0);
        const double r = (n * w) / d + 1.0;
        return guest::LibmFma(xn, kLn2High, guest::LibmFma(r, z, -c));
    }
    if (x == 0.0) return -kInfinity;
    return QuietNaN();
}

double Log10(double x) { return Log(x) * kLog10E; }

}  // namespace c_runtime
