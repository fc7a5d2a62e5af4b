// Translated functions: the pause menu's adjustment sub-screen rows (UI
// movie 4, item 10).
//   sub_8220D248 PauseMenu::StepAdjustValue      the sideways step on the rows: 1 when a value changed
//   sub_8220E888 PauseMenu::ShowAdjustValues     the three rows' texts and first marks from the edited values
//   sub_8220D130 PauseMenu::ShowAdjustRow        (row node, value): the value's text and its first mark
//   sub_8220E908 PauseMenu::ShowAdjustMarkers    the three rows' second marks (OptionsMenu::SetEntryFromLevel)
//   sub_8220D1D8 PauseMenu::SetAdjustOffset      (value): the highlight's offset as a float
//   sub_8220CAB0 PauseMenu::AdjustHighlightStep  step 17: named animation 192 started and looped
//   sub_8220E1F8 PauseMenu::AdjustMoveStep       step 18: the highlight moved from the previous row
//
// Frames: 160 bytes with r31 down to r27 saved; the conversion doubleword at
// 80(r1). Return addresses of the calls lie inside each function, increasing.
#include <cstdint>

#include "guest_frames.h"
#include "pause_menu_two_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pause_menu_two.h"

using namespace ppc_ops;
using namespace pause_menu_two_names;

namespace {

constexpr uint32_t kValueRows = 3, kChoiceRow = 3;
constexpr int32_t kLowest = -10, kHighestBeforeStep = 9;

// The choice row's named highlight: 195 while the first choice is set, else 196.
uint32_t ChoiceHighlight(PPCContext& ctx, uint8_t* base, uint32_t settings) {
    ctx.r11 = PPC_LOAD_U32(settings + ps::kChoice);                           // lwz r11,144(r29)
    return U32(ctx.r11) == 0 ? ps::kFirstChoice : ps::kSecondChoice;
}

// For each of the three rows (children 4, 5, 6 of node (10, 0)): `helper`
// with the row node and the edited value +60 + 4k.
void EachAdjustRow(PPCContext& ctx, uint8_t* base, PPCFunc* helper, bool bounded, uint32_t function) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = steps::Static(ctx, base, ps::kSettings);
    ctx.r30 = steps::MovieOf(ctx, base, ps::kCell);
    ctx.r29 = steps::FindNode(ctx, base, ctx.r30, ps::kAdjustItem, 0, function + 0x28);
    for (uint32_t k = 0; k < kValueRows; ++k) {
        ctx.r3 = steps::Child(ctx, base, ctx.r29, ps::kAdjustRows + k, function + 0x34 + 0x14 * k);
        ctx.r4 = SignWord(PPC_LOAD_U32(U32(ctx.r31) + ps::kEditAdjustments + 4 * k));  // lwz r4,60+4k(r31)
        if (bounded) ctx.r4 = steps::UsedAdjustment(ctx.r4);
        Call(ctx, base, helper, function + 0x40 + 0x14 * k);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

}  // namespace

// sub_8220D248 PauseMenu::StepAdjustValue: s = list +28, r = list +16.
PPC_FUNC_IMPL(__imp__sub_8220D248) {
    ctx.r31 = steps::Static(ctx, base, ps::kSettings);
    ctx.r30 = steps::Static(ctx, base, ps::kList);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + wd::kListSideways);                 // lwz r10,28(r30)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r30) + wd::kListRow);                       // lwz r9,16(r30)
    const int32_t s = S32(ctx.r10);
    const uint32_t r = U32(ctx.r9);
    ctx.r3 = 0;                                                               // li r3,0
    if (r < kValueRows) {
        const uint32_t at = U32(ctx.r31) + ps::kEditAdjustments + 4 * r;
        ctx.r11 = PPC_LOAD_U32(at);                                           // lwz r11,60+4r(r31)
        if (s == -1 && S32(ctx.r11) > kLowest) {                              // cmpwi r11,-10; ble
            PPC_STORE_U32(at, U32(ctx.r11 - 1));
            ctx.r3 = 1;
        } else if (s == 1 && S32(ctx.r11) <= kHighestBeforeStep) {            // cmpwi r11,9; bgt
            PPC_STORE_U32(at, U32(ctx.r11 + 1));
            ctx.r3 = 1;
        }
    } else if (r == kChoiceRow) {
        steps::ToggleChoice(ctx, base, U32(ctx.r31) + ps::kChoice, s);
    }
}

// sub_8220E888 PauseMenu::ShowAdjustValues.
PPC_FUNC_IMPL(__imp__sub_8220E888) { EachAdjustRow(ctx, base, sub_8220D130, false, fn::kShowAdjustValues); }

