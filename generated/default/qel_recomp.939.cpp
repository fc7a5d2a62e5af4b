// Translated functions: the draws of the kind-5 record's D groups. Each
// draws the group's parts as two instances from four matrices: per instance
// an outer result W x X x Y x L x O and a base result W x Y x L x O, W the
// group's turn (Z by the parameters' angle times K1 for the first instance;
// Y by K2, then Z by (angle - K3) x K1 for the second), X and Y the
// instance's matrix pair of the car's draw block, L the identity moved by
// the instance's translation vector (while the block's +732 is 0) and O the
// car's world matrix. Five pairs of parts are skinned when the parameters
// ask for it, then the selected parts, part 8 and (DrawA) part 10 are drawn.
// DrawB refreshes the translation vectors after this draw's matrices (the
// new ones show on the next draw) and computes the weight it skins with.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/part_groups.h).
#include <cstdint>

#include "guest_frames.h"
#include "part_group_draw_steps.h"
#include "part_draw_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/part_groups.h"
#include "records/skinning.h"
#include "title_word_loads.h"

namespace gd = part_group_d;
namespace gp = part_group_params;
namespace cb = car_draw_block;
namespace ds = part_group_d_draws;
namespace gk = part_groups_k;
namespace steps = part_group_draw_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// The frame: the angle, the one-word node and value lists and the skinning
// job, then the 64-byte matrices, all 16-byte aligned. r31 the group, r30 the
// draw block, r29 the camera pass, r28 the parameters, r27 F; f31 the
// angle a, then the weight.
constexpr uint32_t kAngle = 80, kNodeList = 84, kValueList = 88, kConvert = 96;
constexpr uint32_t kJob = 112;
constexpr uint32_t kW = 240, kL0 = 304, kL1 = 368, kM0 = 432, kM1 = 496, kM2 = 560, kM3 = 624;
constexpr uint32_t kT1 = 688;  // T1 .. T14, one 64-byte local each
constexpr uint32_t T(uint32_t n) { return kT1 + 64 * (n - 1); }
constexpr uint32_t kLocalsEnd = T(14) + 64;
constexpr uint32_t kFrame = 1664;
constexpr unsigned kSaved = 5, kSavedFloats = 1;
static_assert(kJob + skinning::morph_job::kSize <= kW && kW % 16 == 0 && T(1) % 16 == 0 && kFrame % 16 == 0);
static_assert(kLocalsEnd <= kFrame - 8 - 8 * (kSaved + kSavedFloats));

// Matrix::RotateZ or RotateY of W in place by the frame's angle.
void Turn(PPCContext& ctx, uint8_t* base, PPCFunc* rotation, uint32_t site) {
    ctx.r3 = Low32(ctx.r1) + kW;          // addi r3,r1,W
    ctx.r4 = Low32(ctx.r1) + kW;          // addi r4,r1,W
    ctx.r5 = Low32(ctx.r1) + kAngle;      // addi r5,r1,angle
    Call(ctx, base, rotation, site);
}

// One instance's two results from its pair: outer = W x X x Y x L x O into
// `outer`, base = W x Y x L x O into `inner`, each product into its own
// local from T(t).
void Instance(PPCContext& ctx, uint8_t* base, uint32_t pair, uint32_t t, uint32_t l, uint32_t outer,
              uint32_t inner, const ds::InstanceSites& at) {
    const uint32_t r1 = Low32(ctx.r1), car = Low32(ctx.r30);
    const uint32_t outer_factors[] = {r1 + kW, steps::Outer(car, pair), steps::Inner(car, pair), r1 + l,
                                      steps::Object(car)};
    const uint32_t outer_locals[] = {r1 + T(t), r1 + T(t + 1), r1 + T(t + 2), r1 + T(t + 3)};
    steps::Chain(ctx, base, r1 + outer, outer_factors, 5, outer_locals, at.outer);
    const uint32_t base_factors[] = {r1 + kW, steps::Inner(car, pair), r1 + l, steps::Object(car)};
    const uint32_t base_locals[] = {r1 + T(t + 4), r1 + T(t + 5), r1 + T(t + 6)};
    steps::Chain(ctx, base, r1 + inner, base_factors, 4, base_locals, at.base);
}

