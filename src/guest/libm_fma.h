// libm's double-precision fused multiply-add, called through a pointer. The
// compiler treats the first two operands of its own fma as interchangeable,
// which would let the NaN that survives depend on how it ordered them; guest
// results need the first NaN operand to win, in native and translated code alike.
#pragma once

#include <cmath>

namespace guest {

inline double LibmFma(double a, double b, double c) {
    static double (*const volatile fma_function)(double, double, double) =
        static_cast<double (*)(double, double, double)>(&::fma);
    return fma_function(a, b, c);
}

}  // namespace guest
