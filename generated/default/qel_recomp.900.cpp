// Translated function: the slot-10 set's hinged part. Part 12 is turned
// about part 0's X axis by the negated hinge angle w and drawn; the pose
// base(part 0) x RotX(-w) x rest(part 0) x world is kept in the set's
// matrix +3120, which later draws of the set read. w is the draw block's
// explicit angle (+692, while +688 is non-zero) clamped between the
// title's lower bound and the set's limit (+3184), else the limit, or the
// lower bound while flag bit 0x1 or 0x40 is set. A NaN angle passes both
// compares and is used as it is.
//
// Return addresses the title's layout does not fix are chosen inside the
// function, increasing with the call's place in it (records/model_parts.h).
#include <cstdint>

#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "pivot_pose_steps.h"
#include "part_draw_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/model_parts.h"
#include "title_word_loads.h"

namespace tn = model_parts_turned;

using namespace ppc_ops;
using matrix_product_steps::CopyMatrix;
using matrix_product_steps::Product;
using title_word_loads::LoadK;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: R at +80, P +144, Q +208, T1 +272, T +336, U +400, the angle
// at +464; r31 the set, r30 the draw block, r29 the camera pass, r28 the
// set's pose matrix.
constexpr uint32_t kFrame = 512;
constexpr unsigned kSaved = 4;
constexpr uint32_t kR = 80, kP = 144, kQ = 208, kT1 = 272, kT = 336, kU = 400, kAngle = 464;
static_assert(kAngle + 4 <= kFrame - 8 - 8 * kSaved);
constexpr pivot_pose_steps::Locals kLocals = {kR, kP, kQ, kT1, kT};

}  // namespace

// sub_820E13E0 ModelParts::DrawSlot10Hinged(r3 set, r4 CarDrawBlock, r5
// camera pass).
PPC_FUNC_IMPL(__imp__sub_820E13E0) {
    const bool bound = pivot_pose_steps::OpenWithPivot(ctx, base, kFrame, kSaved);
    const auto close = [&] { guest_frames::Close(ctx, base, kFrame, kSaved); };
    if (!bound) return close();
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + tn::kHingeGiven);  // lwz r11,688(r30)
    if (Low32(ctx.r11) != 0) {                                 // cmpwi r11,0; beq
        ctx.f0 = Lfs(base, Low32(ctx.r30) + tn::kHingeAngle);  // lfs f0,692(r30)
        ctx.f13 = LoadK(ctx, base, tn::kLowerBound);           // lis r11; lfs f13,0xA34(r11)
        pivot_pose_steps::RaiseTo(ctx, ctx.f0, ctx.f13);
        ctx.f13 = Lfs(base, Low32(ctx.r31) + tn::kSlot10Limit);  // lfs f13,3184(r31)
        pivot_pose_steps::LowerTo(ctx, ctx.f0, ctx.f13);
    } else {
        ctx.f0 = Lfs(base, Low32(ctx.r31) + tn::kSlot10Limit);            // lfs f0,3184(r31)
        ctx.r11 = PPC_LOAD_U64(Low32(ctx.r30) + car_draw_block::kFlags);  // ld r11,0(r30)
        if ((ctx.r11 & tn::kHingeAtLowerBound) != 0)                      // andi. r11,r11,65; beq
            ctx.f0 = LoadK(ctx, base, tn::kLowerBound);                   // lis r11; lfs f0,0xA34(r11)
    }
    const uint32_t frame = Low32(ctx.r1);
    ctx.f0 = Fneg(ctx.f0);               // fneg f0,f0
    Stfs(base, frame + kAngle, ctx.f0);  // stfs f0,464(r1)
    // R = the identity.
    pivot_pose_steps::StoreIdentity(ctx, base, frame + kR);
    pivot_pose_steps::RotateX(ctx, base, frame + kR, frame + kAngle, tn::kSlot10Sites.pose.rotate);
    pivot_pose_steps::PoseAboutPivot(ctx, base, Low32(ctx.r31) + tn::kPivot, kLocals,
                                     pivot_pose_steps::CallsOf(tn::kSlot10Sites.pose));
    ctx.r28 = Low32(ctx.r31) + tn::kSlot10Pose;  // addi r28,r31,3120
    const uint32_t pose = Low32(ctx.r28);
    CopyMatrix(ctx, base, pose, frame + kT, tn::kSlot10Sites.copy_posed);
    Product(ctx, base, frame + kU, pose, Low32(ctx.r30) + car_draw_block::kWorld, tn::kSlot10Sites.multiply_world);
    CopyMatrix(ctx, base, pose, frame + kU, tn::kSlot10Sites.copy_world);
    // qel-fix: an absent camera pass (0) would hand on 144 as the view; the
    // part is not drawn for it. The pose above reads no pass and is kept in
    // the set's +3120 as the title keeps it, for the set's later draws.
    if (Low32(ctx.r29) == 0) return close();
    part_draw_steps::DrawPart(ctx, base, Low32(ctx.r31) + tn::kSlot10Turned, pose,  // addi r3,r31,2880; mr r5,r28
                              tn::kSlot10Sites.draw);
    close();
}
