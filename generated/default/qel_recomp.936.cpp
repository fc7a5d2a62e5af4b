// Translated functions: the draws of the kind-5 record's type-A part groups
// (A and A'). Each draws the group's part 0 as two instances: the first
// placed by the group's first vector and the draw block's first matrix pair
// of the group's side, the second by the second vector and the next pair,
// turned about Y; each first-pass draw is repeated in the scene's special
// pass. DrawA adds, in A' while the draw block asks for it, an offset copy
// of each instance; DrawB first refreshes the group's size table and
// placement values (unless the parameters' kind is 3) and skins part 0.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/part_groups.h).
#include <cstdint>

#include "guest_frames.h"
#include "part_group_draw_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/model_part.h"
#include "records/part_groups.h"

namespace steps = part_group_draw_steps;
namespace ga = part_group_a_draws;

using namespace ppc_ops;
using steps::Frame;
using steps::Low32;

namespace {

// The frame: the conversion slot, then the 16-byte aligned locals; r31 the
// group, r30 the draw block, r29 the camera pass, r28 the scene record, r27
// the parameters.
constexpr uint32_t kSaved = 5;
constexpr uint32_t kSlot = 80;
constexpr uint32_t kAngle = 96;
constexpr uint32_t kT = 112, kW1 = kT + 64, kW2 = kW1 + 64, kR = kW2 + 64, kL = kR + 64;
constexpr uint32_t kJob = kL + 64;                 // the skinning job record (DrawB)
constexpr uint32_t kProducts = kJob + ga::kJobSize;  // the chains' products, one local each
constexpr uint32_t kProductCount = 14;
constexpr uint32_t kLocalsEnd = kProducts + 64 * kProductCount;
constexpr uint32_t kFrame = (kLocalsEnd + 8 + 8 * kSaved + 15) / 16 * 16;
static_assert(kT % 16 == 0 && kJob % 16 == 0 && kProducts % 16 == 0);

// The products of the four chains: first instance (3), its offset copy (3),
// second instance (4), its offset copy (4).
constexpr uint32_t Product(uint32_t n) { return kProducts + 64 * n; }
constexpr uint32_t kFirstChain = 0, kFirstCopyChain = 3, kSecondChain = 6, kSecondCopyChain = 10;

uint32_t Group(PPCContext& ctx) { return Low32(ctx.r31); }
uint32_t Part0(PPCContext& ctx) { return Group(ctx) + part_group_a::Part(0); }
uint32_t Params(PPCContext& ctx, uint8_t* base) {
    ctx.r27 = PPC_LOAD_U32(Group(ctx) + part_group_a::kParams);  // lwz r27,8(r31)
    return Low32(ctx.r27);
}
bool FirstSide(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Group(ctx) + part_group_a::kSide);  // lwz r11,300(r31)
    return Low32(ctx.r11) != 0;                                 // cmpwi r11,0; beq
}
bool OffsetCopyOn(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + car_draw_block::kOffsetCopy);  // lwz r11,592(r30)
    return Low32(ctx.r11) != 0;                                             // cmpwi r11,0; beq
}

// W <- [R] . X(pair) . Y(pair) . T . O into the frame's W, the products from
// `first` on.
void InstanceChain(PPCContext& ctx, uint8_t* base, uint32_t w, uint32_t pair, bool turned, uint32_t first,
                   const steps::ChainSites& sites) {
    const uint32_t car = Low32(ctx.r30);
    const uint32_t plain[] = {steps::Outer(car, pair), steps::Inner(car, pair), Frame(ctx, kT), steps::Object(car)};
    const uint32_t with_turn[] = {Frame(ctx, kR), plain[0], plain[1], plain[2], plain[3]};
    const uint32_t locals[] = {Frame(ctx, Product(first)), Frame(ctx, Product(first + 1)),
                               Frame(ctx, Product(first + 2)), Frame(ctx, Product(first + 3))};
    if (turned)
        steps::Chain(ctx, base, Frame(ctx, w), with_turn, 5, locals, sites);
    else
        steps::Chain(ctx, base, Frame(ctx, w), plain, 4, locals, sites);
}

// The prologue; false (nothing drawn) for an absent camera pass.
bool Open(PPCContext& ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r29 = Low32(ctx.r4);  // mr r29,r4
    ctx.r30 = Low32(ctx.r5);  // mr r30,r5
    // qel-fix: the title draws on for an absent camera pass (r4 = 0) and
    // hands the address 144 on as the view; nothing is drawn then, and
    // DrawB's refresh of the size table, placement values and skinning,
    // which the next drawn frame makes, is skipped with it.
    return Low32(ctx.r29) != 0;
}

