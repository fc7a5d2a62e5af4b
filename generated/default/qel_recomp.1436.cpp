// Translated functions: the panel's vehicle readouts in movie 0. The main
// needle follows its gauge plus the needle offset word; the level bar fills
// by its current value over its range and hides at or below its empty value;
// the three value slots show by their kinds; a slot's two nodes are shown or
// hidden together.
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"

PPC_FUNC(sub_82212118);  // HudGauge::Set
PPC_FUNC(sub_82214330);  // HudPanel::ShowSlotDecimal
PPC_FUNC(sub_822144B0);  // HudPanel::ShowSlotInteger
PPC_FUNC(sub_822145A0);  // HudPanel::ShowSlotInteger150

namespace hws = hud_widget_steps;
namespace g = race_hud::gauge;
namespace p = race_hud::panel;
namespace nd = race_hud::node;
namespace w = race_hud::words;
namespace fn = race_hud::fn;

using namespace ppc_ops;

namespace {

// The readouts' frames: r31 (and the slots' r28 to r30, f31) saved.
constexpr uint32_t kFrame = 112, kSaved = 1;
constexpr uint32_t kSlotsFrame = 144, kSlotsSaved = 4;
// The slots' integers, kept at 88(r1) and 92(r1).
constexpr uint32_t kKindTwoWord = 88, kKindOneWord = 92;

namespace sites {
inline constexpr uint32_t kGaugeSet = 0x1C, kNeedleNode = 0x30;
inline constexpr uint32_t kLevelNode = 0x28;
inline constexpr uint32_t kSlotShow = 0x3C, kUnitShow = 0x58;
inline constexpr uint32_t kDecimal = 0x50, kInteger = 0x68, kInteger150 = 0x80;
}  // namespace sites

}  // namespace

// sub_82212D58 HudPanel::SetMainNeedle(r3 panel, f1 x): the main gauge set
// to x; node (0, 7) of movie 0 turned to its output plus the offset word.
PPC_FUNC_IMPL(__imp__sub_82212D58) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = U32(ctx.r31 + p::kMainGauge);                                  // addi r3,r31,20
    Call(ctx, base, &sub_82212118, fn::kSetMainNeedle + sites::kGaugeSet);  // bl HudGauge::Set
    const uint32_t node = hws::FindNode(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + p::kMovie0), 0, 7,
                                        fn::kSetMainNeedle + sites::kNeedleNode);
    ctx.f0 = Lfs(base, U32(ctx.r31) + p::kMainGauge + g::kOutput);         // lfs f0,120(r31)
    ctx.r11 = Lis(w::kNeedleOffset);                                        // lis r11,-32255
    ctx.f13 = Lfs(base, U32(ctx.r11 + Low(w::kNeedleOffset)));              // lfs f13,-2272(r11)
    ctx.f0 = Fadds(ctx.f0, ctx.f13);                                        // fadds f0,f0,f13
    hws::StoreNodeFloat(base, node, nd::kAngle, ctx.f0);                    // stfs f0,36(r3)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82214698 HudPanel::SetLevelBar(r3 panel, f1 v): v kept at +404; node
// (-1, 35) of movie 0 shown and filled to +404 / (full - empty) while the
// empty value is below v, hidden otherwise (its fill left).
PPC_FUNC_IMPL(__imp__sub_82214698) {
    guest_frames::Open(ctx, base, kFrame, kSaved, 1);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.f31 = ctx.f1;                                                       // fmr f31,f1
    Stfs(base, U32(ctx.r31) + p::kLevel, ctx.f31);                          // stfs f31,404(r31)
    const uint32_t node = hws::FindNode(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + p::kMovie0), nd::kTopLevel, 35,
                                        fn::kSetLevelBar + sites::kLevelNode);
    ctx.f0 = Lfs(base, U32(ctx.r31) + p::kLevelEmpty);                      // lfs f0,412(r31)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f31);                                        // fcmpu cr6,f0,f31
    if (ctx.cr6.lt) {                                                       // bnl cr6
        hws::StoreNode(base, node, nd::kVisible, 1u);                       // li r11,1; stw r11,80(r3)
        ctx.f13 = Lfs(base, U32(ctx.r31) + p::kLevelFull);                  // lfs f13,408(r31)
        ctx.f12 = Lfs(base, U32(ctx.r31) + p::kLevel);                      // lfs f12,404(r31)
        ctx.f13 = Fsubs(ctx.f13, ctx.f0);                                   // fsubs f13,f13,f0
        ctx.f0 = Fdivs(ctx.f12, ctx.f13);                                   // fdivs f0,f12,f13
        hws::StoreNodeFloat(base, node, nd::kFill, ctx.f0);                 // stfs f0,28(r3)
    } else {
        hws::StoreNode(base, node, nd::kVisible, 0u);                       // li r11,0; stw r11,80(r3)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved, 1);
}

