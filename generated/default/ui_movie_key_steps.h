// The steps of a UI movie track's interpolation that the key helpers and
// UiMovie::ApplyTrack share, on the helpers' registers: r3 the start key,
// r4 the end key, f1 the factor t. Values of integer kinds are converted to
// singles first (i32 signed, u32 unsigned) and back with fctiwz (i32) or
// fctidz's low word (u32).
#pragma once

#include <cstdint>

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "title_word_loads.h"

namespace ui_movie_key_steps {

namespace smp = ui_movies::sampling;
using namespace ppc_ops;
using title_word_loads::LoadK;

enum class Kind { kF32, kI32, kU32 };

// The key value at `key` + 8 as a single: lfs, or lwz; (extsw|clrldi); std;
// lfd; fcfid; frsp.
inline double KeyValue(uint8_t* base, uint64_t key, Kind kind) {
    const uint32_t word = PPC_LOAD_U32(U32(key) + smp::kValue);
    if (kind == Kind::kF32) return SingleBitsToDouble(word);
    return kind == Kind::kI32 ? WordToSingle(word) : UnsignedWordToSingle(word);
}

// fctiwz (i32) or fctidz (u32); stfd; lwz: the field word of a single.
inline uint32_t FieldWord(double v, Kind kind) {
    const double bits = kind == Kind::kI32 ? Fctiwz(v) : Fctidz(v);
    return static_cast<uint32_t>(std::bit_cast<uint64_t>(bits));
}

// The blend of the keys' values into f1 with f13 the start key's weight and
// `weight` the end key's: f32 fmadds(f13, a, bv w), integers
// fmadds(a, f13, bv w).
inline void Blend(PPCContext& ctx, uint8_t* base, Kind kind, double weight) {
    ctx.f12 = KeyValue(base, ctx.r3, kind);                                 // a
    ctx.f11 = KeyValue(base, ctx.r4, kind);                                 // bv
    ctx.f11 = Fmuls(ctx.f11, weight);                                       // fmuls f11,f11,fW
    ctx.f1 = kind == Kind::kF32 ? Fmadds(ctx.f13, ctx.f12, ctx.f11)         // fmadds f1,f13,f12,f11
                                : Fmadds(ctx.f12, ctx.f13, ctx.f11);        // fmadds f1,f12,f13,f11
}

// The eased factor e of t into f0 (f13 s = ONE - t, f12 q, f11 p, f10 C3):
// d = q s C3 + t; e = d t t + p t C3 s s.
inline void EasedFactor(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = LoadK(ctx, base, smp::kOne);                                   // lfs f0,2608(r11)
    ctx.f13 = Fsubs(ctx.f0, ctx.f1);                                        // fsubs f13,f0,f1
    ctx.f12 = Lfs(base, U32(ctx.r4) + smp::kShapeQ);                        // lfs f12,12(r4)
    ctx.f11 = Lfs(base, U32(ctx.r4) + smp::kShapeP);                        // lfs f11,16(r4)
    ctx.f10 = LoadK(ctx, base, smp::kC3);                                   // lfs f10,8676(r11)
    ctx.f9 = Fmuls(ctx.f12, ctx.f13);                                       // fmuls f9,f12,f13
    ctx.f9 = Fmadds(ctx.f9, ctx.f10, ctx.f1);                               // fmadds f9,f9,f10,f1
    ctx.f8 = Fmuls(ctx.f11, ctx.f1);                                        // fmuls f8,f11,f1
    ctx.f8 = Fmuls(ctx.f8, ctx.f10);                                        // fmuls f8,f8,f10
    ctx.f8 = Fmuls(ctx.f8, ctx.f13);                                        // fmuls f8,f8,f13
    ctx.f8 = Fmuls(ctx.f8, ctx.f13);                                        // fmuls f8,f8,f13
    ctx.f9 = Fmuls(ctx.f9, ctx.f1);                                         // fmuls f9,f9,f1
    ctx.f0 = Fmadds(ctx.f9, ctx.f1, ctx.f8);                                // fmadds f0,f9,f1,f8
}

// The eased value into f1: a (ONE - e) + bv e, f32 as fmadds(ONE - e, a,
// bv e), integers as fmadds(a, ONE - e, bv e).
inline void Eased(PPCContext& ctx, uint8_t* base, Kind kind) {
    EasedFactor(ctx, base);
    ctx.f13 = LoadK(ctx, base, smp::kOne);                                  // lfs f13,2608(r11)
    ctx.f13 = Fsubs(ctx.f13, ctx.f0);                                       // fsubs f13,f13,f0
    Blend(ctx, base, kind, ctx.f0);
}

// The linear value into f1: f32 fmadds(s, a, bv t), integers
// fmadds(a, s, bv t).
inline void Linear(PPCContext& ctx, uint8_t* base, Kind kind) {
    ctx.f0 = LoadK(ctx, base, smp::kOne);                                   // lfs f0,2608(r11)
    ctx.f13 = Fsubs(ctx.f0, ctx.f1);                                        // fsubs f13,f0,f1
    Blend(ctx, base, kind, ctx.f1);
}

// The step's key in r3: the end key when |ONE - t| <= EPS (a NaN factor
// too), else the start key.
inline void StepKey(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = LoadK(ctx, base, smp::kOne);                                   // lfs f0,2608(r11)
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                         // fcmpu cr6,f1,f0
    ctx.f13 = ctx.cr6.gt ? Fsubs(ctx.f1, ctx.f0) : Fsubs(ctx.f0, ctx.f1);   // bgt; fsubs f13
    ctx.f0 = LoadK(ctx, base, smp::kEps);                                   // lfs f0,10820(r11)
    Fcmpu(ctx.cr6, ctx.f13, ctx.f0);                                        // fcmpu cr6,f13,f0
    if (!ctx.cr6.gt) ctx.r3 = U32(ctx.r4);                                  // bgt; mr r3,r4
}

// The cubic helpers' body (frame open, r31 the start key, r30 the end key,
// f31 t): u = tan(p), w = tan(q) through the title's tangent, then
// c1 = u dt KT + a, c2 = w dt KT + bv and
// v = a s^3 + C3 c1 s^2 t + C3 c2 s t^2 + bv t^3, into f1.
inline void Cubic(PPCContext& ctx, uint8_t* base, Kind kind, uint32_t tan_p_site, uint32_t tan_q_site) {
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.f31 = ctx.f1;                                                       // fmr f31,f1
    ctx.f1 = Lfs(base, U32(ctx.r30) + smp::kShapeP);                        // lfs f1,16(r30)
    Call(ctx, base, &sub_825A8A50, tan_p_site);                             // bl tan
    EnterScalar(ctx);
    ctx.f30 = Frsp(ctx.f1);                                                 // frsp f30,f1
    ctx.f1 = Lfs(base, U32(ctx.r30) + smp::kShapeQ);                        // lfs f1,12(r30)
    Call(ctx, base, &sub_825A8A50, tan_q_site);                             // bl tan
    EnterScalar(ctx);
    ctx.f29 = Frsp(ctx.f1);                                                 // frsp f29,f1
    ctx.f0 = Lfs(base, U32(ctx.r30) + smp::kTime);                          // lfs f0,4(r30)
    ctx.f13 = Lfs(base, U32(ctx.r31) + smp::kTime);                         // lfs f13,4(r31)
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                        // fsubs f0,f0,f13 (dt)
    ctx.f28 = KeyValue(base, ctx.r31, kind);                                // a
    ctx.f12 = KeyValue(base, ctx.r30, kind);                                // bv
    ctx.f11 = LoadK(ctx, base, smp::kKt);                                   // lfs f11,10808(r11)
    ctx.f10 = Fmuls(ctx.f30, ctx.f0);                                       // fmuls f10,f30,f0
    ctx.f10 = Fmadds(ctx.f10, ctx.f11, ctx.f28);                            // fmadds f10,f10,f11,f28 (c1)
    ctx.f9 = Fmuls(ctx.f29, ctx.f0);                                        // fmuls f9,f29,f0
    ctx.f9 = Fmadds(ctx.f9, ctx.f11, ctx.f12);                              // fmadds f9,f9,f11,f12 (c2)
    ctx.f0 = LoadK(ctx, base, smp::kOne);                                   // lfs f0,2608(r11)
    ctx.f13 = Fsubs(ctx.f0, ctx.f31);                                       // fsubs f13,f0,f31 (s)
    ctx.f11 = LoadK(ctx, base, smp::kC3);                                   // lfs f11,8676(r11)
    ctx.f10 = Fmuls(ctx.f10, ctx.f13);                                      // fmuls f10,f10,f13
    ctx.f10 = Fmuls(ctx.f10, ctx.f13);                                      // fmuls f10,f10,f13
    ctx.f10 = Fmuls(ctx.f10, ctx.f31);                                      // fmuls f10,f10,f31
    ctx.f10 = Fmuls(ctx.f10, ctx.f11);                                      // fmuls f10,f10,f11
    ctx.f9 = Fmuls(ctx.f9, ctx.f13);                                        // fmuls f9,f9,f13
    ctx.f9 = Fmuls(ctx.f9, ctx.f31);                                        // fmuls f9,f9,f31
    ctx.f9 = Fmuls(ctx.f9, ctx.f31);                                        // fmuls f9,f9,f31
    ctx.f9 = Fmadds(ctx.f9, ctx.f11, ctx.f10);                              // fmadds f9,f9,f11,f10 (r)
    ctx.f12 = Fmuls(ctx.f12, ctx.f31);                                      // fmuls f12,f12,f31
    ctx.f12 = Fmuls(ctx.f12, ctx.f31);                                      // fmuls f12,f12,f31
    ctx.f12 = Fmadds(ctx.f12, ctx.f31, ctx.f9);                             // fmadds f12,f12,f31,f9 (x)
    ctx.f0 = Fmuls(ctx.f28, ctx.f13);                                       // fmuls f0,f28,f13
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                        // fmuls f0,f0,f13
    ctx.f1 = Fmadds(ctx.f0, ctx.f13, ctx.f12);                              // fmadds f1,f0,f13,f12
}

}  // namespace ui_movie_key_steps
