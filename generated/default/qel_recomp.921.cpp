// Translated functions: the cockpit dials' needle poses. DrawTwoNeedles takes
// both needle angles from the needle set's curve table (ComputeValues2, the
// two frame words first set to the title's zero) and DrawSevenDials each
// present dial's angle from its curve (ComputeValue), or, for dial 1 of a
// kind-5 car, from gauge value 2 by the signed formula; a dial is skipped
// unless its presence word and its indicator model are both non-zero, and
// its entry word goes into the indicator model's +48 before its angle. Each
// needle is posed in the frame's pose slot (+160): the identity turned about
// Z by the angle (RotateZ on the slot itself), then B x Rz, x A (the pivot
// part's +80 and +16, copied into the frame first), copied into the slot,
// x the draw block's world matrix, copied into the slot, each product into a
// frame matrix of its own; ModelPart::Draw then draws the needle part with
// the pass's view (+144) and the slot.
//
// The needle draws return where the title's calls return; the other calls'
// return addresses are chosen inside each function, increasing with the
// call's place in it (records/cockpit_panel.h).
#include <cstdint>

#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "pivot_pose_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/cockpit_panel.h"
#include "title_word_loads.h"

namespace ck = cockpit_panel_k;
namespace dials = cockpit_dial_set;
namespace needles = cockpit_needle_set;
namespace params = cockpit_panel_params;
namespace sites = cockpit_dials_sites;
namespace frames = cockpit_dials_frames;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Both frames: the angles at +80 (and +84), the pose slot at +160, the
// pivot's A and B copies at +224 and +288, then the products T1 = B x Rz,
// T2 = T1 x A and T3 = pose x world; r31 the set, r30 the draw block, r29
// the camera pass.
constexpr unsigned kSaved = 3;
constexpr uint32_t kAngle0 = 80, kAngle1 = 84;
constexpr uint32_t kPose = frames::kPoseSlot;
constexpr uint32_t kA = 224, kB = 288, kT1 = 352, kT2 = 416, kT3 = 480;
static_assert(kPose == 160 && kPose + 64 == kA && kT3 + 64 <= frames::kTwoNeedlesFrame - 8 - 8 * kSaved);
static_assert(frames::kTwoNeedlesFrame <= frames::kSevenDialsFrame);
constexpr pivot_pose_steps::Locals kLocals = {kPose, kA, kB, kT1, kT2};

