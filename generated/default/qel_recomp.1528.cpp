// Translated functions: the results page's texts on movie 17: the set-up at
// the opening (menu rows, board rows hidden, prompts, class and choice
// texts), the button prompt pairs, the class texts, icons and animation, the
// ticker and the menu's highlight bar. Each reaches the results record
// through 0x82814E10 or its argument; none keeps state.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_steps.h"
#include "race_results_steps.h"
#include "records/race_end_screen_records.h"
#include "records/race_results.h"

namespace st = race_results::statics;
namespace fl = race_results::flow;
namespace tx = race_end_ui::texts;
namespace fn = race_end_ui::fn;
namespace ui = race_results_steps::ui;

using namespace ppc_ops;
using race_end_steps::EnterPage;
using race_results_steps::CallAddress;
using race_results_steps::FlowPointer;
using race_results_steps::NodeStep;
using race_results_steps::PlayNamed;
using race_results_steps::SetText;
using race_results_steps::StopNamed;

namespace {

// r28 to r31 saved.
constexpr uint32_t kFrame = 128, kSaved = 4;

// lwz r30,24(r31): movie 17 of the record at r31.
uint32_t Movie17(PPCContext& ctx, uint8_t* base) {
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + fl::kMovie17);
    return U32(ctx.r30);
}

// The class text of class value c: 0 to 7 their strings, any other 0.
uint32_t ClassText(uint32_t c) { return c < tx::kClassCount ? tx::kClassStrings[c] : 0u; }

// ShowClass's body for the class index c (0 to 7): the labels, the 27 icon
// nodes hidden, the class's two shown, the animations 47 to 65 stopped and
// the class's one restarted.
void ShowClassBody(PPCContext& ctx, uint8_t* base, uint32_t c, uint32_t site) {
    for (uint32_t i = 0; i < 4; ++i)
        SetText(ctx, base, ctx.r30, tx::kClassItem, tx::kClassLabelField + i, tx::kClassLabels[i], {}, site + 4 * i);
    for (uint32_t field = tx::kIconBase; field <= tx::kIconLast; ++field)  // the hide loop, r29 the field
        NodeStep(ctx, base, ui::kHideNode, ctx.r30, tx::kClassItem, field, site + 0x40);
    NodeStep(ctx, base, tx::kShowNode, ctx.r30, tx::kClassItem, U32(tx::kIconBase + tx::kIconField[c]), site + 0x60);
    NodeStep(ctx, base, tx::kShowNode, ctx.r30, tx::kClassItem, U32(tx::kIconBase + tx::kSecondIconField[c]),
             site + 0x78);
    for (uint32_t id = tx::kFirstAnimation; id <= tx::kLastAnimation; ++id)  // the stop loop
        StopNamed(ctx, base, ctx.r30, id, site + 0x90);
    StopNamed(ctx, base, ctx.r30, tx::kFirstAnimation + tx::kAnimationOffset[c], site + 0xA8);
    PlayNamed(ctx, base, ctx.r30, tx::kFirstAnimation + tx::kAnimationOffset[c], site + 0xC0);
}

// ShowPromptPair's and ShowPromptPairs' first half: (1, 4) and (1, 5)
// shown; when both nodes exist their frames 0. Answers whether both exist.
bool ShowFirstPair(PPCContext& ctx, uint8_t* base, uint32_t site) {
    NodeStep(ctx, base, tx::kShowNode, ctx.r30, tx::kPromptItem, 4, site);
    NodeStep(ctx, base, tx::kShowNode, ctx.r30, tx::kPromptItem, 5, site + 0x14);
    ctx.r29 = NodeStep(ctx, base, ui::kFindNode, ctx.r30, tx::kPromptItem, 4, site + 0x28);
    ctx.r28 = NodeStep(ctx, base, ui::kFindNode, ctx.r30, tx::kPromptItem, 5, site + 0x3C);
    if (U32(ctx.r29) == 0 || U32(ctx.r28) == 0) return false;              // cmplwi; beq (both)
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r29) + ui::kPicture, U32(ctx.r11));               // stw r11,108(r29)
    PPC_STORE_U32(U32(ctx.r28) + ui::kPicture, U32(ctx.r11));               // stw r11,108(r28)
    return true;
}

