// Translated functions: the gauge HUD's car icons in item 7 of movie 22. The
// icons are chosen when a racer is bound, from the five kind words of its car
// entry (and its model), and fill the slots from the last one; each tick the
// slots show their kind's value: the decimal, the integer below 120 or the
// integer below 150.
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"

PPC_FUNC(sub_82217380);  // GaugeView::ShowSlot (RaceHud::ShowGaugeIconSlot)
PPC_FUNC(sub_82216FD0);  // GaugeView::ShowSlotDecimal (RaceHud::ShowGaugeValue0)
PPC_FUNC(sub_82217168);  // GaugeView::ShowSlotInteger (RaceHud::ShowGaugeValue1)
PPC_FUNC(sub_82217270);  // RaceHud::ShowGaugeValue2

namespace hws = hud_widget_steps;
namespace gh = race_hud::gauge_hud;
namespace n = race_hud::gauge_hud::nodes;
namespace ic = race_hud::gauge_hud::icons;
namespace fn = race_hud::gauge_hud::fn;
namespace nd = race_hud::node;

using namespace ppc_ops;

namespace {

// The value row: r22 to r31 saved, as the other slots'. The set-up: r26 to
// r31. The slots' update: r28 to r31 and f31, a and b kept at 84(r1), 88(r1).
constexpr uint32_t kRowFrame = 208, kRowSaved = 10;
constexpr uint32_t kSetUpFrame = 144, kSetUpSaved = 6;
constexpr uint32_t kSlotsFrame = 128, kSlotsSaved = 4, kSlotsFloats = 1, kKindOneWord = 84, kKindTwoWord = 88;

namespace sites {
inline constexpr uint32_t kRowMovie = 0x3C, kRowGroup = 0x4C, kRowChild = 0x80, kRowUnit = 0xE8;
inline constexpr uint32_t kShowSlot = 0x118, kShowSlotStride = 0x14, kIconsMovie = 0x160, kIndicator = 0x174;
inline constexpr uint32_t kValue0 = 0x44, kValue1 = 0x58, kValue2 = 0x6C;
}  // namespace sites
static_assert(fn::kValue2 + sites::kRowUnit < fn::kShowSlot);
static_assert(fn::kSetUpIcons + sites::kIndicator < fn::kUpdateSlots && fn::kUpdateSlots + sites::kValue2 < 0x82217AC8u);

}  // namespace

// sub_82217270 RaceHud::ShowGaugeValue2(r3 view, r4 v, r5 k): v of at most
// 149 (unsigned) in the group (7, k + 12); the icon (7, k + 9) shown with
// picture 2. Larger values change nothing.
PPC_FUNC_IMPL(__imp__sub_82217270) {
    if (U32(ctx.r4) > gh::kKindTwoLimit) return;                            // cmplwi r4,149; bgtlr
    guest_frames::Open(ctx, base, kRowFrame, kRowSaved);
    ctx.r26 = U32(ctx.r4);                                                  // mr r26,r4
    ctx.r31 = U32(ctx.r5);                                                  // mr r31,r5
    ctx.r25 = n::kIconItem;                                                 // li r25,7
    ctx.r30 = hws::FindMovie(ctx, base, n::kMovie, fn::kValue2 + sites::kRowMovie);  // mr r30,r3
    hws::IntegerRow(ctx, base, U32(ctx.r31 + n::kFirstValue), fn::kValue2 + sites::kRowGroup,
                    fn::kValue2 + sites::kRowChild);
    const uint32_t icon = hws::FindNode(ctx, base, ctx.r30, n::kIconItem, U32(ctx.r31 + n::kFirstIcon),
                                        fn::kValue2 + sites::kRowUnit);
    hws::StoreNode(base, icon, nd::kVisible, 1u);                           // li r11,1; stw r11,80(r3)
    hws::StoreNode(base, icon, nd::kPicture, gh::kKindTwoPicture);          // li r11,2; stw r11,108(r3)
    guest_frames::Close(ctx, base, kRowFrame, kRowSaved);
}

