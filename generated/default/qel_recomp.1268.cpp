// Translated functions: the race end menu's replay list on movie 9, item 0:
// the list's set-up for the replay slots of the save buffers (0x828161F0),
// its rows and scroll arrows, the detail panel of one replay and the replay
// save of the finished race through the in-race dialog.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_menu_steps.h"
#include "race_results_steps.h"
#include "records/menu_framework.h"
#include "records/race_data.h"
#include "records/race_end_menu.h"
#include "records/replay_saves.h"

namespace st = race_end_menu::statics;
namespace rp = race_end_menu::replays;
namespace fn = race_end_menu::fn;
namespace ce = race_end_menu::callee;
namespace mf = menu_framework::fn;
namespace ui = race_results_steps::ui;
namespace rd = race_data;
namespace rs = replay_saves;

using namespace ppc_ops;
using race_end_menu_steps::Child;
using race_end_menu_steps::InitList;
using race_end_menu_steps::Movie;
using race_end_menu_steps::OnList;
using race_end_menu_steps::SetNodeText;
using race_end_menu_steps::Static;
using race_results_steps::CallAddress;
using race_results_steps::NodeStep;
using race_results_steps::SetText;
using race_results_steps::TableText;

namespace {

// r25 to r31 saved; MenuList::Init's ninth and tenth arguments at 84(r1)
// and 92(r1) (InitList); the conversion word at 96(r1); the descriptor at
// 112(r1).
constexpr uint32_t kFrame = 176, kSaved = 7, kConversion = 96, kDescriptor = 112;

// The save buffers' block.
uint32_t Buffers(PPCContext& ctx, uint8_t* base) { return Static(ctx, base, rp::kBuffers); }

}  // namespace

