// Translated functions: the two-player race's pause menu of UI movie 5, its
// blocks, opening, levels, per-tick steps, screen dispatcher and main list.
//   sub_82210868 RaceMenus::Create3        the four blocks taken and the switch record cleared
//   sub_8220FC98 RaceMenus::Destroy3       the list's items and the four blocks released
//   sub_82211390 RaceMenus::OpenMovie5     (cell, player flag, row set): movie 5 shown, steps 1 and 2 queued
//   sub_822107B8 RaceMenus::LoadLevels5    the two levels from the save's option bytes, defaults 15
//   sub_82210820 RaceMenus::StoreLevels5   the two levels' low bytes into the save's option bytes
//   sub_82211590 RaceMenus::UpdateList2    (cell): one tick of the steps, then the dialog on screen 2
//   sub_82211458 RaceMenus::SubMenuChoice  the current screen run (RaceMenus::RunScreen5): 0 while a step runs
//   sub_82210C00 RaceMenus::BuildList5     the main list from the row set, its selection restored
//   sub_82210360 RaceMenus::SetRowTexts5   the row captions, unused row nodes hidden
//   sub_82210CD0 RaceMenus::ColorRows5     the rows' colours by their item words
//
// Frames: 160 bytes with r31 down to r27 saved. Return addresses of the
// calls lie inside each function, increasing.
#include <cstdint>
#include <iterator>

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest/indirect_call.h"
#include "guest_frames.h"
#include "pause_menu_two_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_steps.h"
#include "records/pause_menu_two.h"
#include "records/race_dialog.h"

using namespace ppc_ops;
using namespace pause_menu_two_names;

namespace {

// The screen and step tables (guest addresses, as the title's tables hold them).
constexpr uint32_t kScreens[] = {fn::kMainScreen5, fn::kAudioScreen5, fn::kDialogScreen5, fn::kCloseScreen5};
constexpr uint32_t kSteps[] = {fn::kWaitStep5,       fn::kOpenStep5,       fn::kIdleStep5,      fn::kHighlightStep5,
                               fn::kMoveStep5,       fn::kCloseStep5,      fn::kEnterAudioStep5, fn::kAudioLoopStep5,
                               fn::kAudioMoveStep5,  fn::kAudioValueStep5, fn::kLeaveAudioStep5};

// qel-fix: the title stores what VirtualAlloc answered and writes the menu's
// words through it later; a refused block ends the program with one line
// before its static is written.
void Allocate(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t at, const char* what, uint32_t site) {
    steps::TakeBlock(ctx, base, size, at, m5::kRefusedLine, what, site);
}

// lis r11; lwz r3,lo(r11); li r4,0; li r5,0x8000; bl VirtualFree; li r10,0;
// stw r10,lo(r11).
void Release(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t site) {
    ctx.r3 = steps::Static(ctx, base, at);
    ctx.r4 = 0;
    ctx.r5 = cl::kRelease;
    steps::Call(ctx, base, cl::kVirtualFree, site);
    ctx.r11 = Lis(at);
    PPC_STORE_U32(U32(ctx.r11 + Low(at)), 0u);
}

}  // namespace

