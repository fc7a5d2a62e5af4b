// ldexp, built on pow's supporting routines.
#include <climits>

#include "c_runtime/logpow_functions.h"
#include "c_runtime/math_numeric.h"

namespace c_runtime {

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