// The pair order of the skinning: the bone part is the next one.
struct SkinOrder {
    uint32_t parts[ds::kSkinnedPairs];
};
constexpr SkinOrder kDrawAOrder = {{0, 2, 8, 4, 6}};
constexpr SkinOrder kDrawBOrder = {{0, 2, 4, 6, 8}};

// Model::PrepareSkinJob(part 0's model, J, node of k, {node of k + 1}, {w},
// 1) and Model::SkinPart(part 0's model, J, node of k) for each pair; f31
// holds w.
void SkinPairs(PPCContext& ctx, uint8_t* base, const SkinOrder& order, const ds::Sites& at) {
    const uint32_t r1 = Low32(ctx.r1);
    for (uint32_t n = 0; n < ds::kSkinnedPairs; ++n) {
        const uint32_t k = order.parts[n];
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + gd::Node(k + 1));     // lwz r11,node(k+1)(r31)
        PPC_STORE_U32(r1 + kNodeList, Low32(ctx.r11));                // stw r11,nodes(r1)
        Stfs(base, r1 + kValueList, ctx.f31);                         // stfs f31,values(r1)
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + gd::PartModel(0));     // lwz r3,36(r31)
        ctx.r4 = r1 + kJob;                                           // addi r4,r1,job
        ctx.r5 = PPC_LOAD_U32(Low32(ctx.r31) + gd::Node(k));          // lwz r5,node(k)(r31)
        ctx.r6 = r1 + kNodeList;                                      // addi r6,r1,nodes
        ctx.r7 = r1 + kValueList;                                     // addi r7,r1,values
        ctx.r8 = 1;                                                   // li r8,1
        Call(ctx, base, &sub_82594C18, at.prepare[n]);                // Model::PrepareSkinJob
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + gd::PartModel(0));     // lwz r3,36(r31)
        ctx.r4 = r1 + kJob;                                           // addi r4,r1,job
        ctx.r5 = PPC_LOAD_U32(Low32(ctx.r31) + gd::Node(k));          // lwz r5,node(k)(r31)
        Call(ctx, base, &sub_82595110, at.skin[n]);                   // Model::SkinPart
    }
}

void DrawPart(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t matrix, uint32_t site) {
    part_draw_steps::DrawPart(ctx, base, Low32(ctx.r31) + gd::Part(part), Low32(ctx.r1) + matrix, site);
}

// ModelDraw::SetEntryValue(part 10's model, its node, the draw block's float
// of pair k), then part 10 drawn with `matrix`.
void DrawPart10(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t matrix, uint32_t value_site,
                uint32_t draw_site) {
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + gd::PartModel(ds::kValuedPart));  // lwz r3,2436(r31)
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r31) + gd::Node(ds::kValuedPart));       // lwz r4,2660(r31)
    ctx.f1 = Lfs(base, Low32(ctx.r30) + cb::kPairFloats + 4 * k);        // lfs f1,612+4k(r30)
    Call(ctx, base, &sub_820D1C00, value_site);                          // ModelDraw::SetEntryValue
    DrawPart(ctx, base, ds::kValuedPart, matrix, draw_site);
}

enum class Form { kA, kB };