// sub_82210868 RaceMenus::Create3.
PPC_FUNC_IMPL(__imp__sub_82210868) {
    constexpr uint32_t f = fn::kCreate3;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    Allocate(ctx, base, m5::kCellSize, m5::kCell, "movie cell", f + 0x1C);
    Allocate(ctx, base, m5::kStateSize, m5::kState, "state block", f + 0x3C);
    ctx.r3 = 0;
    ctx.r4 = m5::kListSize;
    ctx.r5 = cl::kCommit;
    ctx.r6 = cl::kReadWrite;
    steps::Call(ctx, base, cl::kVirtualAlloc, f + 0x5C);
    ctx.r31 = U32(ctx.r3);
    ctx.r11 = Lis(m5::kList);
    PPC_STORE_U32(U32(ctx.r11 + Low(m5::kList)), U32(ctx.r31));               // stw r31,lo(r11)
    if (U32(ctx.r31) != 0) {                                                  // cmplwi r31,0; beq
        PPC_STORE_U32(U32(ctx.r31) + m5::kListItems, 0u);                     // stw r11,68(r31)
        PPC_STORE_U32(U32(ctx.r31) + m5::kListPadSlot, 0u);                   // stw r11,60(r31)
    } else {
        // qel-fix: every later step writes the list's words unchecked.
        steps::RefusedBlock(m5::kRefusedLine, "list", m5::kListSize);
    }
    Allocate(ctx, base, m5::kSwitchSize, m5::kSwitch, "switch record", f + 0x8C);
    ctx.r3 = U32(ctx.r31);
    ctx.r4 = 0;
    steps::Call(ctx, base, cl::kClear, f + 0x9C);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8220FC98 RaceMenus::Destroy3.
PPC_FUNC_IMPL(__imp__sub_8220FC98) {
    constexpr uint32_t f = fn::kDestroy3;
    if (steps::Static(ctx, base, m5::kCell) == 0) return;                     // cmplwi r11,0; beqlr
    guest_frames::Open(ctx, base, kFrame, kSaved);
    steps::OnList(ctx, base, cl::kFreeItems, steps::Static(ctx, base, m5::kList), f + 0x28);
    Release(ctx, base, m5::kCell, f + 0x40);
    Release(ctx, base, m5::kState, f + 0x58);
    Release(ctx, base, m5::kList, f + 0x70);
    Release(ctx, base, m5::kSwitch, f + 0x88);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82211390 RaceMenus::OpenMovie5(r3 the movie cell, r4 the player flag,
// r5 the row set).
PPC_FUNC_IMPL(__imp__sub_82211390) {
    constexpr uint32_t f = fn::kOpenMovie5;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r29 = ctx.r5;                                                         // mr r29,r5
    ctx.r28 = race_end_steps::FindMovie(ctx, base, m5::kMovieId, steps::kConversion, f + 0x30);
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r28));                                // stw r3,0(r31)
    ctx.r3 = U32(ctx.r28);
    steps::Call(ctx, base, cl::kResetPose, f + 0x3C);
    for (uint32_t field : {m5::kPlayerNodeA, m5::kPlayerNodeB}) {
        const uint32_t node = steps::FindNode(ctx, base, ctx.r28, static_cast<uint32_t>(-1), field, f + 0x50);
        PPC_STORE_U32(node + wd::kChildBase, U32(ctx.r30));                   // stw r30,108(r3)
    }
    ctx.r27 = U32(ctx.r30) != 0 ? 1u : 0u;                                    // cntlzw; rlwinm; xori
    ctx.r11 = steps::Static(ctx, base, m5::kList);
    PPC_STORE_U32(U32(ctx.r11) + m5::kListPadSlot, U32(ctx.r27));             // stw r27,60(r11)
    ctx.r11 = steps::Static(ctx, base, m5::kState);
    PPC_STORE_U32(U32(ctx.r11) + m5::kPlayer, U32(ctx.r27));                  // stw r27,72(r11)
    PPC_STORE_U32(U32(ctx.r11) + m5::kRowSet, U32(ctx.r29));                  // stw r29,76(r11)
    steps::SwitchScreen(ctx, base, steps::Static(ctx, base, m5::kSwitch), m5::kMainScreen, m5::kOpenStep,
                        m5::kIdleStep, f + 0x98);
    steps::PlayUi(ctx, base, sd::kOpen, f + 0xA0);
    Call(ctx, base, sub_822107B8, f + 0xA8);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

namespace {

// li r3,0; bl SaveData::Of; addis r11,r3,2: r11 the option area's upper half.
void OptionArea(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = 0;
    steps::Call(ctx, base, cl::kSaveDataOf, site);
    ctx.r11 = Addis(ctx.r3, op::kLevels);
}

}  // namespace

// sub_822107B8 RaceMenus::LoadLevels5: +0, +4 the save's level bytes
// sign-extended; +16, +20 = 15.
PPC_FUNC_IMPL(__imp__sub_822107B8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = steps::Static(ctx, base, m5::kState);
    OptionArea(ctx, base, fn::kLoadLevels5 + 0x20);
    const int32_t low = Low(op::kLevels);
    for (uint32_t k = 0; k < 2; ++k) {
        ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r11 + low + k)))));
        PPC_STORE_U32(U32(ctx.r31) + m5::kLevelB + 4 * k, U32(ctx.r10));      // lbz; extsb; stw r10,4k(r31)
    }
    ctx.r10 = m5::kDefaultLevel;                                              // li r10,15
    PPC_STORE_U32(U32(ctx.r31) + m5::kDefaultLevelB, U32(ctx.r10));
    PPC_STORE_U32(U32(ctx.r31) + m5::kDefaultLevelA, U32(ctx.r10));
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82210820 RaceMenus::StoreLevels5: the low bytes of +0 and +4 into the
// save's level bytes.
PPC_FUNC_IMPL(__imp__sub_82210820) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = steps::Static(ctx, base, m5::kState);
    OptionArea(ctx, base, fn::kStoreLevels5 + 0x20);
    const int32_t low = Low(op::kLevels);
    for (uint32_t k = 0; k < 2; ++k) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + m5::kLevelB + 4 * k);           // lwz r10,4k(r31)
        PPC_STORE_U8(U32(ctx.r11 + low + k), static_cast<uint8_t>(ctx.r10));  // stb r10,lo+k(r11)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82211590 RaceMenus::UpdateList2(r3 the movie cell).