// sub_822178A0 RaceHud::SetUpGaugeIcons (GaugeView::SetUpSlots)(r3 view): the
// bound vehicle's car entry's kind words set the indicator (1) and the flags
// of icon kinds 0, 1, 2 (words 2, 3, 4); model 10 sets the indicator too.
// Slots +252, +248, +244 in turn take the first flag left (-1 for none);
// position k is shown when its slot holds a kind; node (7, 1) shows the
// indicator.
PPC_FUNC_IMPL(__imp__sub_822178A0) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = 0;                                                            // li r30,0: the indicator
    ctx.r29 = 0;                                                            // li r29,0: kind 0's flag
    ctx.r28 = 0;                                                            // li r28,0: kind 1's
    ctx.r27 = 0;                                                            // li r27,0: kind 2's
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + gh::kState);                      // lwz r11,0(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + gh::kVehicle);                    // lwz r10,240(r11)
    // qel-fix: a racer bound while the vehicle table was missing has a
    // vehicle of 0, whose car entry would be read from page 0; it shows no
    // icon and no indicator.
    if (U32(ctx.r10) != 0) {
        ctx.r26 = PPC_LOAD_U32(U32(ctx.r10) + ic::kCarEntry);               // lwz r26,5712(r10)
        ctx.r10 = U32(ctx.r26 + ic::kFirstKindWord);                        // addi r10,r26,1832
        ctx.ctr = ic::kKindWords;                                           // li r9,5; mtctr r9
        do {
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r10));                            // lwz r9,0(r10)
            switch (U32(ctx.r9)) {                                          // cmpwi r9,1 .. 4; bne
                case 1: ctx.r30 = 1; break;                                 // li r30,1
                case 2: ctx.r29 = 1; break;                                 // li r29,1
                case 3: ctx.r28 = 1; break;                                 // li r28,1
                case 4: ctx.r27 = 1; break;                                 // li r27,1
                default: break;
            }
            ctx.r10 = U32(ctx.r10 + ic::kKindWordStride);                   // addi r10,r10,12
            ctx.ctr = U32(ctx.ctr - 1);
        } while (U32(ctx.ctr) != 0);                                        // bdnz
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r26) + ic::kModel);                   // lwz r9,12(r26)
        if (U32(ctx.r9) == ic::kIndicatorModel) ctx.r30 = 1;                // cmpwi r9,10; bne; li r30,1
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + gh::kState);                      // lwz r11,0(r31)
    for (int32_t k = gh::kSlotCount - 1; k >= 0; --k) {                     // +252, +248, +244
        const uint32_t slot = U32(ctx.r11 + gh::kSlots + 4 * static_cast<uint32_t>(k));
        ctx.r10 = ic::kEmpty;                                               // li r10,-1
        PPC_STORE_U32(slot, U32(ctx.r10));                                  // stw r10,slot(r11)
        if (U32(ctx.r29) != 0) {                                            // cmpwi r29,0; beq
            ctx.r29 = 0;                                                    // li r29,0
            ctx.r10 = 0;                                                    // li r10,0
        } else if (U32(ctx.r28) != 0) {                                     // cmpwi r28,0; beq
            ctx.r28 = 0;
            ctx.r10 = 1;                                                    // li r10,1
        } else if (U32(ctx.r27) != 0) {                                     // cmpwi r27,0; beq
            ctx.r27 = 0;
            ctx.r10 = 2;                                                    // li r10,2
        }
        PPC_STORE_U32(slot, U32(ctx.r10));                                  // stw r10,slot(r11)
    }
    for (ctx.r29 = 0; U32(ctx.r29) < gh::kSlotCount; ctx.r29 = U32(ctx.r29 + 1)) {  // li r29,0 .. cmpwi r29,3; blt
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + gh::kState);                  // lwz r11,0(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + gh::kSlots + 4 * U32(ctx.r29)));  // rlwinm; add; lwz r11,244(r11)
        ctx.r5 = U32(ctx.r11) < gh::kSlotCount ? 1u : 0u;                  // cmplwi r11,2; li r5,1 / li r5,0
        ctx.r4 = U32(ctx.r29);                                              // mr r4,r29
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        Call(ctx, base, &sub_82217380, fn::kSetUpIcons + sites::kShowSlot + sites::kShowSlotStride * U32(ctx.r29));
    }
    const uint32_t movie = hws::FindMovie(ctx, base, n::kMovie, fn::kSetUpIcons + sites::kIconsMovie);
    hws::SetVisible(ctx, base, movie, n::kIconItem, n::kIndicator, U32(ctx.r30), fn::kSetUpIcons + sites::kIndicator);
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}

// sub_82217A30 RaceHud::UpdateGaugeSlots (GaugeView::UpdateSlots)(r3 view, r4
// a, r5 b, f1 x): position k by its slot: kind 0 the decimal x, kind 1 the
// integer a, kind 2 the integer b; an empty slot nothing.
PPC_FUNC_IMPL(__imp__sub_82217A30) {
    guest_frames::Open(ctx, base, kSlotsFrame, kSlotsSaved, kSlotsFloats);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    PPC_STORE_U32(U32(ctx.r1) + kKindOneWord, U32(ctx.r4));                 // stw r4,84(r1)
    PPC_STORE_U32(U32(ctx.r1) + kKindTwoWord, U32(ctx.r5));                 // stw r5,88(r1)
    ctx.f31 = ctx.f1;                                                       // fmr f31,f1
    ctx.r30 = 0;                                                            // li r30,0
    do {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + gh::kState);                  // lwz r11,0(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + gh::kSlots + 4 * U32(ctx.r30)));  // rlwinm; add; lwz r11,244(r11)
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        if (U32(ctx.r11) == 0) {                                            // cmpwi r11,0; bne
            ctx.r4 = U32(ctx.r30);                                          // mr r4,r30
            ctx.f1 = ctx.f31;                                               // fmr f1,f31
            Call(ctx, base, &sub_82216FD0, fn::kUpdateSlots + sites::kValue0);  // bl ShowGaugeValue0
        } else if (U32(ctx.r11) == 1) {                                     // cmpwi r11,1; bne
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r1) + kKindOneWord);              // lwz r4,84(r1)
            ctx.r5 = U32(ctx.r30);                                          // mr r5,r30
            Call(ctx, base, &sub_82217168, fn::kUpdateSlots + sites::kValue1);  // bl ShowGaugeValue1
        } else if (U32(ctx.r11) == 2) {                                     // cmpwi r11,2; bne
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r1) + kKindTwoWord);              // lwz r4,88(r1)
            ctx.r5 = U32(ctx.r30);                                          // mr r5,r30
            Call(ctx, base, &sub_82217270, fn::kUpdateSlots + sites::kValue2);  // bl ShowGaugeValue2
        }
        ctx.r30 = U32(ctx.r30 + 1);                                         // addi r30,r30,1
    } while (U32(ctx.r30) < gh::kSlotCount);                                // cmpwi r30,3; blt
    guest_frames::Close(ctx, base, kSlotsFrame, kSlotsSaved, kSlotsFloats);
}
