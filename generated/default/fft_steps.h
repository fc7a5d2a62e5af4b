// Steps the FFT's translated stages share: a complex value held in two float
// registers, its loads and stores at a float index of the array, the sums and
// differences of a butterfly, the product with a twiddle factor (the second
// product rounded, then one fused step with the first), the rotations by an
// eighth and three eighths of a turn through the title's cos pi/4 and its
// negation, and the call of the title's double sine or cosine on a single
// angle with its result rounded to single.
#pragma once

#include <cstdint>

#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"

namespace fft_steps {

struct Complex {
    double r, i;
};

// lfs re,4k(a); lfs im,4k+4(a).
inline Complex LoadAt(uint8_t* base, uint32_t a, uint32_t k) {
    return {ppc_ops::Lfs(base, a + 4 * k), ppc_ops::Lfs(base, a + 4 * k + 4)};
}
// stfs re,4k(a); stfs im,4k+4(a).
inline void StoreAt(uint8_t* base, uint32_t a, uint32_t k, Complex v) {
    ppc_ops::Stfs(base, a + 4 * k, v.r);
    ppc_ops::Stfs(base, a + 4 * k + 4, v.i);
}

inline Complex Add(Complex x, Complex y) { return {ppc_ops::Fadds(x.r, y.r), ppc_ops::Fadds(x.i, y.i)}; }
inline Complex Sub(Complex x, Complex y) { return {ppc_ops::Fsubs(x.r, y.r), ppc_ops::Fsubs(x.i, y.i)}; }
// x + i y and x - i y.
inline Complex AddTimesI(Complex x, Complex y) { return {ppc_ops::Fsubs(x.r, y.i), ppc_ops::Fadds(x.i, y.r)}; }
inline Complex SubTimesI(Complex x, Complex y) { return {ppc_ops::Fadds(x.r, y.i), ppc_ops::Fsubs(x.i, y.r)}; }

// p q - r s and p q + r s: r s rounded (fmuls), then fmsubs / fmadds.
inline double CrossSub(double p, double q, double r, double s) { return ppc_ops::Fmsubs(p, q, ppc_ops::Fmuls(r, s)); }
inline double CrossAdd(double p, double q, double r, double s) { return ppc_ops::Fmadds(p, q, ppc_ops::Fmuls(r, s)); }

// w x.
inline Complex Rotate(Complex w, Complex x) { return {CrossSub(w.r, x.r, w.i, x.i), CrossAdd(w.r, x.i, w.i, x.r)}; }
// exp(i pi/4) x with c = cos pi/4: c (xr - xi), c (xi + xr).
inline Complex Eighth(double c, Complex x) {
    return {ppc_ops::Fmuls(c, ppc_ops::Fsubs(x.r, x.i)), ppc_ops::Fmuls(c, ppc_ops::Fadds(x.i, x.r))};
}
// exp(3 i pi/4) x with nc = -cos pi/4: nc (xr + xi), nc (xi - xr).
inline Complex ThreeEighths(double nc, Complex x) {
    return {ppc_ops::Fmuls(nc, ppc_ops::Fadds(x.r, x.i)), ppc_ops::Fmuls(nc, ppc_ops::Fsubs(x.i, x.r))};
}
inline Complex Conjugate(Complex x) { return {x.r, ppc_ops::Fneg(x.i)}; }

// fmr f1,angle; bl sin or cos; frsp: the title's double function of a single
// angle, rounded to single.
inline double TitleOfAngle(PPCContext& ctx, uint8_t* base, PPCFunc* function, double angle, uint32_t return_address) {
    ctx.f1 = angle;
    game_core::Call(ctx, base, function, return_address);
    return ppc_ops::Frsp(ctx.f1);
}

}  // namespace fft_steps
