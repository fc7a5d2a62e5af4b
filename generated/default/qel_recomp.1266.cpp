// Translated functions: the race end menu's blocks, opening, per-frame
// update, screen poll and rows. Four statics (0x826D8510 to 0x826D851C) hold
// the movie slot, the 24-byte state, the switch record and the row list; the
// rows come from the item table at 0x82010428, one 16-byte row set of codes
// each.
#include <cstdint>

#include "guest/indirect_call.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_menu_steps.h"
#include "race_end_steps.h"
#include "race_results_steps.h"
#include "records/menu_framework.h"
#include "records/race_end_menu.h"

namespace st = race_end_menu::statics;
namespace sw = race_end_menu::state;
namespace rc = race_end_menu::record;
namespace it = race_end_menu::items;
namespace mv = race_end_menu::movie;
namespace fn = race_end_menu::fn;
namespace ce = race_end_menu::callee;
namespace mf = menu_framework::fn;
namespace ui = race_results_steps::ui;

using namespace ppc_ops;
using race_end_menu_steps::Code;
using race_end_menu_steps::InitList;
using race_end_menu_steps::Movie;
using race_end_menu_steps::OnList;
using race_end_menu_steps::Static;
using race_end_steps::FindMovie;
using race_end_steps::RunStep;
using race_end_steps::TakeBlock;
using race_results_steps::CallAddress;
using race_results_steps::NodeStep;
using race_results_steps::SetText;
using race_results_steps::SwitchScreen;
using race_results_steps::UpdateMovie;

namespace {

// r27 to r31 saved; the movie id word at 80(r1); MenuList::Init's ninth and
// tenth arguments at 84(r1) and 92(r1) (InitList).
constexpr uint32_t kFrame = 144, kSaved = 5, kIdWord = 80;

// VirtualFree(block, 0, MEM_RELEASE) of the static's block, then the static
// cleared.
void Release(PPCContext& ctx, uint8_t* base, uint32_t pointer, uint32_t site) {
    ctx.r5 = ce::kMemRelease;                                               // lis r5,0 / ori r5,0x8000
    ctx.r4 = 0;                                                             // li r4,0
    ctx.r3 = Static(ctx, base, pointer);                                    // lis r11; lwz r3,lo(r11)
    CallAddress(ctx, base, ce::kVirtualFree, site);                         // bl VirtualFree
    ctx.r10 = 0;                                                            // li r10,0
    ctx.r11 = Lis(pointer);                                                 // lis r11,hi
    PPC_STORE_U32(U32(ctx.r11 + Low(pointer)), U32(ctx.r10));               // stw r10,lo(r11)
}

// The row set's item count: the codes before the first -1, at most 4.
uint32_t CountCodes(PPCContext& ctx, uint8_t* base, uint32_t state) {
    ctx.r9 = 0;                                                             // li r9,0
    while (U32(ctx.r9) < it::kMostRows) {                                   // cmpwi r9,4; bge
        if (Code(ctx, base, state, U32(ctx.r9)) == it::kEnd) break;         // cmpwi r11,-1; beq
        ctx.r9 = U32(ctx.r9 + 1);                                           // addi r9,r9,1
    }
    return U32(ctx.r9);
}

}  // namespace

