// Translated function: the slot-5 set's draw. Part 0 only gives the pivot;
// part 1 is drawn turned about part 0's X axis by the draw block's angle,
// clamped to the title's bounds (a NaN passes both compares and is used as
// it is): base(part 0) x RotX(a) x rest(part 0) x world, each product one
// Matrix::Multiply into a frame matrix of its own. In a scene of any mode
// but 0 part 1 is drawn with the car's world matrix unturned.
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
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: the identity I at +80, R +144, P +208, Q +272, T1 +336,
// T2 +400, T3 +464, the angle at +528; r31 the set, r30 the draw block, r29
// the camera pass.
constexpr uint32_t kFrame = 576;
constexpr unsigned kSaved = 3;
constexpr uint32_t kI = 80, kR = 144, kP = 208, kQ = 272, kT1 = 336, kT2 = 400, kT3 = 464, kAngle = 528;
static_assert(kAngle + 4 <= kFrame - 8 - 8 * kSaved);
constexpr pivot_pose_steps::Locals kLocals = {kR, kP, kQ, kT1, kT2};

// ModelPart::Draw(part 1, pass + 144, world).
void DrawTurned(PPCContext& ctx, uint8_t* base, uint32_t world, uint32_t site) {
    part_draw_steps::DrawPart(ctx, base, Low32(ctx.r31) + tn::kSlot5Turned, world, site);  // addi r3,r31,240
}

}  // namespace

// sub_820E0998 ModelParts::DrawSlot5Set(r3 set, r4 CarDrawBlock, r5 camera
// pass).
PPC_FUNC_IMPL(__imp__sub_820E0998) {
    // qel-fix: an absent camera pass (0) would hand on 144 as the view; the
    // part is neither posed nor drawn for it (the pose lives in this frame
    // only).
    if (Low32(ctx.r5) == 0) return;
    const bool bound = pivot_pose_steps::OpenWithPivot(ctx, base, kFrame, kSaved);
    const auto close = [&] { guest_frames::Close(ctx, base, kFrame, kSaved); };
    if (!bound) return close();
    ctx.r11 = LoadWord(ctx, base, model_parts_k::kSceneGlobal);        // lis r11; lwz r11,0x2E44(r11)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + model_parts::kSceneMode);  // lwz r11,4(r11)
    if (Low32(ctx.r11) != 0) {                                         // cmpwi r11,0; beq
        DrawTurned(ctx, base, Low32(ctx.r30) + car_draw_block::kWorld, tn::kSlot5Sites.unturned_draw);
        return close();
    }
    ctx.f0 = Lfs(base, Low32(ctx.r30) + tn::kSlot5Angle);  // lfs f0,640(r30)
    pivot_pose_steps::Clamp(ctx, base, ctx.f0, ctx.f13, tn::kLowerBound, tn::kUpperBound);  // lfs f13; fcmpu x2
    // The identity in I, copied into R.
    const uint32_t frame = Low32(ctx.r1);
    pivot_pose_steps::StoreIdentity(ctx, base, frame + kI);
    for (uint32_t row = 0; row < 4; ++row)
        guest_frames::CopyWords(ctx, base, frame + kR + 16 * row, frame + kI + 16 * row);  // lwz/stw x4
    Stfs(base, frame + kAngle, ctx.f0);                                                    // stfs f0,528(r1)
    pivot_pose_steps::RotateX(ctx, base, frame + kR, frame + kAngle, tn::kSlot5Sites.pose.rotate);
    pivot_pose_steps::PoseAboutPivot(ctx, base, Low32(ctx.r31) + tn::kPivot, kLocals,
                                     pivot_pose_steps::CallsOf(tn::kSlot5Sites.pose));
    CopyMatrix(ctx, base, frame + kR, frame + kT2, tn::kSlot5Sites.copy_posed);
    Product(ctx, base, frame + kT3, frame + kR, Low32(ctx.r30) + car_draw_block::kWorld,
            tn::kSlot5Sites.multiply_world);
    CopyMatrix(ctx, base, frame + kR, frame + kT3, tn::kSlot5Sites.copy_world);
    DrawTurned(ctx, base, frame + kR, tn::kSlot5Sites.draw);
    close();
}