// sub_8220D130 PauseMenu::ShowAdjustRow(r3 the row node, r4 the value):
// child 0 the value (string 8), child 2 +12 the value's mark position.
PPC_FUNC_IMPL(__imp__sub_8220D130) {
    constexpr uint32_t f = fn::kShowAdjustRow;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r29 = ctx.r4;                                                         // mr r29,r4
    ctx.r30 = steps::MovieOf(ctx, base, ps::kCell);
    const uint32_t text = steps::Child(ctx, base, ctx.r31, ln::kAdjustText, f + 0x28);
    steps::SetNodeText(ctx, base, ctx.r30, text, ps::kNumber, {SignWord(ctx.r29)}, f + 0x38);
    const uint32_t mark = steps::Child(ctx, base, ctx.r31, ln::kEditMark, f + 0x44);
    ctx.r28 = mark;
    const double x = steps::MarkPosition(ctx, base, ctx.r29);
    Stfs(base, U32(ctx.r28) + wd::kNodeX, x);                                 // stfs f0,12(r28)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8220E908 PauseMenu::ShowAdjustMarkers.
PPC_FUNC_IMPL(__imp__sub_8220E908) { EachAdjustRow(ctx, base, sub_821BEA48, true, fn::kShowAdjustMarkers); }

// sub_8220D1D8 PauseMenu::SetAdjustOffset(r3 the value): child 0 of child 0
// of node (10, 0), its +16 = float(value).
PPC_FUNC_IMPL(__imp__sub_8220D1D8) {
    constexpr uint32_t f = fn::kSetAdjustOffset;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = steps::MovieOf(ctx, base, ps::kCell);
    const uint32_t node = steps::FindNode(ctx, base, ctx.r30, ps::kAdjustItem, 0, f + 0x28);
    const uint32_t first = steps::Child(ctx, base, node, 0, f + 0x34);
    const uint32_t inner = steps::Child(ctx, base, first, 0, f + 0x40);
    steps::StoreAsFloat(ctx, base, inner, wd::kNodeY, ctx.r31);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

namespace {

// PlayNamed (movie, id, 0, 0, 0, 0); LoopNamed (movie, id).
void PlayNamedLooped(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t site) {
    steps::PlayNamed(ctx, base, ctx.r30, id, site);
    steps::LoopNamed(ctx, base, ctx.r30, id, site + 8);
}

}  // namespace

// sub_8220CAB0 PauseMenu::AdjustHighlightStep (step 17).
PPC_FUNC_IMPL(__imp__sub_8220CAB0) {
    if (steps::EnterStep(ctx, base, ps::kCell)) PlayNamedLooped(ctx, base, ps::kAdjustHighlight, fn::kAdjustHighlightStep + 0x40);
    steps::LeaveStep(ctx, base, fn::kAdjustHighlightStep + 0x60);
}

// sub_8220E1F8 PauseMenu::AdjustMoveStep (step 18).
PPC_FUNC_IMPL(__imp__sub_8220E1F8) {
    if (steps::EnterStep(ctx, base, ps::kCell)) {
        constexpr uint32_t f = fn::kAdjustMoveStep;
        ctx.r29 = steps::Static(ctx, base, ps::kSettings);
        ctx.r28 = steps::Static(ctx, base, ps::kList);
        ctx.r27 = steps::OnList(ctx, base, cl::kGetPrevious, ctx.r28, f + 0x40);
        const uint32_t r = steps::OnList(ctx, base, cl::kGetSelection, ctx.r28, f + 0x48);
        const uint32_t p = U32(ctx.r27);
        // 1. The old highlight.
        if (p < kValueRows) {
            steps::StopNamed(ctx, base, ctx.r30, ps::kAdjustHighlight + p, f + 0x60);
        } else if (p == kChoiceRow) {
            steps::StopNamed(ctx, base, ctx.r30, ChoiceHighlight(ctx, base, U32(ctx.r29)), f + 0x70);
            PPC_STORE_U32(U32(ctx.r29) + ps::kChoice, 0u);                    // stw r11,144(r29)
            if (r == 0) {
                ctx.r3 = 0;
                Call(ctx, base, sub_8220D1D8, f + 0x80);
            } else if (r == 2) {
                ctx.r3 = ps::kAdjustOffsetRow2;
                Call(ctx, base, sub_8220D1D8, f + 0x88);
            }
        }
        // 2. The new one.
        if (r < kValueRows) {
            PlayNamedLooped(ctx, base, ps::kAdjustHighlight + r, f + 0xA0);
        } else if (r == kChoiceRow) {
            PlayNamedLooped(ctx, base, ChoiceHighlight(ctx, base, U32(ctx.r29)), f + 0xB0);
        }
        // 3. and 4. The rows' grow and shrink.
        steps::StopNamed(ctx, base, ctx.r30, ps::kAdjustShrink, f + 0xC0);
        steps::StopNamed(ctx, base, ctx.r30, ps::kAdjustGrow, f + 0xC8);
        if (p != kChoiceRow && r != kChoiceRow) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + wd::kListMoved);           // lwz r11,24(r28)
            if (S32(ctx.r11) == 1) steps::PlayNamed(ctx, base, ctx.r30, ps::kAdjustGrow, f + 0xD8);
            else if (S32(ctx.r11) == -1) steps::PlayNamed(ctx, base, ctx.r30, ps::kAdjustShrink, f + 0xE0);
        }
    }
    steps::LeaveStep(ctx, base, fn::kAdjustMoveStep + 0x100);
}
