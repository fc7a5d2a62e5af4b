// Translated functions: the draws of the kind-5 record's type-B part groups
// (B and B'). The first instance draws parts 2, 4, 5, 6 and 0 with one world
// matrix, its translation's z raised by the group's spread; the second draws
// parts 2, 4, 5 and 6 mirrored (row 2's z of the mirror the float at
// 0x82001BE0) between two ModelDraw::SetEntryFlags calls that swap part 0's
// model's entry kinds and back, then part 0 turned about Y, its translation's
// z lowered by the spread. DrawB skins parts 0 and 2 first, each with one
// bone (parts 1 and 3) and the group's skin value.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/part_groups.h).
#include <cstdint>

#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "part_group_draw_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "records/part_groups.h"
#include "title_word_loads.h"

namespace steps = part_group_draw_steps;
namespace gb = part_group_b_draws;
namespace pb = part_group_b;

using namespace ppc_ops;
using steps::Frame;
using steps::Low32;

namespace {

// The frame: the angle, the one-word bone list and the one-float value
// list, then the 16-byte aligned locals; r31 the group, r30 the draw block,
// r29 the camera pass.
constexpr uint32_t kSaved = 3;
constexpr uint32_t kAngle = 80, kBone = 84, kValue = 88;
constexpr uint32_t kT = 96, kW1 = kT + 64, kW2 = kW1 + 64, kMirror = kW2 + 64, kR = kMirror + 64;
constexpr uint32_t kJob = kR + 64;
constexpr uint32_t kProducts = kJob + gb::kJobSize;  // the three chains' products, one local each
constexpr uint32_t kProductCount = 11;
constexpr uint32_t kLocalsEnd = kProducts + 64 * kProductCount;
constexpr uint32_t kFrame = (kLocalsEnd + 8 + 8 * (kSaved + 1) + 15) / 16 * 16;  // room for DrawB's r28
static_assert(kT % 16 == 0 && kJob % 16 == 0 && kProducts % 16 == 0);
constexpr uint32_t Product(uint32_t n) { return kProducts + 64 * n; }
constexpr uint32_t kFirstChain = 0, kMirrorChain = 3, kTurnChain = 7;
// The mirror's row 2, element z.
constexpr uint32_t kMirrorZ = 2 * 16 + 2 * 4;

uint32_t Group(PPCContext& ctx) { return Low32(ctx.r31); }
uint32_t Part(PPCContext& ctx, uint32_t k) { return Group(ctx) + pb::Part(k); }

// W <- first . X(pair) . Y(pair) . T . O (first: none, the mirror or R).
void InstanceChain(PPCContext& ctx, uint8_t* base, uint32_t w, uint32_t pair, uint32_t first_factor,
                   uint32_t first_product, const steps::ChainSites& sites) {
    const uint32_t car = Low32(ctx.r30);
    const uint32_t factors[] = {first_factor, steps::Outer(car, pair), steps::Inner(car, pair), Frame(ctx, kT),
                                steps::Object(car)};
    const uint32_t locals[] = {Frame(ctx, Product(first_product)), Frame(ctx, Product(first_product + 1)),
                               Frame(ctx, Product(first_product + 2)), Frame(ctx, Product(first_product + 3))};
    if (first_factor == 0)
        steps::Chain(ctx, base, Frame(ctx, w), factors + 1, 4, locals, sites);
    else
        steps::Chain(ctx, base, Frame(ctx, w), factors, 5, locals, sites);
}

// ModelDraw::SetEntryFlags on part 0's model (read again for each call).
void SwapEntryKinds(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(Part(ctx, 0) + model_part::kModel);  // lwz r3,36(r31)
    Call(ctx, base, &sub_820D1950, site);                       // ModelDraw::SetEntryFlags
}

// What DrawA does, at the calling routine's return addresses.
void DrawInstances(PPCContext& ctx, uint8_t* base, const gb::BodySites& s) {
    steps::Identity(ctx, base, Frame(ctx, kW1));
    steps::Identity(ctx, base, Frame(ctx, kT));
    // Overwritten by the first instance's copy; the title makes the call.
    matrix_product_steps::CopyMatrix(ctx, base, Frame(ctx, kW1), steps::Object(Low32(ctx.r30)), s.copy_object);
    steps::FirstTranslation(ctx, base, Frame(ctx, kT), Group(ctx) + pb::kVector1);
    steps::ShiftZ(ctx, base, Frame(ctx, kT), Group(ctx) + pb::kSpread, false);
    ctx.r11 = PPC_LOAD_U32(Group(ctx) + pb::kSide);         // lwz r11,12(r31)
    const uint32_t pair = steps::FirstPair(Low32(ctx.r11));  // cmpwi r11,0; beq
    InstanceChain(ctx, base, kW1, pair, 0, kFirstChain, s.first_chain);
    for (uint32_t n = 0; n < gb::kFirstDrawCount; ++n)
        steps::Draw(ctx, base, Part(ctx, gb::kFirstDraws[n]), Frame(ctx, kW1), s.first_draws[n]);

    steps::Identity(ctx, base, Frame(ctx, kW2));
    steps::Identity(ctx, base, Frame(ctx, kMirror));
    ctx.f0 = title_word_loads::LoadK(ctx, base, steps::k::kMirror);  // lis r11; lfs f0,7136(r11)
    Stfs(base, Frame(ctx, kMirror) + kMirrorZ, ctx.f0);               // stfs f0,M+40(r1)
    steps::Turn(ctx, base, {kR, kAngle, s.turn});
    steps::SecondTranslation(ctx, base, Frame(ctx, kT), Group(ctx) + pb::kVector2);
    steps::ShiftZ(ctx, base, Frame(ctx, kT), Group(ctx) + pb::kSpread, true);
    InstanceChain(ctx, base, kW1, pair + 1, Frame(ctx, kMirror), kMirrorChain, s.mirror_chain);
    InstanceChain(ctx, base, kW2, pair + 1, Frame(ctx, kR), kTurnChain, s.turn_chain);
    SwapEntryKinds(ctx, base, s.swap);
    for (uint32_t n = 0; n < gb::kMirroredDrawCount; ++n)
        steps::Draw(ctx, base, Part(ctx, gb::kFirstDraws[n]), Frame(ctx, kW1), s.mirrored_draws[n]);
    SwapEntryKinds(ctx, base, s.swap_back);
    steps::Draw(ctx, base, Part(ctx, 0), Frame(ctx, kW2), s.turned_draw);
}

// One bone's skinning job of part `skinned` with the node of part `bone`.
void SkinWithBone(PPCContext& ctx, uint8_t* base, uint32_t skinned, uint32_t bone, uint32_t prepare_site,
                  uint32_t skin_site) {
    ctx.r11 = PPC_LOAD_U32(Part(ctx, bone) + model_part::kPartIndex);      // lwz r11,500(r31) / 980(r31)
    PPC_STORE_U32(Frame(ctx, kBone), Low32(ctx.r11));                        // stw r11,N(r1)
    ctx.f0 = Lfs(base, Group(ctx) + pb::kSkinValue);                         // lfs f0,16(r31)
    Stfs(base, Frame(ctx, kValue), ctx.f0);                                  // stfs f0,S(r1)
    ctx.r3 = Low32(ctx.r28);                                                 // mr r3,r28
    ctx.r4 = Frame(ctx, kJob);                                               // addi r4,r1,J
    ctx.r5 = PPC_LOAD_U32(Part(ctx, skinned) + model_part::kPartIndex);      // lwz r5,260(r31) / 740(r31)
    ctx.r6 = Frame(ctx, kBone);                                              // addi r6,r1,N
    ctx.r7 = Frame(ctx, kValue);                                             // addi r7,r1,S
    ctx.r8 = 1;                                                              // li r8,1
    Call(ctx, base, &sub_82594C18, prepare_site);                            // Model::PrepareSkinJob
    ctx.r3 = Low32(ctx.r28);                                                 // mr r3,r28
    ctx.r4 = Frame(ctx, kJob);                                               // addi r4,r1,J
    ctx.r5 = PPC_LOAD_U32(Part(ctx, skinned) + model_part::kPartIndex);      // lwz r5,260(r31) / 740(r31)
    Call(ctx, base, &sub_82595110, skin_site);                               // Model::SkinPart
}

// The prologue; false (nothing drawn) for an absent camera pass.
bool Open(PPCContext& ctx, uint8_t* base, unsigned saved) {
    guest_frames::Open(ctx, base, kFrame, saved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r29 = Low32(ctx.r4);  // mr r29,r4
    ctx.r30 = Low32(ctx.r5);  // mr r30,r5
    // qel-fix: the title draws on for an absent camera pass (r4 = 0) and
    // hands the address 144 on as the view; nothing is drawn then, and
    // DrawB's skinning, which the next drawn frame makes, is skipped with it.
    return Low32(ctx.r29) != 0;
}

}  // namespace

// sub_820E9A28 PartGroupB::DrawA(r3 group, r4 camera pass or 0, r5 draw block).
PPC_FUNC_IMPL(__imp__sub_820E9A28) {
    if (Open(ctx, base, kSaved)) DrawInstances(ctx, base, gb::kDrawASites);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820EA148 PartGroupB::DrawB(r3 group, r4 camera pass or 0, r5 draw
// block): the two skinning jobs, then DrawA's draws.
PPC_FUNC_IMPL(__imp__sub_820EA148) {
    constexpr unsigned kSavedB = kSaved + 1;  // r28 the model of part 0
    static_assert(kLocalsEnd + 8 + 8 * kSavedB <= kFrame);
    if (Open(ctx, base, kSavedB)) {
        ctx.r28 = PPC_LOAD_U32(Part(ctx, 0) + model_part::kModel);  // lwz r28,36(r31)
        if (Low32(ctx.r28) != 0)                                   // cmplwi r28,0; beq
            SkinWithBone(ctx, base, 0, 1, gb::kDrawBSites.prepare_first, gb::kDrawBSites.skin_first);
        // The second job takes the same model without the first one's test.
        SkinWithBone(ctx, base, 2, 3, gb::kDrawBSites.prepare_second, gb::kDrawBSites.skin_second);
        DrawInstances(ctx, base, gb::kDrawBSites.body);
    }
    guest_frames::Close(ctx, base, kFrame, kSavedB);
}
