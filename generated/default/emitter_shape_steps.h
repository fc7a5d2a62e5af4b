// The steps the particle emitter shapes share: a draw of RandomRange between
// two floats, the rotation by two angles of an identity (and its product with
// the emitter's matrix), the debugging aids' wrap of Vec4::Transform, and
// the speed draw with the velocity it scales.
#pragma once

#include <cstdint>

#include "debug/draw_steps.h"
#include "matrix_product_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/emitter_shapes.h"
#include "title_word_loads.h"

namespace emitter_shape_steps {

namespace es = emitter_shapes;

// f1 := RandomRange(f1, f2).
inline void Draw(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ppc_ops::Call(ctx, base, &sub_8211F118, site);  // bl RandomRange
}

// f1 := RandomRange(-p.+field, p.+field): lfs f2; fneg f1,f2.
inline void DrawSpread(PPCContext& ctx, uint8_t* base, uint64_t params, uint32_t field, uint32_t site) {
    ctx.f2 = ppc_ops::Lfs(base, static_cast<uint32_t>(params + field));  // lfs f2,field(rP)
    ctx.f1 = ppc_ops::Fneg(ctx.f2);                                         // fneg f1,f2
    Draw(ctx, base, site);
}

// f1 := RandomRange(F(lo), F(hi)).
inline void DrawBetween(PPCContext& ctx, uint8_t* base, uint32_t lo, uint32_t hi, uint32_t site) {
    ctx.f1 = title_word_loads::LoadK(ctx, base, lo);  // lis r11; lfs f1,lo(r11)
    ctx.f2 = title_word_loads::LoadK(ctx, base, hi);  // lis r11; lfs f2,hi(r11)
    Draw(ctx, base, site);
}

// R at r1 + at := the identity turned about X by the f32 at r1 + x and then
// about Y by the one at r1 + y: Matrix::RotateX(R, R, &x), RotateY(R, R, &y).
inline void Rotate(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t x, uint32_t y, uint32_t site_x,
                   uint32_t site_y) {
    const uint32_t r = static_cast<uint32_t>(ctx.r1 + at);
    matrix_product_steps::StoreIdentity(base, r, ctx.r10, ctx.r9);  // lis r10,16256; li r9,0; stw x16
    ctx.r5 = static_cast<uint32_t>(ctx.r1 + x);                      // addi r5,r1,x
    ctx.r4 = r;                                                      // addi r4,r1,at
    ctx.r3 = r;                                                      // addi r3,r1,at
    ppc_ops::Call(ctx, base, &sub_820A65F0, site_x);                 // bl Matrix::RotateX
    ctx.r5 = static_cast<uint32_t>(ctx.r1 + y);                      // addi r5,r1,y
    ctx.r4 = r;                                                      // addi r4,r1,at
    ctx.r3 = r;                                                      // addi r3,r1,at
    ppc_ops::Call(ctx, base, &sub_820A67F8, site_y);                 // bl Matrix::RotateY
}

// R := Matrix::Multiply(matrix, R), out R, through the override that stands
// at the product's address.
inline void TimesMatrix(PPCContext& ctx, uint8_t* base, uint32_t at, uint64_t matrix, uint32_t site) {
    const uint32_t r = static_cast<uint32_t>(ctx.r1 + at);
    ctx.r5 = r;                                        // addi r5,r1,at
    ctx.r4 = static_cast<uint32_t>(matrix);            // mr r4,rM
    ctx.r3 = r;                                        // addi r3,r1,at
    ppc_ops::Call(ctx, base, &sub_8209BD50, site);     // bl Matrix::Multiply
}

// The four words (ZERO, ONE, ZERO, ONE) at `at`.
inline void StoreUp(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r10 = title_word_loads::LoadWord(ctx, base, es::words::kZero);  // lis r11; lwz r10,2612(r11)
    ctx.r9 = title_word_loads::LoadWord(ctx, base, es::words::kOne);    // lwz r9,2608(r11)
    PPC_STORE_U32(at + 0, static_cast<uint32_t>(ctx.r10));              // stw r10,0(at)
    PPC_STORE_U32(at + 4, static_cast<uint32_t>(ctx.r9));               // stw r9,4(at)
    PPC_STORE_U32(at + 8, static_cast<uint32_t>(ctx.r10));              // stw r10,8(at)
    PPC_STORE_U32(at + 12, static_cast<uint32_t>(ctx.r9));              // stw r9,12(at)
}

// out := Vec4::Transform(matrix, in), left out (out as it was) when the
// debugging aids hide the step, watched otherwise.
inline void Transform(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t matrix, uint32_t in, uint32_t site) {
    debug::RunDrawStep(base, es::fn::kTransform, [&] {
        ctx.r5 = in;                                    // addi r5,...
        ctx.r4 = matrix;                                // addi r4,... (or mr)
        ctx.r3 = out;                                   // addi r3,...
        ppc_ops::Call(ctx, base, &sub_820AB560, site);  // bl Vec4::Transform
    });
}

// f0 := single(p.+28 + RandomRange(-p.+32, p.+32)) x the speed scale.
inline void DrawSpeed(PPCContext& ctx, uint8_t* base, uint64_t params, uint32_t site) {
    DrawSpread(ctx, base, params, es::params::kSpeedSpread, site);
    ctx.f0 = ppc_ops::Lfs(base, static_cast<uint32_t>(params + es::params::kSpeed));  // lfs f0,28(rP)
    ctx.f0 = ppc_ops::Fadds(ctx.f0, ctx.f1);                                          // fadds f0,f0,f1
    ctx.f13 = title_word_loads::LoadK(ctx, base, es::words::kSpeedScale);             // lis r11; lfs f13,28940(r11)
    ctx.f0 = ppc_ops::Fmuls(ctx.f0, ctx.f13);                                         // fmuls f0,f0,f13
}

// velocity x, y, z := single(f0 x the direction's x, y, z at `direction`).
inline void StoreVelocity(PPCContext& ctx, uint8_t* base, uint64_t velocity, uint32_t direction) {
    const uint32_t v = static_cast<uint32_t>(velocity);
    for (uint32_t k = 0; k < es::kAxes; ++k) {
        ctx.f13 = ppc_ops::Lfs(base, direction + 4 * k);        // lfs f13,4k(rD)
        ctx.f13 = ppc_ops::Fmuls(ctx.f0, ctx.f13);              // fmuls f13,f0,f13
        ppc_ops::Stfs(base, static_cast<uint32_t>(v + 4 * k), ctx.f13);  // stfs f13,4k(rV)
    }
}

}  // namespace emitter_shape_steps