PPC_FUNC_IMPL(__imp__sub_82211590) {
    constexpr uint32_t f = fn::kUpdateList2;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r3));                                      // lwz r30,0(r3)
    ctx.r31 = steps::Static(ctx, base, m5::kSwitch);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + wd::kSwitchStep);                   // lwz r11,12(r31)
    if (S32(ctx.r11) == -1) {
        steps::UpdateMovie(ctx, base, ctx.r30, f + 0x30);
    } else if (S32(ctx.r11) < -1) {
        ctx.r4 = 1;                                                           // li r4,1
        ctx.r3 = U32(ctx.r31);
        steps::Call(ctx, base, cl::kClearSelection, f + 0x48);
    } else {
        race_end_steps::RunStep(ctx, base, kSteps, std::size(kSteps), U32(ctx.r11), 0, f + 0x60);
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + wd::kSwitchScreen);                 // lwz r11,0(r31)
    if (S32(ctx.r11) == static_cast<int32_t>(m5::kDialogScreen)) steps::Call(ctx, base, cl::kDialogUpdate, f + 0x88);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82211458 RaceMenus::SubMenuChoice (RaceMenus::RunScreen5): the current
// screen's answer, 0 while a step runs. The caller's registers pass through.
PPC_FUNC_IMPL(__imp__sub_82211458) {
    ctx.r11 = steps::Static(ctx, base, m5::kSwitch);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + wd::kSwitchScreen);                 // lwz r11,0(r11)
    if (S32(ctx.r11) == -1) {
        ctx.r3 = 0;
        return;
    }
    // slwi; lwzx; mtctr; bctr: a screen past the table fails loudly as an
    // unknown target.
    const uint32_t screen = U32(ctx.r11);
    const uint32_t target = screen < std::size(kScreens) ? kScreens[screen] : 0u;
    ctx.ctr = target;
    guest::CallIndirect(ctx, base, target);
}