// PartGroupA::DrawA: one instance's first-pass draws and special-pass redraw.
void DrawInstanceA(PPCContext& ctx, uint8_t* base, bool second, bool& scene_loaded, const ga::InstanceSites& s) {
    const bool first_side = FirstSide(ctx, base);
    const uint32_t pair = steps::FirstPair(first_side ? 1u : 0u) + (second ? 1u : 0u);
    InstanceChain(ctx, base, kW1, pair, second, second ? kSecondChain : kFirstChain, s.chain);
    if (!first_side && OffsetCopyOn(ctx, base)) {
        steps::OffsetCopy(ctx, base, Frame(ctx, kT), Params(ctx, base) + part_group_params::kTriple2,
                          Frame(ctx, kSlot));
        InstanceChain(ctx, base, kW2, pair, second, second ? kSecondCopyChain : kFirstCopyChain, s.copy_chain);
    }
    steps::Draw(ctx, base, Part0(ctx), Frame(ctx, kW1), s.draw);
    if (OffsetCopyOn(ctx, base)) steps::Draw(ctx, base, Part0(ctx), Frame(ctx, kW2), s.draw_copy);
    steps::SpecialRedraw(ctx, base, Params(ctx, base), Part0(ctx), Frame(ctx, kL), Frame(ctx, kW1),
                         OffsetCopyOn(ctx, base) ? Frame(ctx, kW2) : 0u, scene_loaded, s.redraw);
}

// PartGroupA::DrawB: one instance's first-pass draw and special-pass redraw.
void DrawInstanceB(PPCContext& ctx, uint8_t* base, bool second, bool& scene_loaded, const ga::InstanceSites& s) {
    const uint32_t pair = steps::FirstPair(FirstSide(ctx, base) ? 1u : 0u) + (second ? 1u : 0u);
    InstanceChain(ctx, base, kW1, pair, second, second ? kSecondChain : kFirstChain, s.chain);
    steps::Draw(ctx, base, Part0(ctx), Frame(ctx, kW1), s.draw);
    steps::SpecialRedraw(ctx, base, Params(ctx, base), Part0(ctx), Frame(ctx, kL), Frame(ctx, kW1), 0u,
                         scene_loaded, s.redraw);
}

void Turn(PPCContext& ctx, uint8_t* base, uint32_t site) { steps::Turn(ctx, base, {kR, kAngle, site}); }

// DrawB's refresh of the size table and the placement values.
void Refresh(PPCContext& ctx, uint8_t* base, const ga::DrawBSites& s) {
    namespace pg = part_group_params;
    const uint32_t p = Params(ctx, base);
    ctx.r11 = PPC_LOAD_U32(p + pg::kSourceKind);                    // lwz r11,0(r27)
    if (Low32(ctx.r11) == ga::kKeepsTableKind) return;        // cmpwi r11,3; beq
    const bool first_side = FirstSide(ctx, base);
    const uint32_t size = p + (first_side ? pg::kTriple1 : pg::kTriple2);
    ctx.r4 = PPC_LOAD_U32(size);                               // lwz r4,44(r27) / 56(r27)
    if (static_cast<int32_t>(Low32(ctx.r4)) != -1) {           // cmpwi r4,-1; beq
        ctx.r3 = Group(ctx) + part_group_a::kSizeTable;        // addi r3,r31,12
        ctx.r5 = size + pg::kTripleRatio;                      // addi r5,r27,48 / 60
        ctx.f1 = Lfs(base, size + pg::kTripleValue);           // lfs f1,52(r27) / 64(r27)
        Call(ctx, base, &sub_820E6F28, s.fill);                // SizeTable::Fill
        ctx.r3 = PPC_LOAD_U32(Params(ctx, base) + (first_side ? pg::kTriple1 : pg::kTriple2));  // lwz r3,44(r27)
    } else {
        ctx.r11 = PPC_LOAD_U32(Group(ctx) + part_group_a::kSource1);  // lwz r11,4(r31)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11));                        // lwz r11,0(r11)
        ctx.r11 = Low32(Low32(ctx.r11) * part_groups_k::kCarRow);  // mulli r11,r11,44
        ctx.r10 = Lis(part_groups_k::kCarTable);                         // lis r10,-32256
        ctx.r10 = Join(ctx.r10, Low(part_groups_k::kCarTable));          // addi r10,r10,17584
        ctx.r11 = PPC_LOAD_U32(Low32(Low32(ctx.r10) + Low32(ctx.r11)));      // lwzx r11,r10,r11
        ctx.r10 = PPC_LOAD_U32(p + (first_side ? pg::kSizeOffset1 : pg::kSizeOffset2));  // lwz r10,72(r27) / 76(r27)
        ctx.r3 = Low32(Low32(ctx.r11) + Low32(ctx.r10));                     // add r3,r11,r10
    }
    ctx.r4 = Group(ctx) + part_group_a::kSizeTable;   // addi r4,r31,12
    ctx.r5 = Group(ctx) + part_group_a::kPlacement;   // addi r5,r31,328
    ctx.r6 = Group(ctx) + part_group_a::kPlacementX;  // addi r6,r31,352
    ctx.r7 = Group(ctx) + part_group_a::kPlacementY;  // addi r7,r31,356
    Call(ctx, base, &sub_820E7010, s.placement);      // SizeTable::Placement
}
static_assert(Built(part_groups_k::kCarTable) == part_groups_k::kCarTable);

