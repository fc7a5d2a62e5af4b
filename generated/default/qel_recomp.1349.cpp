// Translated functions: the movie texts' setters, in their item forms (the
// node found by (item or -1, field)) and node forms. Each gets or makes the
// node's record, changes it and enters the pair {id, record}: a string of
// the table formatted into the cleared page (SetText and SetNodeText also
// return to page 0; the others keep the page), a Shift-JIS byte string, the
// value string 9 or the zero string 8, a cleared page, the lines skipped,
// the scroll delay and speed, the scroll switch with delay 45, the tick
// counter reset.
//
// A pair that finds no node, and a text the full table refuses, change
// nothing.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movie_texts.h).
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_texts.h"
#include "ui_movie_text_steps.h"

namespace tx = ui_movie_texts;
namespace rec = ui_movie_texts::record;
namespace frames = ui_movie_texts::frames;
namespace sites = ui_movie_texts::sites;
namespace steps = ui_movie_text_steps;

using namespace ppc_ops;

namespace {

static_assert(Built(tx::data::kSwitchSpeed) == tx::data::kSwitchSpeed);
static_assert(tx::fn::kFormatV == 0x8210A990u && tx::fn::kWidenShiftJis == 0x82108A70u);

// Strings::FormatV(strings, the record's page, the string id in r29 as 16
// bits, the argument list at `list`).
void FormatInto(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t list) {
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r3) + rec::kPage);                          // lwz r4,0(r3)
    ctx.r6 = list;                                                            // addi r6,r1,... / mr r6,r28
    ctx.r5 = U32(ctx.r29) & 0xFFFFu;                                          // clrlwi r5,r29,16
    ctx.r3 = steps::StringsObject(base);                                      // lis; lwz r3,23604(r11)
    Call(ctx, base, &sub_8210A990, at + sites::kChangeAt);                    // bl Strings::FormatV
}

// Page 0, then the string with the arguments from the setter's own home
// slots (`home` in the caller's frame).
template <uint32_t kHome>
void FirstPageFormatted(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + rec::kPageIndex, U32(ctx.r11));               // stw r11,20(r3)
    FormatInto(ctx, base, at, U32(ctx.r1 + frames::kSetter + kHome));
}

// The string with the list in r28; the page kept.
void ListFormatted(PPCContext& ctx, uint8_t* base, uint32_t at) { FormatInto(ctx, base, at, U32(ctx.r28)); }

// Strings::WidenShiftJis(font, page, the byte string in r29).
void ShiftJis(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r3) + rec::kPage);                          // lwz r4,0(r3)
    ctx.r5 = U32(ctx.r29);                                                    // mr r5,r29
    ctx.r3 = steps::FontObject(base);                                         // lis; lwz r3,23552(r11)
    Call(ctx, base, &sub_82108A70, at + sites::kChangeAt);                    // bl Strings::WidenShiftJis
}

// Strings::Format(strings, page, 9, v) for v in r29 not 0, else (..., 8, 0).
void Formatted(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r3) + rec::kPage);                          // lwz r4,0(r3)
    ctx.r3 = steps::StringsObject(base);                                      // lis; lwz r3,23604(r11)
    if (U32(ctx.r29) != 0) {                                                  // cmplwi cr6,r29,0; beq cr6
        ctx.r6 = U32(ctx.r29);                                                // mr r6,r29
        ctx.r5 = tx::kValueString;                                            // li r5,9
    } else {
        ctx.r6 = 0;                                                           // li r6,0
        ctx.r5 = tx::kZeroString;                                             // li r5,8
    }
    Call(ctx, base, &sub_8210ABC0, at + sites::kChangeAt);                    // bl Strings::Format
}

void NoChange(PPCContext&, uint8_t*, uint32_t) {}

// The tick counter 0.
void ResetTicks(PPCContext& ctx, uint8_t* base, uint32_t) {
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + rec::kTicks, U32(ctx.r11));                   // stw r11,8(r3)
}

// The lines skipped := r29.
void FirstLine(PPCContext& ctx, uint8_t* base, uint32_t) {
    PPC_STORE_U32(U32(ctx.r3) + rec::kFirstLine, U32(ctx.r29));               // stw r29,24(r3)
}

// The delay := r29, the speed := f1 as a single (kept at +84).
void DelayAndSpeed(PPCContext& ctx, uint8_t* base, uint32_t) {
    PPC_STORE_U32(U32(ctx.r3) + rec::kDelay, U32(ctx.r29));                   // stw r29,12(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + frames::kRecordWord + 4);            // lfs f0,84(r1)
    PPC_STORE_U32(U32(ctx.r3) + rec::kSpeed, U32(ctx.r11));                   // stfs f0,16(r3)
}

// The scroll switch := r29, the delay 45, the speed the float at 0x820021F8.
void ScrollSwitch(PPCContext& ctx, uint8_t* base, uint32_t) {
    PPC_STORE_U32(U32(ctx.r3) + rec::kScrolls, U32(ctx.r29));                 // stw r29,4(r3)
    ctx.r11 = tx::kSwitchDelay;                                               // li r11,45
    PPC_STORE_U32(U32(ctx.r3) + rec::kDelay, U32(ctx.r11));                   // stw r11,12(r3)
    ctx.r11 = Lis(tx::data::kSwitchSpeed);                                    // lis r11,-32256
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(tx::data::kSwitchSpeed)));       // lwz r11,8696(r11)
    PPC_STORE_U32(U32(ctx.r3) + rec::kSpeed, U32(ctx.r11));                   // stw r11,16(r3)
}