// sub_82215160 HudPanel::UpdateSlots(r3 panel, r4 a, r5 b, f1 c): slot k by
// its kind at +480 + 4k: 0 the decimal c, 1 the integer b, 2 the integer a
// (below 150); any other kind shows nothing.
PPC_FUNC_IMPL(__imp__sub_82215160) {
    guest_frames::Open(ctx, base, kSlotsFrame, kSlotsSaved, 1);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    PPC_STORE_U32(U32(ctx.r1) + kKindTwoWord, U32(ctx.r4));                 // stw r4,88(r1)
    PPC_STORE_U32(U32(ctx.r1) + kKindOneWord, U32(ctx.r5));                 // stw r5,92(r1)
    ctx.f31 = ctx.f1;                                                       // fmr f31,f1
    ctx.r30 = 0;                                                            // li r30,0
    ctx.r29 = U32(ctx.r31 + p::kSlotKinds);                                 // addi r29,r31,480
    do {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29));                               // lwz r11,0(r29)
        if (U32(ctx.r11) == 0) {                                            // cmpwi r11,0; bne
            ctx.r3 = U32(ctx.r31);                                          // mr r3,r31
            ctx.r4 = U32(ctx.r30);                                          // mr r4,r30
            ctx.f1 = ctx.f31;                                               // fmr f1,f31
            Call(ctx, base, &sub_82214330, fn::kUpdateSlots + sites::kDecimal);  // bl HudPanel::ShowSlotDecimal
        } else if (U32(ctx.r11) == 1) {                                     // cmpwi r11,1; bne
            ctx.r3 = U32(ctx.r31);                                          // mr r3,r31
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r1) + kKindOneWord);              // lwz r4,92(r1)
            ctx.r5 = U32(ctx.r30);                                          // mr r5,r30
            Call(ctx, base, &sub_822144B0, fn::kUpdateSlots + sites::kInteger);  // bl HudPanel::ShowSlotInteger
        } else if (U32(ctx.r11) == 2) {                                     // cmpwi r11,2; bne
            ctx.r3 = U32(ctx.r31);                                          // mr r3,r31
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r1) + kKindTwoWord);              // lwz r4,88(r1)
            ctx.r5 = U32(ctx.r30);                                          // mr r5,r30
            Call(ctx, base, &sub_822145A0, fn::kUpdateSlots + sites::kInteger150);  // bl HudPanel::ShowSlotInteger150
        }
        ctx.r30 = U32(ctx.r30 + 1);                                         // addi r30,r30,1
        ctx.r29 = U32(ctx.r29 + 4);                                         // addi r29,r29,4
    } while (U32(ctx.r30) < 3);                                             // cmpwi r30,3; blt
    guest_frames::Close(ctx, base, kSlotsFrame, kSlotsSaved, 1);
}

// sub_82212D08 HudPanel::ShowSlot(r3 panel, r4 k, r5 visible): the value
// group (0, k + 12) and the unit node (0, k + 9) of movie 0 get `visible`.
PPC_FUNC_IMPL(__imp__sub_82212D08) {
    guest_frames::Open(ctx, base, kSlotsFrame, kSlotsSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                  // mr r29,r5
    uint32_t node = hws::FindNode(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + p::kMovie0), 0, U32(ctx.r30 + 12),
                                  fn::kShowSlot + sites::kSlotShow);
    hws::StoreNode(base, node, nd::kVisible, U32(ctx.r29));                 // stw r29,80(r3)
    node = hws::FindNode(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + p::kMovie0), 0, U32(ctx.r30 + 9),
                         fn::kShowSlot + sites::kUnitShow);
    hws::StoreNode(base, node, nd::kVisible, U32(ctx.r29));                 // stw r29,80(r3)
    guest_frames::Close(ctx, base, kSlotsFrame, kSlotsSaved);
}