// DrawB's skinning of part 0 with the five bones of the node list.
void SkinPart0(PPCContext& ctx, uint8_t* base, const ga::DrawBSites& s) {
    const uint32_t part = Part0(ctx);
    ctx.r3 = PPC_LOAD_U32(part + model_part::kModel);                // lwz r3,372(r31)
    ctx.r4 = Frame(ctx, kJob);                                       // addi r4,r1,J
    ctx.r5 = PPC_LOAD_U32(part + model_part::kPartIndex);            // lwz r5,596(r31)
    ctx.r6 = Group(ctx) + part_group_a::kBones;                      // addi r6,r31,304
    ctx.r7 = Group(ctx) + part_group_a::kPlacement;                  // addi r7,r31,328
    ctx.r8 = part_group_a::kBakeBones;                               // li r8,5
    Call(ctx, base, &sub_82594C18, s.prepare_skin);                  // Model::PrepareSkinJob
    ctx.r3 = PPC_LOAD_U32(part + model_part::kModel);                // lwz r3,372(r31)
    ctx.r4 = Frame(ctx, kJob);                                       // addi r4,r1,J
    ctx.r5 = PPC_LOAD_U32(part + model_part::kPartIndex);            // lwz r5,596(r31)
    Call(ctx, base, &sub_82595110, s.skin);                          // Model::SkinPart
}

}  // namespace

// sub_820E8AE8 PartGroupA::DrawA(r3 group, r4 camera pass or 0, r5 draw block).
PPC_FUNC_IMPL(__imp__sub_820E8AE8) {
    if (Open(ctx, base)) {
        bool scene_loaded = false;
        steps::Identity(ctx, base, Frame(ctx, kT));
        steps::Identity(ctx, base, Frame(ctx, kW1));
        steps::Identity(ctx, base, Frame(ctx, kW2));
        steps::FirstTranslation(ctx, base, Frame(ctx, kT), Group(ctx) + part_group_a::kVector1);
        DrawInstanceA(ctx, base, false, scene_loaded, ga::kDrawASites.first);
        Turn(ctx, base, ga::kDrawASites.turn);
        steps::SecondTranslation(ctx, base, Frame(ctx, kT), Group(ctx) + part_group_a::kVector2);
        DrawInstanceA(ctx, base, true, scene_loaded, ga::kDrawASites.second);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820E9318 PartGroupA::DrawB(r3 group, r4 camera pass or 0, r5 draw block).
PPC_FUNC_IMPL(__imp__sub_820E9318) {
    if (Open(ctx, base)) {
        bool scene_loaded = false;
        steps::Identity(ctx, base, Frame(ctx, kT));
        steps::Identity(ctx, base, Frame(ctx, kW1));
        Refresh(ctx, base, ga::kDrawBSites);
        SkinPart0(ctx, base, ga::kDrawBSites);
        steps::FirstTranslation(ctx, base, Frame(ctx, kT), Group(ctx) + part_group_a::kVector1);
        DrawInstanceB(ctx, base, false, scene_loaded, ga::kDrawBSites.first);
        Turn(ctx, base, ga::kDrawBSites.turn);
        steps::SecondTranslation(ctx, base, Frame(ctx, kT), Group(ctx) + part_group_a::kVector2);
        DrawInstanceB(ctx, base, true, scene_loaded, ga::kDrawBSites.second);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