// The prologue both share (r3 the set, r4 the draw block, r5 the pass);
// false, with nothing done, when there is no pass.
bool OpenWithPass(PPCContext& ctx, uint8_t* base, uint32_t frame_size) {
    // qel-fix: an absent camera pass (0) would hand on 144 as the view; no
    // needle is posed or drawn for it and no indicator model is written (the
    // poses live in the frame only).
    if (Low32(ctx.r5) == 0) return false;
    guest_frames::Open(ctx, base, frame_size, kSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
    return true;
}

// The needle part at r31 + `needle` drawn posed about the pivot part at
// r31 + `pivot` by the angle in the frame word at r1 + `angle`.
void PoseAndDraw(PPCContext& ctx, uint8_t* base, uint32_t pivot, uint32_t needle, uint32_t angle,
                 const sites::Pose& at) {
    const uint32_t frame = Low32(ctx.r1);
    ctx.r3 = frame + kPose;                             // addi r3,r1,160
    ctx.r4 = frame + kPose;                             // addi r4,r1,160
    ctx.r5 = frame + angle;                             // addi r5,r1,angle
    Call(ctx, base, &sub_820A2D30, at.rotate);          // Matrix::RotateZ
    pivot_pose_steps::PoseAboutPivot(ctx, base, Low32(Low32(ctx.r31) + pivot), kLocals,
                                     {at.copy_a, at.copy_b, at.multiply_turned, at.multiply_posed});
    matrix_product_steps::CopyMatrix(ctx, base, frame + kPose, frame + kT2, at.copy_posed);
    matrix_product_steps::Product(ctx, base, frame + kT3, frame + kPose, Low32(ctx.r30) + car_draw_block::kWorld,
                                  at.multiply_world);
    matrix_product_steps::CopyMatrix(ctx, base, frame + kPose, frame + kT3, at.copy_world);
    ctx.r3 = Low32(Low32(ctx.r31) + needle);                   // addi r3,r31,needle
    ctx.r4 = Low32(Low32(ctx.r29) + camera_pass::kViewProjection);  // addi r4,r29,144
    ctx.r5 = frame + kPose;                                    // addi r5,r1,160
    ctx.r6 = 0;                                                // li r6,0
    ctx.r7 = 0;                                                // li r7,0
    Call(ctx, base, &sub_820D06F0, at.draw);                   // ModelPart::Draw
}

// The identity in the pose slot, the angle in f1 stored beside it.
void IdentityAndAngle(PPCContext& ctx, uint8_t* base) {
    pivot_pose_steps::StoreIdentity(ctx, base, Low32(ctx.r1) + kPose);
    Stfs(base, Low32(ctx.r1) + kAngle0, ctx.f1);  // stfs f1,80(r1)
}

// Dial 1 of a kind-5 car: f1 from gauge value 2 (v) by the signed formula.
// Above the zero: the top angle beyond the one, else v x the top angle.
// Otherwise (a NaN too): the bottom angle below the double limit, else
// (v x the scale) x the bottom angle.
void SignedDialAngle(PPCContext& ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, Low32(ctx.r30) + car_draw_block::kGauge2);  // lfs f0,704(r30)
    ctx.f13 = LoadK(ctx, base, ck::kZero);                         // lis r11; lfs f13,0xA34(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                               // fcmpu cr6,f0,f13
    if (ctx.cr6.gt) {                                              // ble cr6
        ctx.f13 = LoadK(ctx, base, ck::kOne);                      // lis r11; lfs f13,0xA30(r11)
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                           // fcmpu cr6,f0,f13
        if (ctx.cr6.gt) {                                          // ble cr6
            ctx.f1 = LoadK(ctx, base, ck::kSignedTop);             // lis r11; lfs f1,0x62E0(r11)
        } else {
            ctx.f13 = LoadK(ctx, base, ck::kSignedTop);            // lis r11; lfs f13,0x62E0(r11)
            ctx.f1 = Fmuls(ctx.f0, ctx.f13);                       // fmuls f1,f0,f13
        }
        return;
    }
    ctx.r11 = Lis(ck::kSignedLimit);                                     // lis r11,-32256
    ctx.f13 = Lfd(base, Join(ctx.r11, Low(ck::kSignedLimit)));            // lfd f13,0x62D8(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                     // fcmpu cr6,f0,f13
    if (ctx.cr6.lt) {                                                    // bge cr6
        ctx.f1 = LoadK(ctx, base, ck::kSignedBottom);                    // lis r11; lfs f1,0x62D0(r11)
        return;
    }
    ctx.f13 = LoadK(ctx, base, ck::kSignedScale);   // lis r11; lfs f13,0x62CC(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                // fmuls f0,f0,f13
    ctx.f13 = LoadK(ctx, base, ck::kSignedBottom);  // lis r11; lfs f13,0x62D0(r11)
    ctx.f1 = Fmuls(ctx.f0, ctx.f13);                // fmuls f1,f0,f13
}
static_assert(Built(ck::kSignedLimit) == ck::kSignedLimit && Lis(ck::kSignedLimit) == Lis(ck::kSignedTop));

}  // namespace

