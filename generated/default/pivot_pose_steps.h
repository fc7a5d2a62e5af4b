// The steps of the draws that turn a part about a pivot part: the prologue
// (r31 the set, r30 the draw block, r29 the camera pass) with the pivot's
// model word tested, the identity, the angle's clamps, and the pose: the
// pivot's rest matrix (+16) and base matrix (+80) copied into the frame's
// P and Q with the guest memcpy, then T1 = Q x R and T2 = T1 x P, each
// product's four rows given the w of the title's one (K 0x82000A30) before
// it is written. R, P, Q, T1 and T2 are frame offsets.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "records/model_parts.h"
#include "title_word_loads.h"

namespace pivot_pose_steps {

struct Locals {
    uint32_t r, p, q, t1, t2;
};

// The prologue; true while the pivot part (the set's part 0) is bound.
inline bool OpenWithPivot(PPCContext& ctx, uint8_t* base, uint32_t frame, unsigned saved) {
    guest_frames::Open(ctx, base, frame, saved);
    ctx.r31 = static_cast<uint32_t>(ctx.r3);  // mr r31,r3
    ctx.r30 = static_cast<uint32_t>(ctx.r4);  // mr r30,r4
    ctx.r29 = static_cast<uint32_t>(ctx.r5);  // mr r29,r5
    const uint32_t pivot = static_cast<uint32_t>(ctx.r31) + model_parts_turned::kPivot;
    ctx.r11 = PPC_LOAD_U32(pivot + model_part::kModel);  // lwz r11,4(r31)
    return static_cast<uint32_t>(ctx.r11) != 0;          // cmplwi r11,0; beq
}

// The identity at `at`, from exact 0.0 and 1.0.
inline void StoreIdentity(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r10 = 0;                         // li r10,0
    ctx.r9 = ppc_ops::Lis(0x3F800000u);  // lis r9,16256
    for (uint32_t k = 0; k < 16; ++k)
        PPC_STORE_U32(at + 4 * k, static_cast<uint32_t>(k % 5 == 0 ? ctx.r9 : ctx.r10));  // stw r9/r10,4k(at)
}
static_assert(ppc_ops::Lis(0x3F800000u) == 0x3F800000u);

// fcmpu cr6,f0,f13; bge; fmr f0,f13: f0 raised to f13 (a NaN stays).
inline void RaiseToF13(PPCContext& ctx) {
    ppc_ops::Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    if (ctx.cr6.lt) ctx.f0 = ctx.f13;
}
// fcmpu cr6,f0,f13; ble; fmr f0,f13: f0 lowered to f13 (a NaN stays).
inline void LowerToF13(PPCContext& ctx) {
    ppc_ops::Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    if (ctx.cr6.gt) ctx.f0 = ctx.f13;
}

// lis r11; lfs f0,0xA30(r11); stfs f0,m+12(r1) ... m+60(r1).
inline void SetRowsW(PPCContext& ctx, uint8_t* base, uint32_t matrix) {
    ctx.f0 = title_word_loads::LoadK(ctx, base, model_parts_k::kOne);
    for (uint32_t row = 0; row < 4; ++row)
        ppc_ops::Stfs(base, static_cast<uint32_t>(matrix + model_part::kRowSize * row + 12), ctx.f0);
}

// The rows' w of `out`, then Matrix::Multiply(out, first, second).
inline void Product(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t first, uint32_t second, uint32_t site) {
    SetRowsW(ctx, base, out);
    ctx.r3 = out;                                   // addi r3,r1,out (or the set's matrix)
    ctx.r4 = first;                                 // addi r4,...
    ctx.r5 = second;                                // addi r5,...
    ppc_ops::Call(ctx, base, &sub_8209BD50, site);  // Matrix::Multiply
}

// Matrix::Copy(out, from).
inline void CopyMatrix(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t from, uint32_t site) {
    ctx.r3 = out;                                   // addi r3,...
    ctx.r4 = from;                                  // addi r4,...
    ppc_ops::Call(ctx, base, &sub_820A0AC0, site);  // Matrix::Copy
}

// Matrix::RotateX(R, R, angle), the angle a float of the frame.
inline void RotateX(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t angle, uint32_t site) {
    ctx.r3 = r;                                     // addi r3,r1,R
    ctx.r4 = r;                                     // addi r4,r1,R
    ctx.r5 = angle;                                 // addi r5,r1,angle
    ppc_ops::Call(ctx, base, &sub_820A65F0, site);  // Matrix::RotateX
}

// P and Q from the pivot part at r31 + `pivot`, then T1 = Q x R, T2 = T1 x P.
inline void PoseAboutPivot(PPCContext& ctx, uint8_t* base, uint32_t pivot, const Locals& at,
                           const model_parts_turned::PoseSites& sites) {
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    const uint32_t part = static_cast<uint32_t>(ctx.r31) + pivot;
    ctx.r3 = frame + at.p;                                     // addi r3,r1,P
    ctx.r4 = part + model_part::kBindMatrix;                   // addi r4,r31,16
    ctx.r5 = model_part::kMatrixSize;                          // li r5,64
    ppc_ops::Call(ctx, base, &sub_825A7410, sites.copy_rest);  // memcpy
    ctx.r3 = frame + at.q;                                     // addi r3,r1,Q
    ctx.r4 = part + model_part::kInverseBind;                  // addi r4,r31,80
    ctx.r5 = model_part::kMatrixSize;                          // li r5,64
    ppc_ops::Call(ctx, base, &sub_825A7410, sites.copy_base);  // memcpy
    Product(ctx, base, frame + at.t1, frame + at.q, frame + at.r, sites.multiply_turned);
    Product(ctx, base, frame + at.t2, frame + at.t1, frame + at.p, sites.multiply_posed);
}

}  // namespace pivot_pose_steps
