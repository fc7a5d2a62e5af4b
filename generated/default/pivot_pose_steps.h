// The steps of the draws that turn a part about a pivot part: the pivot's
// rest matrix (+16) and base matrix (+80) copied into the frame's P and Q
// with the guest memcpy, then T1 = Q x R and T2 = T1 x P, each product's
// four rows given the w of the title's one (K 0x82000A30) before it is
// written. R, P, Q, T1 and T2 are frame offsets; r31 holds the set.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "records/model_parts.h"
#include "title_word_loads.h"

namespace pivot_pose_steps {

struct Locals {
    uint32_t r, p, q, t1, t2;
};

// lis r11; lfs f0,0xA30(r11); stfs f0,m+12(r1) ... m+60(r1).
inline void SetRowsW(PPCContext& ctx, uint8_t* base, uint32_t matrix) {
    ctx.f0 = title_word_loads::LoadK(ctx, base, model_parts_k::kOne);
    for (uint32_t row = 0; row < 4; ++row)
        ppc_ops::Stfs(base, static_cast<uint32_t>(matrix + model_part::kRowSize * row + 12), ctx.f0);
}

// The rows' w of `out`, then Matrix::Multiply(out, first, second).
inline void Product(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t first, uint32_t second, uint32_t site) {
    SetRowsW(ctx, base, out);
    ctx.r3 = out;     // addi r3,r1,out (or the set's matrix)
    ctx.r4 = first;   // addi r4,...
    ctx.r5 = second;  // addi r5,...
    ppc_ops::Call(ctx, base, &sub_8209BD50, site);  // Matrix::Multiply
}

// Matrix::Copy(out, from).
inline void CopyMatrix(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t from, uint32_t site) {
    ctx.r3 = out;   // addi r3,...
    ctx.r4 = from;  // addi r4,...
    ppc_ops::Call(ctx, base, &sub_820A0AC0, site);  // Matrix::Copy
}

// Matrix::RotateX(R, R, angle), the angle a float of the frame.
inline void RotateX(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t angle, uint32_t site) {
    ctx.r3 = r;      // addi r3,r1,R
    ctx.r4 = r;      // addi r4,r1,R
    ctx.r5 = angle;  // addi r5,r1,angle
    ppc_ops::Call(ctx, base, &sub_820A65F0, site);  // Matrix::RotateX
}

// P and Q from the pivot part at r31 + `pivot`, then T1 = Q x R, T2 = T1 x P.
inline void PoseAboutPivot(PPCContext& ctx, uint8_t* base, uint32_t pivot, const Locals& at,
                           const model_parts_turned::PoseSites& sites) {
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    const uint32_t part = static_cast<uint32_t>(ctx.r31) + pivot;
    ctx.r3 = frame + at.p;                    // addi r3,r1,P
    ctx.r4 = part + model_part::kBindMatrix;  // addi r4,r31,16
    ctx.r5 = model_part::kMatrixSize;         // li r5,64
    ppc_ops::Call(ctx, base, &sub_825A7410, sites.copy_rest);  // memcpy
    ctx.r3 = frame + at.q;                     // addi r3,r1,Q
    ctx.r4 = part + model_part::kInverseBind;  // addi r4,r31,80
    ctx.r5 = model_part::kMatrixSize;          // li r5,64
    ppc_ops::Call(ctx, base, &sub_825A7410, sites.copy_base);  // memcpy
    Product(ctx, base, frame + at.t1, frame + at.q, frame + at.r, sites.multiply_turned);
    Product(ctx, base, frame + at.t2, frame + at.t1, frame + at.p, sites.multiply_posed);
}

}  // namespace pivot_pose_steps
