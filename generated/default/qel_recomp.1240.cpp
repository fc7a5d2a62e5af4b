// Translated functions: the pause menu's main list set up. The row count
// from the menu kind's row codes, the list made over it with the selection
// kept in +148 (rows of code 4 made unselectable while the restriction flag
// is set), the rows' texts, the information panel of kinds 0 to 2, and the
// rows' colours by whether each can be chosen.
#include <bit>
#include <cstdint>

#include "pause_menu_steps.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/menu_framework.h"
#include "records/pause_menu.h"

namespace ps = pause_menu::settings;
namespace fn = pause_menu::fn;
namespace mv = pause_menu::movie;
namespace cd = pause_menu::code;

using namespace ppc_ops;
using namespace pause_menu_steps;

namespace {

// The main rows' group (7, 0): r29 its first field, r28 its child count.
// Frames of these functions keep r31 to r28.
constexpr uint32_t kRowsFrame = 144;
constexpr unsigned kRowsSaved = 4;

void RowGroup(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k) {
    FindNode(ctx, base, function, k, mv::kMainItem, 0);
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r3) + mv::kFirstField);                    // lwz r29,100(r3)
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r3) + mv::kChildCount);                    // lwz r28,104(r3)
}

// r3 = the number word at `at` of the settings times K (the title's double),
// rounded to single and truncated toward zero as the processor converts it.
uint32_t Scaled(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + at);                                // lwz r11,at(r31)
    ctx.f0 = WordToSingle(ctx.r11);                                           // extsw; std; lfd; fcfid; frsp
    ctx.r10 = Lis(pause_menu::kInfoScale);                                    // lis r10,-32256
    ctx.f13 = PPC_LOAD_F64(U32(ctx.r10 + Low(pause_menu::kInfoScale)));       // lfd f13,-23280(r10)
    ctx.f0 = Frsp(Fmul(ctx.f0, ctx.f13));                                     // fmul f0,f0,f13; frsp f0,f0
    ctx.f0 = Fctiwz(ctx.f0);                                                  // fctiwz f0,f0
    PPC_STORE_U64(U32(ctx.r1) + kLocal, std::bit_cast<uint64_t>(ctx.f0));     // stfd f0,96(r1)
    return PPC_LOAD_U32(U32(ctx.r1) + kLocal + 4);                            // lwz r7,100(r1)
}

}  // namespace

// sub_8220E418 PauseMenu::SetUpMainList.
PPC_FUNC_IMPL(__imp__sub_8220E418) {
    guest_frames::Open(ctx, base, kRowsFrame, kRowsSaved);
    ctx.r31 = Settings(ctx, base);
    ctx.r10 = pause_menu::kRowsPerKind;                                       // li r10,6
    PPC_STORE_U32(U32(ctx.r31) + ps::kRows, U32(ctx.r10));                    // stw r10,136(r31)
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + ps::kKind);                         // lwz r30,132(r31)
    for (uint32_t row = 0; row < pause_menu::kRowsPerKind; ++row) {
        if (RowCode(ctx, base, U32(ctx.r30), row) == pause_menu::kEndOfRows) {  // cmpwi cr6,r11,-1; bne cr6
            ctx.r10 = row;                                                    // mr r10,r9
            PPC_STORE_U32(U32(ctx.r31) + ps::kRows, U32(ctx.r10));            // stw r10,136(r31)
            break;
        }
    }
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + ps::kRows);                         // lwz r29,136(r31)
    InitList(ctx, base, fn::kSetUpMainList, 0, ctx.r29, ctx.r29);
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + ps::kSelection);                     // lwz r4,148(r31)
    ListCall(ctx, base, fn::kSetUpMainList, 1, fn::kSetSelection);            // bl MenuList::SetSelection
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ps::kRestricted);                   // lwz r11,156(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmpwi cr6,r11,0; beq cr6
        for (ctx.r28 = 0; S32(ctx.r28) < S32(ctx.r29); ctx.r28 = U32(ctx.r28 + 1)) {
            if (RowCode(ctx, base, U32(ctx.r30), U32(ctx.r28)) != cd::kRestrictedCode) continue;
            ctx.r5 = 0;                                                       // li r5,0
            ctx.r4 = ctx.r28;                                                 // mr r4,r28
            ListCall(ctx, base, fn::kSetUpMainList, 2, fn::kSetItem);         // bl MenuList::SetItem
        }
    }
    CallAt(ctx, base, fn::kSetUpMainList, 3, fn::kSetMainRowTexts);           // bl PauseMenu::SetMainRowTexts
    CallAt(ctx, base, fn::kSetUpMainList, 4, fn::kSetInfoPanel);              // bl PauseMenu::SetInfoPanel
    guest_frames::Close(ctx, base, kRowsFrame, kRowsSaved);
}