void DrawGroup(PPCContext& ctx, uint8_t* base, Form form, const ds::Sites& at) {
    // qel-fix: an absent camera pass (0) draws nothing; the title would hand
    // the address 144 on as the view. DrawB's refresh of the translation
    // vectors and the weight goes with it: the next draw with a pass makes it.
    if (Low32(ctx.r4) == 0) return;
    guest_frames::Open(ctx, base, kFrame, kSaved, kSavedFloats);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r29 = Low32(ctx.r4);  // mr r29,r4
    ctx.r30 = Low32(ctx.r5);  // mr r30,r5
    const uint32_t r1 = Low32(ctx.r1);
    // 1. W, L0, L1 and the four results.
    for (const uint32_t m : {kW, kL0, kL1, kM0, kM1, kM2, kM3}) steps::Identity(ctx, base, r1 + m);
    // 2. The translation vectors, while the draw block's gate is 0.
    if (steps::VectorsApply(ctx, base)) {
        steps::AddToRow3(base, r1 + kL0, Low32(ctx.r31) + gd::kVector1);
        steps::AddToRow3(base, r1 + kL1, Low32(ctx.r31) + gd::kVector2);
    }
    // 3. F, P and the first turn: Z by a x K1.
    ctx.r27 = PPC_LOAD_U32(Low32(ctx.r31) + gd::kSide);     // lwz r27,12(r31)
    ctx.r28 = PPC_LOAD_U32(Low32(ctx.r31) + gd::kParams);   // lwz r28,8(r31)
    const bool first_side = Low32(ctx.r27) != 0;             // cmpwi cr6,r27,0
    const uint32_t pair = steps::FirstPair(Low32(ctx.r27));  // pairs 0 and 1, or 2 and 3
    ctx.f31 = Lfs(base, Low32(ctx.r28) + (first_side ? gp::kAngle1 : gp::kAngle2));      // lfs f31,100/104(r28)
    ctx.f0 = LoadK(ctx, base, gk::kAngleFactor);             // lfs f0,10568(r11): K1
    ctx.f13 = Fmuls(ctx.f31, ctx.f0);                        // fmuls f13,f31,f0
    Stfs(base, r1 + kAngle, ctx.f13);                        // stfs f13,angle(r1)
    Turn(ctx, base, &sub_820A2D30, at.rotate_first);         // Matrix::RotateZ
    // 4, 5. The first instance's results M0 and M1.
    Instance(ctx, base, pair, 1, kL0, kM0, kM1, at.first);
    // 6. W again: Y by K2, then Z by (a - K3) x K1.
    steps::Identity(ctx, base, r1 + kW);
    ctx.f0 = LoadK(ctx, base, gk::kTurn);               // lfs f0,8768(r11): K2
    Stfs(base, r1 + kAngle, ctx.f0);                         // stfs f0,angle(r1)
    Turn(ctx, base, &sub_820A67F8, at.rotate_turn);          // Matrix::RotateY
    ctx.f0 = LoadK(ctx, base, gk::kAngleOffset);             // lfs f0,11316(r11): K3
    ctx.f13 = Fsubs(ctx.f31, ctx.f0);                        // fsubs f13,f31,f0
    ctx.f0 = LoadK(ctx, base, gk::kAngleFactor);             // lfs f0,10568(r11): K1
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);                        // fmuls f13,f13,f0
    Stfs(base, r1 + kAngle, ctx.f13);                        // stfs f13,angle(r1)
    Turn(ctx, base, &sub_820A2D30, at.rotate_second);        // Matrix::RotateZ
    // 7, 8. The second instance's results M2 and M3.
    Instance(ctx, base, pair + 1, 8, kL1, kM2, kM3, at.second);
    // 9. DrawB: the translation vectors for the next draw, from the source.
    if (form == Form::kB) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + gd::kSource0);                 // lwz r11,0(r31)
        const uint32_t from = first_side ? 0 : part_group::kSourceSide0;
        guest_frames::CopyWords(ctx, base, Low32(ctx.r31) + gd::kVector1, Low32(Low32(ctx.r11) + from));
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + gd::kSource0);                 // lwz r11,0(r31)
        guest_frames::CopyWords(ctx, base, Low32(ctx.r31) + gd::kVector2,
                                Low32(Low32(ctx.r11) + from + ds::kVectorSize));
    }
    // 10. The skinning, while the parameters' draw mode asks for it.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r28) + gp::kDrawMode);  // lwz r11,8(r28)
    if (Low32(ctx.r11) != 0) {                               // cmpwi r11,0; beq
        if (form == Form::kB) {
            // The weight from the count of the group's side and the variant.
            ctx.r10 = PPC_LOAD_U32(Low32(ctx.r28) + (first_side ? gp::kSkinCount1 : gp::kSkinCount2));  // lwz r10
            ctx.r9 = PPC_LOAD_U32(Low32(ctx.r28) + gp::kVariant);          // lwz r9,68(r28)
            if (Signed(ctx.r9) >= 3 && Signed(ctx.r9) <= 5)                // cmpwi r9,3; blt; cmpwi r9,5; bgt
                ctx.r10 = Low32(Low32(ctx.r10) + 1);                       // addi r10,r10,1
            const int32_t less = Signed(ctx.r9) == 6 ? 7 : 9;              // cmpwi r9,6; li r8,7 / 9
            ctx.r10 = Low32(Low32(ctx.r10) - static_cast<uint32_t>(less)); // subf r10,r8,r10
            ctx.f0 = WordToSingleThrough(base, r1 + kConvert, ctx.r10);        // extsw; std; lfd; fcfid; frsp
            ctx.f13 = LoadK(ctx, base, gk::kSkinFactor);                 // lfs f13,26164(r11): K4
            ctx.f31 = Fmuls(ctx.f0, ctx.f13);                              // fmuls f31,f0,f13
            Stfs(base, Low32(ctx.r31) + gd::kSkinValue, ctx.f31);             // stfs f31,16(r31)
        } else {
            ctx.f31 = Lfs(base, Low32(ctx.r31) + gd::kSkinValue);             // lfs f31,16(r31)
        }
        SkinPairs(ctx, base, form == Form::kA ? kDrawAOrder : kDrawBOrder, at);
    }
    // 11. The draws: the first selected part (4 below variant 4, else 6),
    // the second (0 for variant 0 with +84 clear, else 2) and part 8
    // (variant 0 with +88 not 1).
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r28) + gp::kVariant);                 // lwz r11,68(r28)
    const int32_t variant = Signed(ctx.r11);
    const uint32_t first = variant < 4 ? ds::kLowVariantPart : ds::kHighVariantPart;
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r28) + gp::kWord84);               // lwz r10,84(r28)
    const uint32_t second = variant == 0 && Low32(ctx.r10) == 0 ? 0 : 2;
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r28) + gp::kWord88);                 // lwz r9,88(r28)
    const bool part8 = variant == 0 && Low32(ctx.r9) != 1;
    DrawPart(ctx, base, first, kM0, at.draw[0]);
    DrawPart(ctx, base, second, kM1, at.draw[1]);
    if (part8) DrawPart(ctx, base, ds::kOptionalPart, kM1, at.draw[2]);
    if (form == Form::kA) DrawPart10(ctx, base, pair, kM0, at.draw[3], at.draw[4]);
    DrawPart(ctx, base, first, kM2, at.draw[5]);
    DrawPart(ctx, base, second, kM3, at.draw[6]);
    if (part8) DrawPart(ctx, base, ds::kOptionalPart, kM3, at.draw[7]);
    if (form == Form::kA) DrawPart10(ctx, base, pair + 1, kM2, at.draw[8], at.draw[9]);
    guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
}

}  // namespace

// sub_820EB388 PartGroupD::DrawA(r3 group, r4 camera pass or 0, r5 CarDrawBlock).
PPC_FUNC_IMPL(__imp__sub_820EB388) { DrawGroup(ctx, base, Form::kA, ds::kDrawA); }

// sub_820EBEB8 PartGroupD::DrawB(r3 group, r4 camera pass or 0, r5 CarDrawBlock).
PPC_FUNC_IMPL(__imp__sub_820EBEB8) { DrawGroup(ctx, base, Form::kB, ds::kDrawB); }