// r7 to r10 (the item form) or r6 to r10 (the node form) into their home
// slots in the caller's frame, before the frame is made.
void HomeSlots(PPCContext& ctx, uint8_t* base, int first, uint32_t home) {
    for (int r = first; r <= 10; ++r)                                         // std r7,48(r1) ... std r10,72(r1)
        PPC_STORE_U64(U32(ctx.r1) + home + 8 * static_cast<uint32_t>(r - first), ctx.gpr(r));
}

}  // namespace

// sub_8211C1F8 UiMovie::SetText(r3 movie, r4 item, r5 field, r6 string id,
// r7 onward the arguments): the page cleared, page 0, the string formatted
// with the arguments from r7's home slot.
PPC_FUNC_IMPL(__imp__sub_8211C1F8) {
    HomeSlots(ctx, base, 7, frames::kSetTextHome);
    steps::ItemSetter(ctx, base, tx::fn::kSetText, true, &FirstPageFormatted<frames::kSetTextHome>);
}

// sub_8211C2C8 UiMovie::SetTextShiftJis(r3 movie, r4 item, r5 field, r6
// byte string): the page cleared, the bytes widened into it; the page kept.
PPC_FUNC_IMPL(__imp__sub_8211C2C8) { steps::ItemSetter(ctx, base, tx::fn::kSetTextShiftJis, true, &ShiftJis); }

// sub_8211C370 UiMovie::SetTextWord24(r3 movie, r4 item, r5 field, r6
// lines): the lines skipped.
PPC_FUNC_IMPL(__imp__sub_8211C370) { steps::ItemSetter(ctx, base, tx::fn::kSetTextWord24, false, &FirstLine); }

// sub_8211C470 UiMovie::ClearText(r3 movie, r4 item, r5 field): the page
// cleared and the tick counter 0.
PPC_FUNC_IMPL(__imp__sub_8211C470) { steps::ItemSetter(ctx, base, tx::fn::kClearText, true, &ResetTicks); }

// sub_8211C4F0 UiMovie::SetTextParams(r3 movie, r4 item, r5 field, r6 delay,
// f1 speed): the scroll delay and speed.
PPC_FUNC_IMPL(__imp__sub_8211C4F0) { steps::ItemSetter(ctx, base, tx::fn::kSetTextParams, false, &DelayAndSpeed); }

// sub_8211C570 UiMovie::SetTextParam45(r3 movie, r4 item, r5 field, r6
// switch): the scroll switch, delay 45, the speed at 0x820021F8.
PPC_FUNC_IMPL(__imp__sub_8211C570) { steps::ItemSetter(ctx, base, tx::fn::kSetTextParam45, false, &ScrollSwitch); }

// sub_8211C5F8 UiMovie::ResetTextScroll(r3 movie, r4 item, r5 field): the
// tick counter 0.
PPC_FUNC_IMPL(__imp__sub_8211C5F8) { steps::ItemSetter(ctx, base, tx::fn::kResetScroll, false, &ResetTicks); }

// sub_8211C740 UiMovie::SetTextFormatted(r3 movie, r4 item, r5 field, r6
// value): the page cleared, string 9 with the value (string 8 with 0 for
// 0); the page kept.
PPC_FUNC_IMPL(__imp__sub_8211C740) { steps::ItemSetter(ctx, base, tx::fn::kSetTextFormatted, true, &Formatted); }

// sub_8211C7E8 UiMovie::SetNodeText(r3 movie, r4 node, r5 string id, r6
// onward the arguments): the page cleared, page 0, the string formatted with
// the arguments from r6's home slot.
PPC_FUNC_IMPL(__imp__sub_8211C7E8) {
    HomeSlots(ctx, base, 6, frames::kSetNodeTextHome);
    steps::NodeSetter(ctx, base, tx::fn::kSetNodeText, true, &FirstPageFormatted<frames::kSetNodeTextHome>);
}

// sub_8211C8A0 UiMovie::SetNodeTextShiftJis(r3 movie, r4 node, r5 byte
// string): the page cleared, the bytes widened; the page kept.
PPC_FUNC_IMPL(__imp__sub_8211C8A0) { steps::NodeSetter(ctx, base, tx::fn::kSetNodeTextShiftJis, true, &ShiftJis); }

// sub_8211CA18 UiMovie::SetNodeTextFormatted(r3 movie, r4 node, r5 value):
// string 9 with the value, or string 8; the page kept.
PPC_FUNC_IMPL(__imp__sub_8211CA18) { steps::NodeSetter(ctx, base, tx::fn::kSetNodeTextFormatted, true, &Formatted); }

// sub_8211CBD8 UiMovie::SetNodeTextOneArg(r3 movie, r4 node, r5 string id,
// r6 argument list): the page cleared, the string formatted with the list;
// the page kept.
PPC_FUNC_IMPL(__imp__sub_8211CBD8) { steps::NodeSetter(ctx, base, tx::fn::kSetNodeTextOneArg, true, &ListFormatted); }

// sub_8211CC50 UiMovie::ClearNodeText(r3 movie, r4 node): the page cleared;
// the tick counter kept.
PPC_FUNC_IMPL(__imp__sub_8211CC50) { steps::NodeSetter(ctx, base, tx::fn::kClearNodeText, true, &NoChange); }

// sub_8211CCC0 UiMovie::SetNodeTextParam45(r3 movie, r4 node, r5 switch):
// the scroll switch, delay 45, the speed at 0x820021F8.
PPC_FUNC_IMPL(__imp__sub_8211CCC0) { steps::NodeSetter(ctx, base, tx::fn::kSetNodeParam45, false, &ScrollSwitch); }

// sub_8211CD28 UiMovie::ResetNodeTextScroll(r3 movie, r4 node): the tick
// counter 0.
PPC_FUNC_IMPL(__imp__sub_8211CD28) { steps::NodeSetter(ctx, base, tx::fn::kResetNodeScroll, false, &ResetTicks); }