// sub_8221B1F0 PostRaceMenu::Create(): the movie slot (4 bytes), the state
// (24), the switch record (28) and the row list (72), each from
// VirtualAlloc(0, n, MEM_COMMIT, PAGE_READWRITE); the switch record cleared
// (MenuList::Clear(record, 1)), the list's pad slot and item words 0.
PPC_FUNC_IMPL(__imp__sub_8221B1F0) {
    const uint32_t f = fn::kCreate;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    TakeBlock(ctx, base, st::kSlotBytes, st::kMovieSlot, "race end menu's movie slot", f + 0x20);
    TakeBlock(ctx, base, st::kStateBytes, st::kState, "race end menu's state", f + 0x3C);
    TakeBlock(ctx, base, st::kRecordBytes, st::kRecord, "race end menu's switch record", f + 0x58);
    ctx.r31 = TakeBlock(ctx, base, st::kListBytes, st::kList, "race end menu's row list", f + 0x74);
    ctx.r4 = 1;                                                             // li r4,1
    ctx.r3 = Static(ctx, base, st::kRecord);                                // lis r11; lwz r3,lo(r11)
    CallAddress(ctx, base, mf::kClear, f + 0x88);                           // bl MenuList::Clear
    if (U32(ctx.r31) != 0) {                                                // cmplwi r31,0; beq
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + race_end_menu::list::kPad, U32(ctx.r11));    // stw r11,60(r31)
        PPC_STORE_U32(U32(ctx.r31) + race_end_menu::list::kItems, U32(ctx.r11));  // stw r11,68(r31)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221A3E8 PostRaceMenu::Destroy(): with a movie slot, the list's item
// words released, then the movie slot, the state, the list and the switch
// record freed (VirtualFree, MEM_RELEASE), each static cleared after its
// free. With no movie slot nothing.
PPC_FUNC_IMPL(__imp__sub_8221A3E8) {
    const uint32_t f = fn::kDestroy;
    if (Static(ctx, base, st::kMovieSlot) == 0) return;                     // lwz r11; cmplwi r11,0; beqlr
    guest_frames::Open(ctx, base, kFrame, kSaved);
    OnList(ctx, base, mf::kFreeItems, Static(ctx, base, st::kList), f + 0x24);  // bl MenuList::FreeItems
    Release(ctx, base, st::kMovieSlot, f + 0x38);
    Release(ctx, base, st::kState, f + 0x54);
    Release(ctx, base, st::kList, f + 0x70);
    Release(ctx, base, st::kRecord, f + 0x8C);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221A498 PostRaceMenu::FreeList(): MenuList::FreeItems on the rows.
PPC_FUNC_IMPL(__imp__sub_8221A498) {
    ctx.r3 = Static(ctx, base, st::kList);                                  // lis r11; lwz r3,lo(r11)
    ctx.ctr = mf::kFreeItems;
    PPC_CALL_UNBUILT(fn::kFreeList + 0x8, mf::kFreeItems);                  // b MenuList::FreeItems
}

// sub_8221ABE0 PostRaceMenu::IsState5() -> 0 while the replay list (screen
// 5) is current, else 1.
PPC_FUNC_IMPL(__imp__sub_8221ABE0) {
    ctx.r11 = Static(ctx, base, st::kRecord);                               // lis r11; lwz r11,lo(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rc::kScreen);                     // lwz r11,0(r11)
    ctx.r3 = U32(ctx.r11) == race_end_menu::kReplayList ? 0 : 1;            // xori r11,r11,5; addic; subfe
}

// sub_82211D10 PostRaceMenu::Tick(r3 race UI record): the update with the
// movie slot kept at the record's word +1020.
PPC_FUNC_IMPL(__imp__sub_82211D10) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + race_end_menu::kUiMovieSlot);       // lwz r3,1020(r3)
    ctx.ctr = fn::kUpdate;
    PPC_CALL_UNBUILT(fn::kTick + 0x4, fn::kUpdate);                         // b PostRaceMenu::Update
}