// sub_8220CB38 PauseMenu::SetMainRowTexts: each row of (7, 0) the text of
// its code (1989 + code) while the kind has a code for it, else hidden; it
// never shows a row again.
PPC_FUNC_IMPL(__imp__sub_8220CB38) {
    guest_frames::Open(ctx, base, kRowsFrame, kRowsSaved);
    ctx.r31 = Settings(ctx, base);
    RowGroup(ctx, base, fn::kSetMainRowTexts, 0);
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + ps::kKind);                         // lwz r30,132(r31)
    for (uint32_t i = 0; S32(i) < S32(ctx.r28); ++i) {
        const uint32_t code = i < pause_menu::kRowsPerKind ? RowCode(ctx, base, U32(ctx.r30), i) : pause_menu::kEndOfRows;
        if (code != pause_menu::kEndOfRows) {
            SetText(ctx, base, fn::kSetMainRowTexts, 1, mv::kMainItem, U32(ctx.r29 + i), mv::kRowTexts + code);
        } else {
            FindNode(ctx, base, fn::kSetMainRowTexts, 2, mv::kMainItem, U32(ctx.r29 + i));
            ctx.r11 = 0;                                                      // li r11,0
            PPC_STORE_U32(U32(ctx.r3) + mv::kShown, U32(ctx.r11));            // stw r11,80(r3)
        }
    }
    guest_frames::Close(ctx, base, kRowsFrame, kRowsSaved);
}

// sub_8220D418 PauseMenu::SetInfoPanel: the panel (-1, 0) shown for kinds 0
// to 2, its numbers set from the information words, the weekday picture.
PPC_FUNC_IMPL(__imp__sub_8220D418) {
    guest_frames::Open(ctx, base, kRowsFrame, kRowsSaved);
    ctx.r31 = Settings(ctx, base);
    FindNode(ctx, base, fn::kSetInfoPanel, 0, mv::kScene, 0);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ps::kKind);                         // lwz r11,132(r31)
    ctx.r11 = U32(ctx.r11) <= ps::kInfoKinds ? 1 : 0;                         // cmplwi cr6,r11,2; ...
    PPC_STORE_U32(U32(ctx.r3) + mv::kShown, U32(ctx.r11));                    // stw r11,80(r3)
    SetText(ctx, base, fn::kSetInfoPanel, 1, mv::kScene, 28, mv::kNumber, PPC_LOAD_U32(U32(ctx.r31) + ps::kShort));
    SetText(ctx, base, fn::kSetInfoPanel, 2, mv::kScene, 29, mv::kNumber, Scaled(ctx, base, ps::kFirstFloat));
    SetText(ctx, base, fn::kSetInfoPanel, 3, mv::kScene, 30, mv::kNumber, Scaled(ctx, base, ps::kSecondFloat));
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + ps::kCount);                         // lwz r6,108(r31)
    ctx.r5 = 21;                                                              // li r5,21
    ctx.r4 = Li(mv::kScene);                                                  // li r4,-1
    ctx.r3 = Movie(ctx, base);
    CallAt(ctx, base, fn::kSetInfoPanel, 4, fn::kSetTextFormatted);           // bl UiMovie::SetTextFormatted
    SetText(ctx, base, fn::kSetInfoPanel, 5, mv::kScene, 26, mv::kNumber, PPC_LOAD_U32(U32(ctx.r31) + ps::kDays));
    for (uint32_t k = 0; k < 3; ++k) SetText(ctx, base, fn::kSetInfoPanel, 6 + k, mv::kScene, 31 + k, mv::kInfoTexts + k);
    FindNode(ctx, base, fn::kSetInfoPanel, 9, mv::kScene, 24);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ps::kWeekday);                      // lwz r11,112(r31)
    PPC_STORE_U32(U32(ctx.r3) + mv::kPicture, U32(ctx.r11));                  // stw r11,108(r3)
    guest_frames::Close(ctx, base, kRowsFrame, kRowsSaved);
}

// sub_8220E700 PauseMenu::ColourMainRows: a row that can be chosen
// 205, 235, 67; one that cannot (item word 0, or beyond the list's count)
// 255, 255, 255.
PPC_FUNC_IMPL(__imp__sub_8220E700) {
    guest_frames::Open(ctx, base, kRowsFrame, kRowsSaved);
    RowGroup(ctx, base, fn::kColourMainRows, 0);
    for (ctx.r30 = 0; S32(ctx.r30) < S32(ctx.r28); ctx.r30 = U32(ctx.r30 + 1)) {
        ctx.r31 = List(ctx, base);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + menu_framework::list::kCount);   // lwz r11,0(r31)
        bool on = false;
        if (S32(ctx.r30) < S32(ctx.r11)) {                                    // cmpw cr6,r30,r11; bge cr6
            ctx.r4 = ctx.r30;                                                 // mr r4,r30
            ListCall(ctx, base, fn::kColourMainRows, 1, fn::kGetItem);        // bl MenuList::GetItem
            on = U32(ctx.r3) != 0;
        }
        FindNode(ctx, base, fn::kColourMainRows, 2, mv::kMainItem, U32(ctx.r29 + ctx.r30));
        const uint32_t* colour = on ? mv::kOn : mv::kOff;
        PPC_STORE_U32(U32(ctx.r3) + mv::kRed, colour[0]);                     // stw r11,56(r3)
        PPC_STORE_U32(U32(ctx.r3) + mv::kGreen, colour[1]);                   // stw r10,60(r3)
        PPC_STORE_U32(U32(ctx.r3) + mv::kBlue, colour[2]);                    // stw r9,64(r3)
    }
    guest_frames::Close(ctx, base, kRowsFrame, kRowsSaved);
}