// sub_8221B6A0 PostRaceMenu::OpenReplayList(): the list set up for the
// entries (at most six rows, wrapping, the six actions), the highlight bar
// (child 0 of node (0, 2), float +16 = 40 x the selection), the rows drawn
// and the selected entry shown.
PPC_FUNC_IMPL(__imp__sub_8221B6A0) {
    const uint32_t f = fn::kOpenReplayList;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Static(ctx, base, st::kList);                                 // lis r11; lwz r31,lo(r11)
    ctx.r4 = PPC_LOAD_U32(Buffers(ctx, base) + rp::kCount);                 // lwz r4,20(r11)
    ctx.r5 = U32(ctx.r4) < rp::kMostRows ? U32(ctx.r4) : rp::kMostRows;     // cmplwi r4,6; li r5,6
    InitList(ctx, base, U32(ctx.r31), f + 0x58);
    ctx.r30 = OnList(ctx, base, mf::kGetSelection, U32(ctx.r31), f + 0x64);  // bl MenuList::GetSelection
    ctx.r29 = Movie(ctx, base);
    const uint32_t group = NodeStep(ctx, base, ui::kFindNode, ctx.r29, rp::kItem, rp::kGroup, f + 0x84);
    ctx.r28 = Child(ctx, base, group, 0, f + 0x90);
    ctx.r10 = Mulli(ctx.r30, 40);                                           // mulli r10,r30,40
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + kConversion, ctx.r10);  // extsw; std; lfd; fcfid; frsp
    Stfs(base, U32(ctx.r28) + race_results::kNodeFloat16, ctx.f0);          // stfs f0,16(r28)
    CallAddress(ctx, base, fn::kDrawReplayRows, f + 0xB0);                  // bl PostRaceMenu::DrawReplayRows
    ctx.r11 = PPC_LOAD_U32(Buffers(ctx, base) + rp::kEntries);              // lwz r11,12(r11)
    ctx.r3 = U32(ctx.r11 + Mulli(ctx.r30, rp::kEntryBytes));                // mulli r10,r30,36; add r3
    CallAddress(ctx, base, fn::kShowReplay, f + 0xC8);                      // bl PostRaceMenu::ShowReplay
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221ACC0 PostRaceMenu::DrawReplayRows(): children 5 to 11 of node
// (0, 2) cleared; each visible row (at most six) from the list's first
// visible entry: string 471 with the entry's replay id, or 472 for id 0;
// the arrows (0, 4) and (0, 5) by the entry count and the first row.
PPC_FUNC_IMPL(__imp__sub_8221ACC0) {
    const uint32_t f = fn::kDrawReplayRows;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r30 = Movie(ctx, base);
    ctx.r29 = Buffers(ctx, base);                                           // SaveBuffers
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r29) + rp::kCount);                      // lwz r28,20(r29): n
    ctx.r27 = U32(ctx.r28) < rp::kMostRows ? U32(ctx.r28) : rp::kMostRows;  // visible
    ctx.r26 = PPC_LOAD_U32(Static(ctx, base, st::kList) + race_end_menu::list::kFirst);  // lwz r26,4(r11)
    ctx.r25 = NodeStep(ctx, base, ui::kFindNode, ctx.r30, rp::kItem, rp::kGroup, f + 0x44);
    for (uint32_t i = 0; i <= rp::kBelowChild - rp::kFirstRowChild; ++i) {
        ctx.r4 = Child(ctx, base, U32(ctx.r25), rp::kFirstRowChild + i, f + 0x58);
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        CallAddress(ctx, base, ce::kClearNodeText, f + 0x64);               // bl UiMovie::ClearNodeText
    }
    for (ctx.r31 = 0; U32(ctx.r31) < U32(ctx.r27); ctx.r31 = U32(ctx.r31 + 1)) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rp::kEntries);                // lwz r11,12(r29)
        const uint32_t entry = U32(ctx.r11 + rp::kEntryBytes * (U32(ctx.r26) + U32(ctx.r31)));  // add; mulli; add
        const uint32_t id = PPC_LOAD_U32(entry + rp::kId);                  // lwz r10,28(entry)
        const uint32_t child = Child(ctx, base, U32(ctx.r25), rp::kFirstRowChild + U32(ctx.r31), f + 0x98);
        if (id != 0) SetNodeText(ctx, base, ctx.r30, child, rp::kIdText, {id}, f + 0xB0);
        else SetNodeText(ctx, base, ctx.r30, child, rp::kNewText, {0}, f + 0xC4);
    }
    bool up = true, down = true;
    if (U32(ctx.r28) <= rp::kMostRows) {                                    // cmplwi r28,6; bgt
        up = down = false;
    } else if (U32(ctx.r26) == 0) {                                         // cmpwi r26,0; bne
        up = false;
    } else if (U32(ctx.r26) == U32(ctx.r28) - rp::kMostRows) {              // addi r11,r28,-6; cmpw
        down = false;
    }
    for (const auto& [field, shown] : {std::pair{rp::kUp, up}, std::pair{rp::kDown, down}}) {
        const uint32_t node = NodeStep(ctx, base, ui::kFindNode, ctx.r30, rp::kItem, field, f + 0x120);
        ctx.r11 = shown ? 1 : 0;                                            // li r11,1 / 0
        PPC_STORE_U32(node + race_end_menu::movie::kVisible, U32(ctx.r11));  // stw r11,80(r3)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221AE58 PostRaceMenu::ShowReplay(r3 descriptor): the detail panel.
// The time capped at 59:59.999 (bit 31 carried). Replay id 0 (the new-replay
// row): the texts cleared and the icon's frame 0. Otherwise the date, the
// kind, the time and the race value's three texts, then by kind: 0 the car's
// name (frame 0), 1 and 3 the class text (frame 1), 2 string 477 (frame 0),
// above 3 the class text and icon left.
//
// The replay list refuses a listed name whose words fall outside the
// panel's tables (a kind 0 to 3, a race value 0 to 71, a class 0 to 7); the
// panel keeps the same bounds for a descriptor that reaches it by another
// way, so that no string id is made from a word past its table.
PPC_FUNC_IMPL(__imp__sub_8221AE58) {
    const uint32_t f = fn::kShowReplay;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = Movie(ctx, base);
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + rp::kRaceTime);                   // lwz r29,16(r31)
    if (((U32(ctx.r29) >> 16) & 0x7FFFu) > 59)                              // rlwinm r11,r29,16,17,31; cmplwi 59
        ctx.r29 = (U32(ctx.r29) & rp::kSign) | rp::kMostTime;               // rlwinm; oris; ori
    if (PPC_LOAD_U32(U32(ctx.r31) + rp::kId) == 0) {                        // lwz r11,28(r31); cmpwi; bne
        for (uint32_t field : {rp::kDate, rp::kKind, rp::kTime, rp::kValueTexts[0], rp::kValueTexts[1],
                               rp::kValueTexts[2]})
            NodeStep(ctx, base, ce::kClearText, ctx.r30, rp::kItem, field, f + 0x48);
        const uint32_t icon = NodeStep(ctx, base, ui::kFindNode, ctx.r30, rp::kItem, rp::kIcon, f + 0xC0);
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(icon + ui::kPicture, U32(ctx.r11));                   // stw r11,108(r3)
        NodeStep(ctx, base, ce::kClearText, ctx.r30, rp::kItem, rp::kClass, f + 0xD8);
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    const auto half = [&](uint32_t offset) { return static_cast<uint32_t>(PPC_LOAD_U16(U32(ctx.r31) + offset)); };
    namespace sr = race_results::stored;
    SetText(ctx, base, ctx.r30, rp::kItem, rp::kDate, rp::kDateText,
            {half(sr::kYear), half(sr::kMonth), half(sr::kDay), half(sr::kHour), half(sr::kMinute)}, f + 0x120);
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + rp::kDescKind);                   // lwz r28,20(r31)
    // qel-fix: a kind above 3 made the kind text's id from past the four
    // kind texts; the text is cleared instead.
    TableText(ctx, base, ctx.r30, rp::kItem, rp::kKind, rp::kKindTexts, U32(ctx.r28), rs::title::kKinds, f + 0x138);
    SetText(ctx, base, ctx.r30, rp::kItem, rp::kTime, rp::kTimeText,
            {(U32(ctx.r29) >> 16) & 0x7FFFu, (U32(ctx.r29) >> 10) & 0x3Fu, U32(ctx.r29) & 0x3FFu}, f + 0x16C);
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r31) + rp::kRaceValue);                  // lwz r27,24(r31)
    // qel-fix: a race value past the 72 entries of each of its three tables
    // made string ids from beyond them; its texts are cleared instead, as
    // the new-replay row clears them.
    for (uint32_t i = 0; i < 3; ++i)
        TableText(ctx, base, ctx.r30, rp::kItem, rp::kValueTexts[i], rp::kValueStrings[i], U32(ctx.r27),
                  rs::kRaceValues, f + 0x188 + 0x1C * i);
    const uint32_t kind = U32(ctx.r28), value = PPC_LOAD_U32(U32(ctx.r31) + rp::kValue);  // lwz r27,32(r31)
    // qel-fix: a class value past the eight class texts (kinds 1 and 3)
    // read a string id from beyond the title's table; it leaves the text and
    // the icon as they were, as a kind above 3 does.
    if (kind <= 3 && !((kind == 1 || kind == 3) && value >= rs::kClasses)) {  // cmplwi r28,3; bgt
        const uint32_t icon = NodeStep(ctx, base, ui::kFindNode, ctx.r30, rp::kItem, rp::kIcon, f + 0x1E8);
        ctx.r11 = (kind == 1 || kind == 3) ? 1 : 0;                         // li r11,1 / 0
        PPC_STORE_U32(icon + ui::kPicture, U32(ctx.r11));                   // stw r11,108(r3)
        const uint32_t id = kind == 0 ? U32(value + rp::kCarNames) : kind == 2 ? rp::kOtherKind : rp::kClassStrings[value];
        SetText(ctx, base, ctx.r30, rp::kItem, rp::kClass, id, {}, f + 0x214);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221B0C0 PostRaceMenu::SaveReplay(): the slot (the first visible
// entry + the selection); the finished race's 36-byte descriptor built on
// the stack (the local time, the race data's word +60, the last racer's
// time word +20, the kind and value by the race mode) and handed with the
// slot's replay id and the replay image (0x826C5B50) to the dialog's save
// question.
PPC_FUNC_IMPL(__imp__sub_8221B0C0) {
    const uint32_t f = fn::kSaveReplay;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Static(ctx, base, st::kList);                                 // lis r11; lwz r31,lo(r11)
    OnList(ctx, base, mf::kGetSelection, U32(ctx.r31), f + 0x1C);           // bl MenuList::GetSelection
    ctx.r29 = U32(PPC_LOAD_U32(U32(ctx.r31) + race_end_menu::list::kFirst) + U32(ctx.r3));  // lwz; add r29
    ctx.r30 = U32(ctx.r1) + kDescriptor;                                    // addi r30,r1,112
    for (uint32_t w = 0; w < rp::kBytes; w += 4) PPC_STORE_U32(U32(ctx.r30) + w, 0);  // li r11,0; stw ... (9)
    ctx.r3 = U32(ctx.r30);                                                  // mr r3,r30
    CallAddress(ctx, base, ce::kLocalTime, f + 0x5C);                       // bl GetLocalTime
    ctx.r28 = PPC_LOAD_U32(rd::kPointer);                                   // lwz r28,lo(r11): the race data
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + rp::kRaceValueWord);              // lwz r11,60(r28)
    PPC_STORE_U32(U32(ctx.r30) + rp::kRaceValue, U32(ctx.r11));             // stw r11,24(r30)
    ctx.r3 = U32(ctx.r28 + rd::kRacerRecords);                              // addis; addi r3,r28,...
    ctx.r4 = SignWord(0xFFFFFFFFu);                                         // li r4,-1
    CallAddress(ctx, base, ce::kRacerRecordsAt, f + 0x80);                  // bl RacerRecords::At
    ctx.r27 = U32(ctx.r3);                                                  // mr r27,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + rp::kRacerTime);                  // lwz r11,20(r27)
    PPC_STORE_U32(U32(ctx.r30) + rp::kRaceTime, U32(ctx.r11));              // stw r11,16(r30)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + rd::kSetupOrigin);                // lwz r11,... (670448)
    race_results_steps::KindAndValue(ctx, base, U32(ctx.r11), U32(ctx.r27));
    PPC_STORE_U32(U32(ctx.r30) + rp::kDescKind, U32(ctx.r9));               // stw r9,20(r30)
    PPC_STORE_U32(U32(ctx.r30) + rp::kValue, U32(ctx.r10));                 // stw r10,32(r30)
    ctx.r11 = PPC_LOAD_U32(Buffers(ctx, base) + rp::kEntries);              // lwz r11,12(r11)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + Mulli(ctx.r29, rp::kEntryBytes)) + rp::kId);  // mulli; add; lwz r3,28
    ctx.r5 = PPC_LOAD_U32(rp::kReplayImage);                                // lwz r5,lo(r11)
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    CallAddress(ctx, base, ce::kOpenReplaySave, f + 0x118);                 // bl RaceDialog::OpenReplaySave
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
