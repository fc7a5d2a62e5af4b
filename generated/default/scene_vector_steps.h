// The vector sequences the scene camera's translations share (the matrices,
// the geometry helpers and the light fitting): the dot products in the
// engine's order, the cross product and the normaliser with its one
// refinement step. Each is the title's instruction sequence written with the
// one helper per instruction of ppc_float_ops.h; they run in vector mode
// (EnterVector: denormals flushed) and leave their result in `d`.
#pragma once

#include "ppc_float_ops.h"
#include "qel_pch.h"

namespace scene_vector_steps {

// vpermwi128 selectors: (y, z, x, w) and (z, x, y, w).
inline constexpr uint32_t kYzxw = 0x63u;
inline constexpr uint32_t kZxyw = 0x87u;

// u.z*v.z + (u.x*v.x + u.y*v.y) in every lane: vmulfp, three vspltw, two
// vaddfp.
inline void Dot3(PPCVRegister& d, const PPCVRegister& u, const PPCVRegister& v) {
    PPCVRegister p, x, y, z, s;
    ppc_ops::Vmulfp(p, u, v);
    ppc_ops::Vspltw(x, p, 0);
    ppc_ops::Vspltw(y, p, 1);
    ppc_ops::Vspltw(z, p, 2);
    ppc_ops::Vaddfp(s, x, y);
    ppc_ops::Vaddfp(d, z, s);
}

// (u.z*v.z + u.w*v.w) + (u.x*v.x + u.y*v.y) in every lane.
inline void Dot4(PPCVRegister& d, const PPCVRegister& u, const PPCVRegister& v) {
    PPCVRegister p, x, y, z, w, s, t;
    ppc_ops::Vmulfp(p, u, v);
    ppc_ops::Vspltw(x, p, 0);
    ppc_ops::Vspltw(y, p, 1);
    ppc_ops::Vspltw(z, p, 2);
    ppc_ops::Vspltw(w, p, 3);
    ppc_ops::Vaddfp(s, z, w);
    ppc_ops::Vaddfp(t, x, y);
    ppc_ops::Vaddfp(d, s, t);
}

// u x v = (u.y v.z - u.z v.y, u.z v.x - u.x v.z, u.x v.y - u.y v.x), each
// product rounded before the difference; the w lane is u.w v.w - u.w v.w.
inline void Cross(PPCVRegister& d, const PPCVRegister& u, const PPCVRegister& v) {
    PPCVRegister a, b, c, e;
    ppc_ops::Vpermwi(a, u, kYzxw);
    ppc_ops::Vpermwi(b, v, kZxyw);
    ppc_ops::Vmulfp(a, a, b);
    ppc_ops::Vpermwi(c, u, kZxyw);
    ppc_ops::Vpermwi(e, v, kYzxw);
    ppc_ops::Vmulfp(c, c, e);
    ppc_ops::Vsubfp(d, a, c);
}

// The reciprocal square root of s (every lane) with one refinement step:
// y0 = vrsqrtefp(s); h = 0.5 s; e = (y0 y0) h - 0.5; y1 = y0 - y0 e. The 0.5
// is made exactly (vspltisw 1; vcfsx 1).
inline void RefinedRsqrt(PPCVRegister& y1, const PPCVRegister& s) {
    PPCVRegister y0, half, h, e, t;
    ppc_ops::Vrsqrtefp(y0, s);
    ppc_ops::Vspltisw(half, 1);
    ppc_ops::Vcfsx(half, half, 1);
    ppc_ops::Vmulfp(h, half, s);
    ppc_ops::Vmulfp(e, y0, y0);
    ppc_ops::Vmulfp(e, e, h);
    ppc_ops::Vsubfp(e, e, half);
    ppc_ops::Vmulfp(t, y0, e);
    ppc_ops::Vsubfp(y1, y0, t);
}

// The normaliser: s = v . v (three lanes, Dot3's order); where s is 0 every
// lane of the result is s (the zero vector), else v y1 on all four lanes.
inline void Normalise(PPCVRegister& d, const PPCVRegister& v) {
    PPCVRegister s, zero, mask, y1, scaled;
    Dot3(s, v, v);
    ppc_ops::Vspltisw(zero, 0);
    ppc_ops::Vcmpeqfp(mask, s, zero);
    RefinedRsqrt(y1, s);
    ppc_ops::Vmulfp(scaled, v, y1);
    ppc_ops::Vsel(d, scaled, s, mask);
}

// vspltisw -1; vslw: 0x80000000 in every lane, for vxor negation.
inline void SignMask(PPCVRegister& d) {
    ppc_ops::Vspltisw(d, -1);
    ppc_ops::Vslw(d, d, d);
}

}  // namespace scene_vector_steps