void HidePrompts(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t site) {
    for (uint32_t field = first; field <= 9; ++field)
        NodeStep(ctx, base, ui::kHideNode, ctx.r30, tx::kPromptItem, field, site + 0x14 * (field - first));
}

}  // namespace

// sub_8221E038 RaceResultsScreen::SetUpTexts(r3 record): the menu rows'
// strings, board rows (-1, 23) to (-1, 27) hidden, the prompt pair; for
// class 0 the rest in the class-0 tail (InitPanel with movie 17); otherwise
// (-1, 21) the class text, (-1, 22) string 1 or 0 by the choice word, (-1, 17)
// and (-1, 16) hidden, the class and the ticker.
PPC_FUNC_IMPL(__imp__sub_8221E038) {
    const uint32_t f = fn::kSetUpTexts;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    Movie17(ctx, base);
    for (uint32_t i = 0; i < 4; ++i)
        SetText(ctx, base, ctx.r30, tx::kMenuItem, tx::kMenuFirstField + i, tx::kMenuStrings[i], {}, f + 0x20 + 0x18 * i);
    for (uint32_t i = 0; i < tx::kBoardRows; ++i)
        NodeStep(ctx, base, ui::kHideNode, ctx.r30, ui::kTopLevel, tx::kBoardFirst + i, f + 0x90);
    CallAddress(ctx, base, tx::kShowPromptPair, f + 0xA4);                  // bl ShowPromptPair
    ctx.r11 = Lis(tx::kClassValue);                                         // lis r11,hi
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r11 + Low(tx::kClassValue)));            // lwz r29,lo(r11)
    if (U32(ctx.r29) == 0) {                                                // cmpwi r29,0; bne
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        CallAddress(ctx, base, tx::kClassZeroTail, f + 0xB8);               // bl the class-0 tail
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    SetText(ctx, base, ctx.r30, ui::kTopLevel, tx::kClassField, ClassText(U32(ctx.r29)), {}, f + 0xD8);
    ctx.r11 = Lis(tx::kChoiceWord);                                         // lis r11,hi
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(tx::kChoiceWord)));            // lwz r11,lo(r11)
    ctx.r6 = U32(ctx.r11) == 0 ? 1 : 0;                                     // cntlzw; rlwinm r6,..,27,31,31
    SetText(ctx, base, ctx.r30, ui::kTopLevel, tx::kChoiceField, U32(ctx.r6), {}, f + 0xF4);
    NodeStep(ctx, base, ui::kHideNode, ctx.r30, ui::kTopLevel, tx::kTimeNode, f + 0x108);
    NodeStep(ctx, base, ui::kHideNode, ctx.r30, ui::kTopLevel, tx::kRankNode, f + 0x11C);
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    CallAddress(ctx, base, tx::kShowClass, f + 0x128);                      // bl ShowClass
    CallAddress(ctx, base, tx::kSetTicker, f + 0x12C);                      // bl SetTicker
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221D050 RaceResultsScreen::ShowPromptPair(): (1, 4) and (1, 5) shown
// (their frames 0 when both exist), (1, 6) to (1, 9) hidden.
PPC_FUNC_IMPL(__imp__sub_8221D050) {
    const uint32_t f = tx::kShowPromptPair;
    EnterPage(ctx, base, kFrame, kSaved);
    ShowFirstPair(ctx, base, f + 0x24);
    HidePrompts(ctx, base, 6, f + 0x84);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221CEA0 RaceResultsScreen::ShowPromptPairs(): (1, 4) and (1, 5)
// shown; when both exist their frames 0, (1, 7) and (1, 6) shown, and when
// those both exist their frames 1 and (1, 8), (1, 9) hidden.
PPC_FUNC_IMPL(__imp__sub_8221CEA0) {
    const uint32_t f = tx::kShowPromptPairs;
    EnterPage(ctx, base, kFrame, kSaved);
    if (ShowFirstPair(ctx, base, f + 0x24)) {
        NodeStep(ctx, base, tx::kShowNode, ctx.r30, tx::kPromptItem, 7, f + 0x84);
        NodeStep(ctx, base, tx::kShowNode, ctx.r30, tx::kPromptItem, 6, f + 0x98);
        ctx.r29 = NodeStep(ctx, base, ui::kFindNode, ctx.r30, tx::kPromptItem, 7, f + 0xAC);
        ctx.r28 = NodeStep(ctx, base, ui::kFindNode, ctx.r30, tx::kPromptItem, 6, f + 0xC0);
        if (U32(ctx.r29) != 0 && U32(ctx.r28) != 0) {                       // cmplwi; beq (both)
            ctx.r11 = 1;                                                    // li r11,1
            PPC_STORE_U32(U32(ctx.r29) + ui::kPicture, U32(ctx.r11));       // stw r11,108(r29)
            PPC_STORE_U32(U32(ctx.r28) + ui::kPicture, U32(ctx.r11));       // stw r11,108(r28)
            HidePrompts(ctx, base, 8, f + 0xE0);
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221D1A8 RaceResultsScreen::ShowClass(r3 record): class 0 goes to
// ShowClassFirst; classes 1 to 7 their icons and animation; any other class
// those of class 0.
PPC_FUNC_IMPL(__imp__sub_8221D1A8) {
    ctx.r11 = Lis(tx::kClassValue);                                         // lis r11,hi
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(tx::kClassValue)));            // lwz r11,lo(r11)
    if (U32(ctx.r11) == 0) {                                                // cmpwi r11,0; beq ShowClassFirst
        ctx.ctr = tx::kShowClassFirst;
        PPC_CALL_UNBUILT(tx::kShowClass + 0x10, tx::kShowClassFirst);       // b ShowClassFirst (tail call)
        return;
    }
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    Movie17(ctx, base);
    const uint32_t c = U32(ctx.r11) < tx::kClassCount ? U32(ctx.r11) : 0u;  // cmplwi r11,7; bgt: index 0
    ShowClassBody(ctx, base, c, tx::kShowClass + 0x30);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221D2B4 RaceResultsScreen::ShowClassFirst(r3 record): ShowClass's
// path for class 0.
PPC_FUNC_IMPL(__imp__sub_8221D2B4) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    Movie17(ctx, base);
    ShowClassBody(ctx, base, 0, tx::kShowClassFirst + 0x20);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221D130 RaceResultsScreen::SetTicker(): (2, 0) string 967, its text
// words 300 and 1.0, then 1 (SetTextParam45).
PPC_FUNC_IMPL(__imp__sub_8221D130) {
    const uint32_t f = tx::kSetTicker;
    EnterPage(ctx, base, kFrame, kSaved);
    SetText(ctx, base, ctx.r30, tx::kTickerItem, 0, tx::kTickerString, {}, f + 0x28);
    ctx.r11 = Lis(tx::kOneFloat);                                           // lis r11,hi
    ctx.f1 = Lfs(base, U32(ctx.r11 + Low(tx::kOneFloat)));                  // lfs f1,lo(r11)
    ctx.r6 = tx::kTickerWord;                                               // li r6,300
    ctx.r5 = 0;                                                             // li r5,0
    ctx.r4 = tx::kTickerItem;                                               // li r4,2
    ctx.r3 = U32(ctx.r30);                                                  // mr r3,r30
    CallAddress(ctx, base, tx::kSetTextParams, f + 0x48);                   // bl UiMovie::SetTextParams
    ctx.r6 = tx::kTickerParam;                                              // li r6,1
    ctx.r5 = 0;                                                             // li r5,0
    ctx.r4 = tx::kTickerItem;                                               // li r4,2
    ctx.r3 = U32(ctx.r30);                                                  // mr r3,r30
    CallAddress(ctx, base, tx::kSetTextParam45, f + 0x5C);                  // bl UiMovie::SetTextParam45
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221D7B0 RaceResultsScreen::SetHighlightY(r3 offset): node (3, 0)'s
// float +16 = the signed offset as a single.
PPC_FUNC_IMPL(__imp__sub_8221D7B0) {
    const uint32_t f = tx::kSetHighlightY;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = FlowPointer(ctx, base);                                       // lis r11; lwz r11,lo(r11)
    const uint32_t node =
        NodeStep(ctx, base, ui::kFindNode, PPC_LOAD_U32(U32(ctx.r11) + fl::kMovie17), tx::kHighlightItem, 0, f + 0x28);
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + 80, ctx.r31);          // extsw; std; lfd; fcfid; frsp
    Stfs(base, node + race_results::kNodeFloat16, ctx.f0);                  // stfs f0,16(r3)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