// sub_82210C00 RaceMenus::BuildList5.
PPC_FUNC_IMPL(__imp__sub_82210C00) {
    constexpr uint32_t f = fn::kBuildList5;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = steps::Static(ctx, base, m5::kState);
    ctx.r30 = steps::Static(ctx, base, m5::kList);
    ctx.r29 = steps::RowSet(ctx, base, U32(ctx.r31));
    ctx.r11 = 0;
    while (U32(ctx.r11) < m5::kRowsPerSet && S32(PPC_LOAD_U32(U32(ctx.r29) + 4 * U32(ctx.r11))) != -1)
        ctx.r11 = U32(ctx.r11 + 1);
    PPC_STORE_U32(U32(ctx.r31) + m5::kRowCount, U32(ctx.r11));                // stw r11,52(r31)
    steps::InitList(ctx, base, ctx.r30, ctx.r11, f + 0x50);
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + m5::kSavedRow);                      // lwz r4,64(r31)
    steps::OnList(ctx, base, cl::kSetSelection, ctx.r30, f + 0x5C);
    Call(ctx, base, sub_82210360, f + 0x64);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

namespace {

// r27 = node (4, 0); r28 its first field, r29 its row count.
void RowNodes(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r27 = steps::FindNode(ctx, base, ctx.r30, m5::kRowsItem, 0, site);
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r27) + wd::kFirstField);                   // lwz r28,100(r27)
}
bool MoreRows(PPCContext& ctx, uint8_t* base, uint32_t i) {
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r27) + wd::kChildren);                     // lwz r29,104(r27)
    return S32(i) < S32(ctx.r29);
}

}  // namespace

// sub_82210360 RaceMenus::SetRowTexts5: row i's caption 1989 + code while i
// is below 6 and the code is not -1; every other row node hidden.
PPC_FUNC_IMPL(__imp__sub_82210360) {
    constexpr uint32_t f = fn::kSetRowTexts5;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = steps::Static(ctx, base, m5::kState);
    ctx.r30 = steps::MovieOf(ctx, base, m5::kCell);
    RowNodes(ctx, base, f + 0x28);
    for (uint32_t i = 0; MoreRows(ctx, base, i); ++i) {
        const uint32_t set = steps::RowSet(ctx, base, U32(ctx.r31));
        ctx.r11 = i < m5::kRowsPerSet ? PPC_LOAD_U32(set + 4 * i) : 0xFFFFFFFFu;
        const uint32_t field = U32(ctx.r28 + i);
        if (i < m5::kRowsPerSet && S32(ctx.r11) != -1) {
            race_results_steps::SetText(ctx, base, ctx.r30, m5::kRowsItem, field, U32(m5::kRowCaption + ctx.r11), {},
                                        f + 0x60);
        } else {
            const uint32_t node = steps::FindNode(ctx, base, ctx.r30, m5::kRowsItem, field, f + 0x70);
            PPC_STORE_U32(node + wd::kVisible, 0u);                           // stw r11,80(r3)
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82210CD0 RaceMenus::ColorRows5: 205, 235, 67 for a row whose item word
// is non-zero, else 255, 255, 255.
PPC_FUNC_IMPL(__imp__sub_82210CD0) {
    constexpr uint32_t f = fn::kColorRows5;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = steps::Static(ctx, base, m5::kList);
    ctx.r30 = steps::MovieOf(ctx, base, m5::kCell);
    RowNodes(ctx, base, f + 0x28);
    for (uint32_t i = 0; MoreRows(ctx, base, i); ++i) {
        ctx.r4 = i;
        const uint32_t item = steps::OnList(ctx, base, cl::kGetItem, ctx.r31, f + 0x40);
        const uint32_t node = steps::FindNode(ctx, base, ctx.r30, m5::kRowsItem, U32(ctx.r28 + i), f + 0x50);
        const bool lit = item != 0;
        PPC_STORE_U32(node + m5::kRed, lit ? 205u : 255u);
        PPC_STORE_U32(node + m5::kGreen, lit ? 235u : 255u);
        PPC_STORE_U32(node + m5::kBlue, lit ? 67u : 255u);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
