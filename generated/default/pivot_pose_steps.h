// The steps of the draws that turn parts about a pivot part (the slot-5 and
// slot-10 draws, the posed slot-6 and slot-7 sets): the prologue (r31 the
// set, r30 the draw block, r29 the camera pass) with the pivot's model word
// tested, the identity, the angles' clamps, the rotations, and the pose: the
// pivot's rest matrix (+16) and base matrix (+80) copied into the frame's
// P and Q with the guest memcpy, then T1 = Q x R and T2 = T1 x P, each
// product's four rows given the w of the title's one before it is written
// (matrix_product_steps.h). R, P, Q, T1 and T2 are frame offsets.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "matrix_product_steps.h"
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

// The identity at `at`: lis r9,16256 and li r10,0, stored word by word.
inline void StoreIdentity(PPCContext& ctx, uint8_t* base, uint32_t at) {
    matrix_product_steps::StoreIdentity(base, at, ctx.r9, ctx.r10);
}

// fcmpu cr6,f,bound; bge; fmr f,bound: f raised to the bound (a NaN stays).
inline void RaiseTo(PPCContext& ctx, double& f, double bound) {
    ppc_ops::Fcmpu(ctx.cr6, f, bound);
    if (ctx.cr6.lt) f = bound;
}
// fcmpu cr6,f,bound; ble; fmr f,bound: f lowered to the bound (a NaN stays).
inline void LowerTo(PPCContext& ctx, double& f, double bound) {
    ppc_ops::Fcmpu(ctx.cr6, f, bound);
    if (ctx.cr6.gt) f = bound;
}
// f clamped to the title's floats at `lower` and `upper`, each loaded into
// the register `bound` first (lis r11; lfs bound,...(r11)).
inline void Clamp(PPCContext& ctx, uint8_t* base, double& f, double& bound, uint32_t lower, uint32_t upper) {
    bound = title_word_loads::LoadK(ctx, base, lower);
    RaiseTo(ctx, f, bound);
    bound = title_word_loads::LoadK(ctx, base, upper);
    LowerTo(ctx, f, bound);
}

// Matrix::RotateX or RotateY (`rotation`) of R in place, the angle a float
// of the frame.
inline void Rotate(PPCContext& ctx, uint8_t* base, PPCFunc* rotation, uint32_t r, uint32_t angle, uint32_t site) {
    ctx.r3 = r;                                // addi r3,r1,R
    ctx.r4 = r;                                // addi r4,r1,R
    ctx.r5 = angle;                            // addi r5,r1,angle
    ppc_ops::Call(ctx, base, rotation, site);  // Matrix::RotateX / RotateY
}
inline void RotateX(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t angle, uint32_t site) {
    Rotate(ctx, base, &sub_820A65F0, r, angle, site);
}
inline void RotateY(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t angle, uint32_t site) {
    Rotate(ctx, base, &sub_820A67F8, r, angle, site);
}

// The return addresses of the pose's two copies and two products.
struct PoseCalls {
    uint32_t copy_rest;        // memcpy(P, pivot + 16, 64)
    uint32_t copy_base;        // memcpy(Q, pivot + 80, 64)
    uint32_t multiply_turned;  // Matrix::Multiply(T1, Q, R)
    uint32_t multiply_posed;   // Matrix::Multiply(T2, T1, P)
};
constexpr PoseCalls CallsOf(const model_parts_turned::PoseSites& s) {
    return {s.copy_rest, s.copy_base, s.multiply_turned, s.multiply_posed};
}

// P and Q from the pivot part at `pivot`, then T1 = Q x R, T2 = T1 x P.
inline void PoseAboutPivot(PPCContext& ctx, uint8_t* base, uint32_t pivot, const Locals& at, const PoseCalls& calls) {
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    ctx.r3 = frame + at.p;                                     // addi r3,r1,P
    ctx.r4 = pivot + model_part::kBindMatrix;                  // addi r4,pivot,16
    ctx.r5 = model_part::kMatrixSize;                          // li r5,64
    ppc_ops::Call(ctx, base, &sub_825A7410, calls.copy_rest);  // memcpy
    ctx.r3 = frame + at.q;                                     // addi r3,r1,Q
    ctx.r4 = pivot + model_part::kInverseBind;                 // addi r4,pivot,80
    ctx.r5 = model_part::kMatrixSize;                          // li r5,64
    ppc_ops::Call(ctx, base, &sub_825A7410, calls.copy_base);  // memcpy
    matrix_product_steps::Product(ctx, base, frame + at.t1, frame + at.q, frame + at.r, calls.multiply_turned);
    matrix_product_steps::Product(ctx, base, frame + at.t2, frame + at.t1, frame + at.p, calls.multiply_posed);
}

}  // namespace pivot_pose_steps
