// Translated functions: the front end's slot-6 and slot-7 part sets posed as
// one group by two angles of the car's draw block. Both are one body that
// differs only in the two angles it reads. The angles are clamped to the
// title's bounds (a NaN passes both compares and is used as it is); the
// rotation R is RotateY(a) about part 0's pivot when the body's pivot choice
// word is 0, else RotateX(-b) then RotateY(a) about part 1's pivot; the pose
// base x R x rest x world is kept in the set's matrix (+6016), where the
// slot-8 and slot-9 draws copy it later, and parts 11, 12 or 13 and 14 + k
// are drawn with it. Nothing at all happens while part 0 is unbound.
//
// Return addresses the title's layout does not fix are chosen inside each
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
#include "records/model_part.h"
#include "records/model_parts.h"

namespace mp = model_part;
namespace po = model_parts_posed;
namespace sets = model_parts_sets;

using namespace ppc_ops;
using matrix_product_steps::CopyMatrix;
using matrix_product_steps::Product;
using matrix_product_steps::StoreIdentity;
using pivot_pose_steps::Clamp;
using pivot_pose_steps::PoseAboutPivot;
using pivot_pose_steps::RotateX;
using pivot_pose_steps::RotateY;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: R at +80, P +144, Q +208, T1 +272, T +336, U +400, the angle
// handed to RotateY at +464 and the one handed to RotateX at +468; r31 the
// set, r30 the draw block, r29 the camera pass, r28 the pivot part; f31 a,
// f30 b.
constexpr uint32_t kFrame = 544;
constexpr unsigned kSaved = 4;
constexpr unsigned kSavedFloats = 2;
constexpr uint32_t kR = 80, kP = 144, kQ = 208, kT1 = 272, kT = 336, kU = 400;
constexpr uint32_t kAngleY = 464, kAngleX = 468;
static_assert(kAngleX + 4 <= kFrame - 8 - 8 * (kSaved + kSavedFloats));
constexpr pivot_pose_steps::Locals kLocals = {kR, kP, kQ, kT1, kT};

// ModelPart::Draw(part at r3, r4 = the pass's view, r5 = the set's pose).
void DrawPosedPart(PPCContext& ctx, uint8_t* base, uint32_t site) {
    part_draw_steps::DrawPart(ctx, base, Low32(ctx.r3), Low32(ctx.r31) + sets::kSlot67Matrix, site);  // addi r5,r31,6016
}

