#pragma once
// The reciprocal square root refined by one Newton step, the one form every
// normalisation of the post effects and the race overlays takes, translated
// and native alike (natives widen their singles to call it):
//   y  = ONE ÷ √q                 fsqrts, then fdivs: each rounded to single
//   p  = (y × y) × (½ × q)        y × y first, then ½ × q, then their product,
//                                 each product rounded to single
//   s  = (p − ½) × y              the difference rounded, then the product
//   y' = y − s                    rounded
// A q of zero gives an infinite y and a NaN y'; callers test q first (a zero
// vector stays zero), as the title does.
#include "ppc_float_ops.h"

namespace ppc_ops {

inline double RefinedRsqrt(double q) {
    const double half = 0.5;
    const double y = Fdivs(1.0, Fsqrts(q));
    const double p = Fmuls(Fmuls(y, y), Fmuls(half, q));
    const double s = Fmuls(Fsubs(p, half), y);
    return Fsubs(y, s);
}

}  // namespace ppc_ops