// sub_820E42E8 CockpitDials::DrawTwoNeedles(r3 needle set, r4 CarDrawBlock,
// r5 camera pass or 0).
PPC_FUNC_IMPL(__imp__sub_820E42E8) {
    if (!OpenWithPass(ctx, base, frames::kTwoNeedlesFrame)) return;
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, ck::kZero);                                    // lis r11; lfs f0,0xA34(r11)
    Stfs(base, Low32(ctx.r1) + kAngle0, ctx.f0);                             // stfs f0,80(r1)
    Stfs(base, Low32(ctx.r1) + kAngle1, ctx.f0);                             // stfs f0,84(r1)
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + needles::kCurveTable);            // lwz r3,2896(r31)
    ctx.r4 = Low32(ctx.r30);                                                 // mr r4,r30
    ctx.r5 = PPC_LOAD_U32(Low32(ctx.r31) + needles::kParams);                // lwz r5,0(r31)
    ctx.r6 = Low32(ctx.r1) + kAngle0;                                        // addi r6,r1,80
    ctx.r7 = Low32(ctx.r1) + kAngle1;                                        // addi r7,r1,84
    Call(ctx, base, &sub_820D3740, sites::kNeedleValues);                    // CockpitDials::ComputeValues2
    pivot_pose_steps::StoreIdentity(ctx, base, Low32(ctx.r1) + kPose);
    PoseAndDraw(ctx, base, needles::Part(needles::kPivot0), needles::Part(needles::kNeedle0), kAngle0,
                sites::kNeedles[0]);
    pivot_pose_steps::StoreIdentity(ctx, base, Low32(ctx.r1) + kPose);
    PoseAndDraw(ctx, base, needles::Part(needles::kPivot1), needles::Part(needles::kNeedle1), kAngle1,
                sites::kNeedles[1]);
    guest_frames::Close(ctx, base, frames::kTwoNeedlesFrame, kSaved);
}

// sub_820E45A8 CockpitDials::DrawSevenDials(r3 dial set, r4 CarDrawBlock,
// r5 camera pass or 0). The title's code is the seven dials one after the
// other; each has its own call sites.
PPC_FUNC_IMPL(__imp__sub_820E45A8) {
    if (!OpenWithPass(ctx, base, frames::kSevenDialsFrame)) return;
    for (uint32_t k = 0; k < dials::kDialCount; ++k) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + dials::kParams);                  // lwz r11,0(r31)
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + params::DialPresent(k));          // lwz r10,8+12k(r11)
        if (Low32(ctx.r10) == 0) continue;                                        // cmpwi r10,0; beq
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + dials::IndicatorModel(k));        // lwz r11,model(r31)
        if (Low32(ctx.r11) == 0) continue;                                        // cmplwi r11,0; beq
        bool signed_formula = false;
        if (k == dials::kSignedDial) {
            ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + dials::kKind);                // lwz r10,4(r31)
            signed_formula = static_cast<int32_t>(Low32(ctx.r10)) == dials::kSignedKind;  // cmpwi r10,5; bne
        }
        if (signed_formula) {
            ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + dials::kSpecialEntry);        // lwz r10,5324(r31)
            PPC_STORE_U32(Low32(ctx.r11) + cockpit_panel_model::kEntryWord, Low32(ctx.r10));  // stw r10,48(r11)
            SignedDialAngle(ctx, base);
        } else {
            ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + dials::Entry(k));             // lwz r10,5296+4k(r31)
            PPC_STORE_U32(Low32(ctx.r11) + cockpit_panel_model::kEntryWord, Low32(ctx.r10));  // stw r10,48(r11)
            ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + dials::Curve(k));              // lwz r3,5328+4k(r31)
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + dials::kParams);              // lwz r11,0(r31)
            ctx.r4 = PPC_LOAD_U32(Low32(ctx.r11) + params::DialKind(k));          // lwz r4,12+12k(r11)
            ctx.r5 = Low32(ctx.r30);                                              // mr r5,r30
            Call(ctx, base, &sub_820D3688, sites::kDialValues[k]);                // CockpitDials::ComputeValue
        }
        IdentityAndAngle(ctx, base);
        PoseAndDraw(ctx, base, dials::Part(k), dials::Part(dials::kNeedleParts[k]), kAngle0, sites::kDials[k]);
    }
    guest_frames::Close(ctx, base, frames::kSevenDialsFrame, kSaved);
}