// sub_8221BB48 PostRaceMenu::Update(r3 movie slot): with no step running
// the movie drawn, otherwise the step run with the record's start word and
// its answer handed to MenuList::ClearSelection; then, on screens 2, 3, 4
// and 6, the in-race dialog's update.
PPC_FUNC_IMPL(__imp__sub_8221BB48) {
    const uint32_t f = fn::kUpdate;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3
    ctx.r31 = Static(ctx, base, st::kRecord);                               // lis r11; lwz r31,lo(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rc::kStep);                       // lwz r11,12(r31)
    if (S32(ctx.r11) < 0) {                                                 // cmpwi r11,0; bge
        UpdateMovie(ctx, base, PPC_LOAD_U32(U32(ctx.r30)), f + 0x30);       // lwz r3,0(r30); bl UiMovie::Update
    } else {
        RunStep(ctx, base, race_end_menu::kSteps, 10, U32(ctx.r11), 0, f + 0x50);
    }
    ctx.r11 = Static(ctx, base, st::kRecord);                               // lis r11; lwz r11,lo(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rc::kScreen);                     // lwz r11,0(r11)
    for (uint32_t screen : {race_end_menu::kDeviceCheck, race_end_menu::kSaveAnswer, race_end_menu::kNotice,
                            race_end_menu::kQuestion}) {                    // cmpwi r11,2 .. 6; beq
        if (U32(ctx.r11) != screen) continue;
        CallAddress(ctx, base, ce::kDialogUpdate, f + 0x9C);                // bl RaceDialog::Update
        break;
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221BD20 PostRaceMenu::Choice (PostRaceMenu::RunScreen)() -> r3: 0
// while a step runs (screen -1), else the current screen's answer. A screen
// past the table goes to the resolver as the unknown target 0 and fails
// loudly.
PPC_FUNC_IMPL(__imp__sub_8221BD20) {
    const uint32_t f = fn::kRunScreen;
    ctx.r11 = Static(ctx, base, st::kRecord);                               // lis r11; lwz r11,lo(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rc::kScreen);                     // lwz r11,0(r11)
    if (U32(ctx.r11) == rc::kNone) {                                        // cmpwi r11,-1; bne
        ctx.r3 = 0;                                                         // li r3,0
        return;                                                             // blr
    }
    guest_frames::Open(ctx, base, kFrame, 1);
    const uint32_t target = U32(ctx.r11) < 8 ? race_end_menu::kScreens[U32(ctx.r11)] : 0u;
    ctx.r11 = target;                                                       // lwzx r11,r10,r11
    ctx.ctr = target;                                                       // mtctr r11
    ctx.lr = f + 0x3C;
    guest::CallIndirect(ctx, base, target);                                 // bctrl
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8221BA68 PostRaceMenu::Open(r3 movie slot, r4 row set, r5 restricted):
// the row set stored, movie 9 found into the slot and its pose reset; the
// item count (codes before the first -1, at most 4), the restricted flag and
// a saved selection of 0; the rows built; the switch record cleared and
// switched through step 0 to screen 0; the leave request 0.
PPC_FUNC_IMPL(__imp__sub_8221BA68) {
    const uint32_t f = fn::kOpen;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3
    ctx.r29 = U32(ctx.r4);                                                  // mr r29,r4
    ctx.r28 = U32(ctx.r5);                                                  // mr r28,r5
    ctx.r31 = Static(ctx, base, st::kState);                                // lis r11; lwz r31,lo(r11)
    PPC_STORE_U32(U32(ctx.r31) + sw::kRowSet, U32(ctx.r29));                // stw r29,0(r31)
    FindMovie(ctx, base, mv::kId, kIdWord, f + 0x38);
    PPC_STORE_U32(U32(ctx.r30), U32(ctx.r3));                               // stw r3,0(r30)
    CallAddress(ctx, base, ui::kResetPose, f + 0x40);                       // bl UiMovie::ResetPose
    ctx.r31 = Static(ctx, base, st::kState);                                // lis r11; lwz r31,lo(r11)
    PPC_STORE_U32(U32(ctx.r31) + sw::kCount, CountCodes(ctx, base, U32(ctx.r31)));  // stw r9,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + sw::kRestricted, U32(ctx.r28));            // stw r28,8(r31)
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + sw::kSaved, U32(ctx.r11));                 // stw r11,16(r31)
    CallAddress(ctx, base, fn::kSetUpList, f + 0x94);                       // bl PostRaceMenu::SetUpList
    ctx.r4 = 1;                                                             // li r4,1
    ctx.r3 = Static(ctx, base, st::kRecord);                                // lis r11; lwz r3,lo(r11)
    CallAddress(ctx, base, mf::kClear, f + 0xA4);                           // bl MenuList::Clear
    SwitchScreen(ctx, base, Static(ctx, base, st::kRecord), race_end_menu::kEnter, race_end_menu::kOpenStepNo,
                 rc::kNone, f + 0xBC);
    ctx.r31 = Static(ctx, base, st::kState);                                // lis r11; lwz r31,lo(r11)
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + sw::kLeave, U32(ctx.r11));                 // stw r11,20(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221B5C8 PostRaceMenu::SetUpList(): MenuList::Init(list, count, count,
// 1, 154, 153, 155, 156, 159, 158); the saved selection set; with the
// restricted flag the rows of codes 1 and 2 unselectable (item word 0); the
// row texts.
PPC_FUNC_IMPL(__imp__sub_8221B5C8) {
    const uint32_t f = fn::kSetUpList;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Static(ctx, base, st::kState);                                // lis r11; lwz r31,lo(r11)
    ctx.r30 = Static(ctx, base, st::kList);                                 // lis r11; lwz r30,lo(r11)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + sw::kCount);                       // lwz r4,4(r31)
    ctx.r5 = U32(ctx.r4);                                                   // mr r5,r4
    InitList(ctx, base, U32(ctx.r30), f + 0x54);
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + sw::kSaved);                       // lwz r4,16(r31)
    OnList(ctx, base, mf::kSetSelection, U32(ctx.r30), f + 0x60);           // bl MenuList::SetSelection
    if (PPC_LOAD_U32(U32(ctx.r31) + sw::kRestricted) != 0) {                // lwz r11,8(r31); cmpwi; beq
        for (ctx.r29 = 0; S32(ctx.r29) < S32(PPC_LOAD_U32(U32(ctx.r31) + sw::kCount));
             ctx.r29 = U32(ctx.r29 + 1)) {                                  // the rows: r29
            const uint32_t code = Code(ctx, base, U32(ctx.r31), U32(ctx.r29));
            if (code != it::kFinishSecond && code != it::kReplays) continue;  // cmpwi 1; beq; cmpwi 2; bne
            ctx.r5 = 0;                                                     // li r5,0
            ctx.r4 = U32(ctx.r29);                                          // mr r4,r29
            OnList(ctx, base, mf::kSetItem, U32(ctx.r30), f + 0xA8);        // bl MenuList::SetItem
        }
    }
    CallAddress(ctx, base, fn::kSetRowTexts, f + 0xC8);                     // bl PostRaceMenu::SetRowTexts
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221AC00 PostRaceMenu::SetRowTexts(): for each row node e of the row
// group (item 4, field 0; its +104 rows from field +100): a code at position
// e (e below 4, not -1) gives the text 1960 + code, otherwise the row node is
// hidden (+80 = 0).
PPC_FUNC_IMPL(__imp__sub_8221AC00) {
    const uint32_t f = fn::kSetRowTexts;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r30 = Movie(ctx, base);                                             // the movie
    ctx.r31 = Static(ctx, base, st::kState);                                // lis r11; lwz r31,lo(r11)
    ctx.r28 = NodeStep(ctx, base, ui::kFindNode, ctx.r30, mv::kRowsItem, 0, f + 0x30);
    for (ctx.r29 = 0; S32(ctx.r29) < S32(PPC_LOAD_U32(U32(ctx.r28) + mv::kGroupRows));
         ctx.r29 = U32(ctx.r29 + 1)) {                                      // lwz r11,104(r28); cmpw; bge
        ctx.r27 = U32(PPC_LOAD_U32(U32(ctx.r28) + mv::kGroupFirst) + U32(ctx.r29));  // lwz r11,100(r28); add
        // cmpwi r29,4; bge (hidden); the code; cmpwi r11,-1; beq (hidden)
        const bool coded = U32(ctx.r29) < it::kMostRows && Code(ctx, base, U32(ctx.r31), U32(ctx.r29)) != it::kEnd;
        if (coded) {
            SetText(ctx, base, ctx.r30, mv::kRowsItem, U32(ctx.r27), U32(it::kFirstText + U32(ctx.r11)), {}, f + 0x88);
        } else {
            const uint32_t node = NodeStep(ctx, base, ui::kFindNode, ctx.r30, mv::kRowsItem, U32(ctx.r27), f + 0xA0);
            ctx.r11 = 0;                                                    // li r11,0
            PPC_STORE_U32(node + mv::kVisible, U32(ctx.r11));               // stw r11,80(r3)
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221B768 PostRaceMenu::ColorRows(): for each row node e, the list's
// item word e (MenuList::GetItem): non-zero colours the row (205, 235, 67),
// zero (255, 255, 255).
PPC_FUNC_IMPL(__imp__sub_8221B768) {
    const uint32_t f = fn::kColorRows;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r30 = Movie(ctx, base);                                             // the movie
    ctx.r28 = NodeStep(ctx, base, ui::kFindNode, ctx.r30, mv::kRowsItem, 0, f + 0x28);
    for (ctx.r29 = 0; S32(ctx.r29) < S32(PPC_LOAD_U32(U32(ctx.r28) + mv::kGroupRows));
         ctx.r29 = U32(ctx.r29 + 1)) {                                      // lwz r11,104(r28); cmpw; bge
        ctx.r4 = U32(ctx.r29);                                              // mr r4,r29
        ctx.r31 = OnList(ctx, base, mf::kGetItem, Static(ctx, base, st::kList), f + 0x48);  // bl MenuList::GetItem
        ctx.r27 = U32(PPC_LOAD_U32(U32(ctx.r28) + mv::kGroupFirst) + U32(ctx.r29));  // lwz r11,100(r28); add
        const uint32_t node = NodeStep(ctx, base, ui::kFindNode, ctx.r30, mv::kRowsItem, U32(ctx.r27), f + 0x60);
        const uint32_t* colour = U32(ctx.r31) != 0 ? mv::kLit : mv::kPlain;  // cmplwi r31,0; beq
        PPC_STORE_U32(node + mv::kRed, colour[0]);                          // li r11,..; stw r11,56(r3)
        PPC_STORE_U32(node + mv::kGreen, colour[1]);                        // stw r10,60(r3)
        PPC_STORE_U32(node + mv::kBlue, colour[2]);                         // stw r9,64(r3)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