// The body both functions share: r3 the set, r4 the draw block, r5 the pass;
// the angles at draw block + `angle_a` and + `angle_b`. Both angles are
// stored into the frame before the first call, while the scalar mode holds.
void DrawPosedSet(PPCContext& ctx, uint8_t* base, uint32_t angle_a, uint32_t angle_b, const po::Sites& sites) {
    guest_frames::Open(ctx, base, kFrame, kSaved, kSavedFloats);
    ctx.r31 = Low32(ctx.r3);                              // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                              // mr r30,r4
    ctx.r29 = Low32(ctx.r5);                              // mr r29,r5
    ctx.f31 = Lfs(base, Low32(ctx.r30) + angle_a);        // lfs f31,a(r30)
    ctx.f30 = Lfs(base, Low32(ctx.r30) + angle_b);        // lfs f30,b(r30)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + mp::kModel);  // lwz r11,4(r31)
    if (Low32(ctx.r11) == 0) {                            // cmplwi r11,0; beq: nothing posed or drawn
        guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
        return;
    }
    EnterScalar(ctx);
    Clamp(ctx, base, ctx.f31, ctx.f0, po::kLowerBound, po::kUpperBound);  // lfs f0; fcmpu x2
    Clamp(ctx, base, ctx.f30, ctx.f0, po::kLowerBound, po::kUpperBound);  // lfs f0; fcmpu x2

    const uint32_t frame = Low32(ctx.r1);
    StoreIdentity(base, frame + kR, ctx.r10, ctx.r9);                // R = identity: lis r10,16256; li r9,0
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sets::kSlot67Object32);  // lwz r11,6080(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + po::kPivotChoice);       // lwz r11,3688(r11)
    if (Low32(ctx.r11) == 0) {                                       // cmpwi r11,0; bne
        ctx.r28 = Low32(ctx.r31);                                    // mr r28,r31: part 0
        Stfs(base, frame + kAngleY, ctx.f31);                        // stfs f31,464(r1)
        RotateY(ctx, base, frame + kR, frame + kAngleY, sites.rotate_y_pivot0);
    } else {
        ctx.r28 = Low32(ctx.r31) + mp::kSize;                        // addi r28,r31,240: part 1
        ctx.f0 = Fneg(ctx.f30);                                      // fneg f0,f30
        Stfs(base, frame + kAngleX, ctx.f0);                         // stfs f0,468(r1)
        Stfs(base, frame + kAngleY, ctx.f31);                        // stfs f31,464(r1)
        RotateX(ctx, base, frame + kR, frame + kAngleX, sites.rotate_x_pivot1);
        RotateY(ctx, base, frame + kR, frame + kAngleY, sites.rotate_y_pivot1);
    }
    // T = Q x R x P about the pivot part in r28.
    PoseAboutPivot(ctx, base, Low32(ctx.r28), kLocals,
                   {sites.copy_rest, sites.copy_base, sites.multiply_turn, sites.multiply_rest});
    const uint32_t pose = Low32(Low32(ctx.r31) + sets::kSlot67Matrix);  // addi r3,r31,6016
    CopyMatrix(ctx, base, pose, frame + kT, sites.copy_pose);
    Product(ctx, base, frame + kU, pose, Low32(Low32(ctx.r30) + car_draw_block::kWorld), sites.multiply_world);
    CopyMatrix(ctx, base, pose, frame + kU, sites.copy_world);

    // qel-fix: an absent camera pass (0) would hand on 144 as the view; the
    // pose is kept as the title makes it (the slot-8 and slot-9 draws copy
    // it later) and only the draws are skipped.
    if (Low32(ctx.r29) != 0) {
        ctx.r3 = Low32(Low32(ctx.r31) + po::kFirstDrawn * mp::kSize);      // addi r3,r31,2640
        DrawPosedPart(ctx, base, sites.draw_first);
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sets::kSlot67Object32);    // lwz r11,6080(r31)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + po::kPivotChoice);         // lwz r11,3688(r11)
        const uint32_t drawn = Low32(ctx.r11) != 0 ? po::kPivot1Drawn : po::kPivot0Drawn;  // cmpwi r11,0; beq
        ctx.r3 = Low32(Low32(ctx.r31) + drawn * mp::kSize);                // addi r3,r31,3120 / 2880
        DrawPosedPart(ctx, base, sites.draw_pivot);
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sets::kSlot67Params);      // lwz r11,6084(r31)
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + po::kParamIndexK);         // lwz r10,12(r11)
        const int32_t k = static_cast<int32_t>(Low32(ctx.r10));
        // qel-fix: the title draws part 14 + k for any k at most 10, negative
        // ones included; a part before the set's first is whatever memory lies
        // there and its +4 word would be drawn as a model, so it draws nothing.
        if (k <= po::kLastK                                                // cmpwi r10,10; bgt
            && k >= -static_cast<int32_t>(po::kIndexedFirst)) {
            ctx.r10 = Low32(Low32(ctx.r10) * mp::kSize);                   // mulli r10,r10,240
            ctx.r3 = Low32(Low32(ctx.r31) + Low32(ctx.r10));               // add r3,r31,r10
            ctx.r3 = Low32(Low32(ctx.r3) + po::kIndexedFirst * mp::kSize); // addi r3,r3,3360
            DrawPosedPart(ctx, base, sites.draw_indexed);
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
}

static_assert(po::kFirstDrawn * mp::kSize == 2640 && po::kPivot0Drawn * mp::kSize == 2880);
static_assert(po::kPivot1Drawn * mp::kSize == 3120 && po::kIndexedFirst * mp::kSize == 3360);

}  // namespace

// sub_820E0B40 ModelParts::DrawSlot6Set(r3 slot-6 set, r4 CarDrawBlock, r5
// camera pass): the angles a = D + 660, b = D + 664.
PPC_FUNC_IMPL(__imp__sub_820E0B40) {
    DrawPosedSet(ctx, base, po::kSlot6AngleA, po::kSlot6AngleB, po::kSlot6Sites);
}

// sub_820E0E38 ModelParts::DrawSlot7Set(r3 slot-7 set, r4 CarDrawBlock, r5
// camera pass): the angles a = D + 676, b = D + 680.
PPC_FUNC_IMPL(__imp__sub_820E0E38) {
    DrawPosedSet(ctx, base, po::kSlot7AngleA, po::kSlot7AngleB, po::kSlot7Sites);
}
