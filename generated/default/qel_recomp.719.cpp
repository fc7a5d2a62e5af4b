// Translated functions: the race menus' pause handlers and the first-day
// test.
//   sub_8216C658 RaceMenus::OnClosePause        29 in states 9 to 11, 49: the menu closed
//   sub_8216CF08 RaceMenus::DrawPausePreRace    state 9's draw
//   sub_8216CFE0 RaceMenus::DrawPauseRace       state 10's draw
//   sub_8216D0C8 RaceMenus::DrawPauseCountdown  state 11's draw
//   sub_8216D3F0 RaceMenus::IsFirstDay          set-up origin 1 on save slot 0's day 1
//   sub_8216D600 RaceMenus::OnPausePreRace      29 in state 2: the pause menu of the origin
//   sub_8216DA40 RaceMenus::OnPauseRace         29 in states 5 and 7
//   sub_8216DB70 RaceMenus::UpdatePause         the paused update: the menu's choice as a message
//
// The stage pause (kind 7 on stage types 0 and 2, 6 on 1 and 3, else 0) and
// the day pause (kind 1, r5 = RaceMenus::IsFirstDay) are steps inside the two
// opening handlers.
//
// Frames: 112 bytes with r31 to r29 saved (r31 the module, r30 the UI, r29
// the queue); IsFirstDay 96 bytes with r31 saved. Return addresses of the
// calls are inside each function's range, increasing.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "hud_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "race_menus_ui.h"
#include "records/race_data.h"
#include "records/race_tasks.h"
#include "records/save_progress_days.h"

using namespace ppc_ops;

PPC_FUNC(sub_820FFBE8);  // Stages::Type
PPC_FUNC(sub_82105620);  // SaveData::Of
PPC_FUNC(sub_8216D3F0);  // RaceMenus::IsFirstDay
PPC_FUNC(sub_8220B9E8);  // RaceMenus::UpdateMovie18
PPC_FUNC(sub_8220D890);  // PauseMenu::Close
PPC_FUNC(sub_8220F638);  // PauseMenu::Choice
PPC_FUNC(sub_8220FA88);  // PauseMenu::Open
PPC_FUNC(sub_82211390);  // RaceMenus::OpenMovie5
PPC_FUNC(sub_82211458);  // RaceMenus::SubMenuChoice
PPC_FUNC(sub_82211590);  // RaceMenus::UpdateList2
PPC_FUNC(sub_82211D00);  // RaceUi::StopPanelAnimation
PPC_FUNC(sub_82211D08);  // PauseMenu::Tick
PPC_FUNC(sub_82212768);  // HudPanel::LoadFromSave
PPC_FUNC(sub_822128A8);  // HudPanel::UpdateWithPicture
PPC_FUNC(sub_82212A38);  // HudPanel::HoldCountdownMovie
PPC_FUNC(sub_82212AC8);  // HudPanel::UpdateSecondMovie
PPC_FUNC(sub_82212C50);  // HudPanel::SyncRacerAnimation
PPC_FUNC(sub_822141E8);  // HudPanel::Draw
PPC_FUNC(sub_822153A0);  // HudPanel::UpdateSpeed
PPC_FUNC(sub_82215488);  // HudPanel::UpdateByMode
PPC_FUNC(sub_82215D58);  // RaceHud::UpdateMovie15
PPC_FUNC(sub_82215DA8);  // RaceHud::UpdateCountdown
PPC_FUNC(sub_82216C00);  // RaceHud::UpdateMovie22

namespace {

using namespace hud_steps;
namespace rd = race_data;

constexpr uint32_t kFirstDayFrame = 96;
constexpr unsigned kFirstDaySaved = 1;  // r31 the answer's first half

constexpr uint32_t kClosePause = 0x8216C658u, kDrawPausePreRace = 0x8216CF08u, kDrawPauseRace = 0x8216CFE0u;
constexpr uint32_t kDrawPauseCountdown = 0x8216D0C8u, kIsFirstDay = 0x8216D3F0u, kPausePreRace = 0x8216D600u;
constexpr uint32_t kPauseRace = 0x8216DA40u, kUpdatePause = 0x8216DB70u;
static_assert(After(kClosePause, 1) < 0x8216C6D8u && After(kDrawPausePreRace, 11) < kDrawPauseRace);
static_assert(After(kDrawPauseRace, 12) < kDrawPauseCountdown && After(kDrawPauseCountdown, 8) < 0x8216D198u);
static_assert(After(kIsFirstDay, 0) < 0x8216D450u && After(kPausePreRace, 6) < 0x8216D6D0u);
static_assert(After(kPauseRace, 10) < kUpdatePause && After(kUpdatePause, 6) < 0x8216DD88u);

// The pause menu kinds.
constexpr uint32_t kKindPreRace = 0, kKindDay = 1, kKindStart = 2, kKindSecondOrigin = 3, kKindThirdOrigin = 4;
constexpr uint32_t kKindStageOdd = 6, kKindStageEven = 7, kKindRestored = 8;

// The race data's race mode that marks the leave choice on the record at
// guest 0x82816E3C, and the one whose paused update keeps the panel moving.
constexpr uint32_t kMarkingRaceMode = 7;
constexpr uint32_t kMovingRaceMode = 8;
constexpr uint32_t kLeaveMark = 240;  // of the record at race_tasks::kModeTwelveWord

// lwz r3,1012(r30); li r4,kind; li r5,flag; bl PauseMenu::Open.
void OpenPause(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t flag, uint32_t return_address) {
    ctx.r4 = kind;
    ctx.r5 = flag;
    CallOnUiObject(ctx, base, sub_8220FA88, ui::kPauseMenu, return_address);
}

// The split screen's sub-menu: r4 = the sub-menu flag is set, r5 = the
// restored-race bit.
void OpenSubMenu(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + kSubMenuFlag));
    ctx.r4 = U32(ctx.r11) != 0 ? 1 : 0;
    Restored(ctx, base);
    ctx.r5 = ctx.r11;
    CallOnUiObject(ctx, base, sub_82211390, ui::kSubMenu, return_address);
}

// The stage pause: the kind from the current stage's type (unsigned).
void OpenStagePause(PPCContext& ctx, uint8_t* base, uint32_t type_return, uint32_t open_return) {
    CurrentStageType(ctx, base, type_return);
    const uint32_t type = U32(ctx.r3);
    const uint32_t kind = (type == 0 || type == 2) ? kKindStageEven : (type == 1 || type == 3) ? kKindStageOdd
                                                                                                : kKindPreRace;
    OpenPause(ctx, base, kind, 0, open_return);
}

// The race data's race mode word into r11.
void LoadRaceMode(PPCContext& ctx, uint8_t* base) { LoadRaceDataWord(ctx, base, rd::kRaceMode); }

}  // namespace

// sub_8216C658 RaceMenus::OnClosePause(r3 module, r4 queue): the panel's
// pause menu closed and its options read again; the sub-menu flag cleared.
PPC_FUNC_IMPL(__imp__sub_8216C658) {
    if (!Enter(ctx, base)) return;
    if (LoadGroup(ctx, base) == Group::kPanel) {
        CallOnUiObject(ctx, base, sub_8220D890, ui::kPauseMenu, After(kClosePause, 0));  // PauseMenu::Close
        CallOnUi(ctx, base, sub_82212768, ui::kPanel, After(kClosePause, 1));            // LoadFromSave
    }
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31 + kSubMenuFlag), ctx.r11);
    Leave(ctx, base);
}

// sub_8216CF08 RaceMenus::DrawPausePreRace(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216CF08) {
    if (!Enter(ctx, base)) return;
    const uint32_t at = kDrawPausePreRace;
    switch (LoadGroup(ctx, base)) {
        case Group::kMovie18:
            CallOnUi(ctx, base, sub_8220B9E8, ui::kMovie18Address, After(at, 0));
            break;
        case Group::kPanel:
            if (Restored(ctx, base)) {
                ctx.r3 = ctx.r30;
                Call(ctx, base, sub_82211D08, After(at, 1));                       // PauseMenu::Tick
                CallOnUi(ctx, base, sub_82216C00, ui::kGaugesHolder, After(at, 2));  // UpdateMovie22
                break;
            }
            CallOnUi(ctx, base, sub_822128A8, ui::kPanel, After(at, 3));  // UpdateWithPicture
            CallOnUi(ctx, base, sub_82212AC8, ui::kPanel, After(at, 4));  // UpdateSecondMovie
            ctx.r3 = ctx.r30;
            Call(ctx, base, sub_82211D08, After(at, 5));  // PauseMenu::Tick
            break;
        case Group::kSplit:
            if (Restored(ctx, base)) {
                CallOnUiObject(ctx, base, sub_82211590, ui::kSubMenu, After(at, 6));  // UpdateList2
                CallOnUi(ctx, base, sub_82216C00, ui::kGaugesHolder, After(at, 7));   // UpdateMovie22
                break;
            }
            CallOnUiWith(ctx, base, sub_82215D58, ui::kSplitHud, 1, After(at, 8));  // UpdateMovie15, held
            CallOnUiObject(ctx, base, sub_82211590, ui::kSubMenu, After(at, 9));    // UpdateList2
            break;
        case Group::kGauges:
            ctx.r3 = ctx.r30;
            Call(ctx, base, sub_82211D08, After(at, 10));                       // PauseMenu::Tick
            CallOnUi(ctx, base, sub_82216C00, ui::kGaugesHolder, After(at, 11));  // UpdateMovie22
            break;
        case Group::kOther:
            break;
    }
    Leave(ctx, base);
}

// sub_8216CFE0 RaceMenus::DrawPauseRace(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216CFE0) {
    if (!Enter(ctx, base)) return;
    const uint32_t at = kDrawPauseRace;
    switch (LoadGroup(ctx, base)) {
        case Group::kMovie18:
            CallOnUi(ctx, base, sub_8220B9E8, ui::kMovie18Address, After(at, 0));
            break;
        case Group::kPanel:
            if (Restored(ctx, base)) {
                ctx.r3 = ctx.r30;
                Call(ctx, base, sub_82211D08, After(at, 1));                       // PauseMenu::Tick
                CallOnUi(ctx, base, sub_82216C00, ui::kGaugesHolder, After(at, 2));  // UpdateMovie22
                break;
            }
            CallOnUi(ctx, base, sub_822128A8, ui::kPanel, After(at, 3));         // UpdateWithPicture
            CallOnUiWith(ctx, base, sub_822141E8, ui::kPanel, 1, After(at, 4));  // Draw, held
            CallOnUi(ctx, base, sub_82212AC8, ui::kPanel, After(at, 5));         // UpdateSecondMovie
            ctx.r3 = ctx.r30;
            Call(ctx, base, sub_82211D08, After(at, 6));  // PauseMenu::Tick
            break;
        case Group::kSplit:
            if (Restored(ctx, base)) {
                CallOnUiObject(ctx, base, sub_82211590, ui::kSubMenu, After(at, 7));  // UpdateList2
                CallOnUi(ctx, base, sub_82216C00, ui::kGaugesHolder, After(at, 8));   // UpdateMovie22
                break;
            }
            CallOnUiWith(ctx, base, sub_82215D58, ui::kSplitHud, 1, After(at, 9));  // UpdateMovie15, held
            CallOnUiObject(ctx, base, sub_82211590, ui::kSubMenu, After(at, 10));    // UpdateList2
            break;
        case Group::kGauges:
            ctx.r3 = ctx.r30;
            Call(ctx, base, sub_82211D08, After(at, 11));                       // PauseMenu::Tick
            CallOnUi(ctx, base, sub_82216C00, ui::kGaugesHolder, After(at, 12));  // UpdateMovie22
            break;
        case Group::kOther:
            break;
    }
    Leave(ctx, base);
}

// sub_8216D0C8 RaceMenus::DrawPauseCountdown(r3 module, r4 queue): the
// countdown held; nothing in a restored race on the panel and for the gauges
// display.
PPC_FUNC_IMPL(__imp__sub_8216D0C8) {
    if (!Enter(ctx, base)) return;
    const uint32_t at = kDrawPauseCountdown;
    switch (LoadGroup(ctx, base)) {
        case Group::kMovie18:
            CallOnUi(ctx, base, sub_8220B9E8, ui::kMovie18Address, After(at, 0));
            break;
        case Group::kPanel:
            if (Restored(ctx, base)) break;
            CallOnUi(ctx, base, sub_822128A8, ui::kPanel, After(at, 1));         // UpdateWithPicture
            CallOnUiWith(ctx, base, sub_822141E8, ui::kPanel, 1, After(at, 2));  // Draw, held
            CallOnUi(ctx, base, sub_82212A38, ui::kPanel, After(at, 3));         // HoldCountdownMovie
            CallOnUi(ctx, base, sub_82212AC8, ui::kPanel, After(at, 4));         // UpdateSecondMovie
            ctx.r3 = ctx.r30;
            Call(ctx, base, sub_82211D08, After(at, 5));  // PauseMenu::Tick
            break;
        case Group::kSplit:
            CallOnUiWith(ctx, base, sub_82215D58, ui::kSplitHud, 1, After(at, 6));  // UpdateMovie15, held
            CallOnUiWith(ctx, base, sub_82215DA8, ui::kSplitHud, 1, After(at, 7));  // UpdateCountdown, held
            CallOnUiObject(ctx, base, sub_82211590, ui::kSubMenu, After(at, 8));    // UpdateList2
            break;
        default:
            break;
    }
    Leave(ctx, base);
}

// sub_8216D3F0 RaceMenus::IsFirstDay(r3 module): 1 when the race data's
// set-up origin is 1 and save slot 0's day word is 1, else 0.
PPC_FUNC_IMPL(__imp__sub_8216D3F0) {
    guest_frames::Open(ctx, base, kFirstDayFrame, kFirstDaySaved);
    ctx.r31 = 0;
    LoadRaceDataWord(ctx, base, rd::kSetupOrigin);
    if (U32(ctx.r11) == 1) {
        ctx.r3 = 0;
        Call(ctx, base, sub_82105620, After(kIsFirstDay, 0));  // SaveData::Of(0)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + save_progress::days::save::kDay));
        if (U32(ctx.r11) == 1) ctx.r31 = 1;
    }
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFirstDayFrame, kFirstDaySaved);
}

// sub_8216D600 RaceMenus::OnPausePreRace(r3 module, r4 queue): the pause
// menu of the set-up origin before the race.
PPC_FUNC_IMPL(__imp__sub_8216D600) {
    if (!Enter(ctx, base)) return;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + kOrigin));
    switch (U32(ctx.r11)) {
        case 1:
            OpenPause(ctx, base, Restored(ctx, base) ? kKindRestored : kKindPreRace, 0, After(kPausePreRace, 0));
            break;
        case 2:
            OpenPause(ctx, base, kKindSecondOrigin, 0, After(kPausePreRace, 1));
            break;
        case 3:
            OpenPause(ctx, base, kKindThirdOrigin, 0, After(kPausePreRace, 2));
            break;
        case 4:
            OpenSubMenu(ctx, base, After(kPausePreRace, 3));
            break;
        case 5:
            OpenPause(ctx, base, kKindRestored, 0, After(kPausePreRace, 4));
            break;
        case 6:
            OpenStagePause(ctx, base, After(kPausePreRace, 5), After(kPausePreRace, 6));
            break;
        default:
            break;
    }
    Leave(ctx, base);
}

// sub_8216DA40 RaceMenus::OnPauseRace(r3 module, r4 queue): the pause menu
// of the set-up origin in the countdown and while racing.
PPC_FUNC_IMPL(__imp__sub_8216DA40) {
    if (!Enter(ctx, base)) return;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + kOrigin));
    switch (U32(ctx.r11)) {
        case 1:
            if (Restored(ctx, base)) {
                OpenPause(ctx, base, kKindRestored, 0, After(kPauseRace, 0));
                break;
            }
            LoadRaceMode(ctx, base);
            if (U32(ctx.r11) == 0) {
                OpenPause(ctx, base, kKindStart, 0, After(kPauseRace, 1));
                break;
            }
            ctx.r3 = ctx.r31;
            Call(ctx, base, sub_8216D3F0, After(kPauseRace, 2));  // RaceMenus::IsFirstDay
            OpenPause(ctx, base, kKindDay, U32(ctx.r3) != 0 ? 1 : 0, After(kPauseRace, 3));
            break;
        case 2:
            OpenPause(ctx, base, Restored(ctx, base) ? kKindRestored : kKindSecondOrigin, 0, After(kPauseRace, 4));
            break;
        case 3:
            OpenPause(ctx, base, kKindThirdOrigin, 0, After(kPauseRace, 5));
            break;
        case 4:
            OpenSubMenu(ctx, base, After(kPauseRace, 6));
            break;
        case 5:
            OpenPause(ctx, base, kKindRestored, 0, After(kPauseRace, 7));
            break;
        case 6:
            if (Restored(ctx, base)) {
                OpenPause(ctx, base, kKindRestored, 0, After(kPauseRace, 8));
                break;
            }
            OpenStagePause(ctx, base, After(kPauseRace, 9), After(kPauseRace, 10));
            break;
        default:
            break;
    }
    Leave(ctx, base);
}

// sub_8216DB70 RaceMenus::UpdatePause(r3 module, r4 queue): the choice of
// the sub-menu (split screen) or of the pause menu of the UI at guest
// 0x826D84F0, turned into a race message.
PPC_FUNC_IMPL(__imp__sub_8216DB70) {
    if (!Enter(ctx, base)) return;
    const uint32_t at = kUpdatePause;
    ctx.r3 = 0;  // no choice
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + kOrigin));
    const uint32_t origin = U32(ctx.r11);
    if (origin == 4) {
        CallOnUiObject(ctx, base, sub_82211458, ui::kSubMenu, After(at, 0));  // RaceMenus::SubMenuChoice
    } else if (origin == 1 || origin == 2 || origin == 3 || origin == 5 || origin == 6) {
        if (origin == 6) {
            LoadRaceMode(ctx, base);
            if (U32(ctx.r11) == kMovingRaceMode) {
                CallOnUiWith(ctx, base, sub_822153A0, ui::kPanel, 1, After(at, 1));  // UpdateSpeed
                CallOnUi(ctx, base, sub_82212C50, ui::kPanel, After(at, 2));         // SyncRacerAnimation
                CallOnUi(ctx, base, sub_82215488, ui::kPanel, After(at, 3));         // UpdateByMode
            }
        }
        // lis r11,hi; lwz r11,lo(r11); lwz r3,1012(r11): the pause menu of the
        // UI the pointer word names.
        ctx.r11 = Lis(race_menus::kUiPointer);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(race_menus::kUiPointer));
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + ui::kPauseMenu));
        Call(ctx, base, sub_8220F638, After(at, 4));  // PauseMenu::Choice
    }
    switch (U32(ctx.r3)) {
        case 1:
            Post(base, ctx.r29, kResume);
            break;
        case 2: case 6: case 7:
            Post(base, ctx.r29, kLeave);
            break;
        case 3:
            Post(base, ctx.r29, kRestartRequest);
            ctx.r3 = ctx.r30;
            Call(ctx, base, sub_82211D00, After(at, 5));  // RaceUi::StopPanelAnimation
            break;
        case 4:
            Post(base, ctx.r29, kFirstAnswer);
            break;
        case 5:
            Post(base, ctx.r29, kSecondAnswer);
            break;
        case 8:
            CallOnUi(ctx, base, sub_82212768, ui::kPanel, After(at, 6));  // HudPanel::LoadFromSave
            break;
        case 9:
            Post(base, ctx.r29, kLeave);
            LoadRaceMode(ctx, base);
            if (U32(ctx.r11) == kMarkingRaceMode) {
                ctx.r11 = Lis(race_tasks::kModeTwelveWord);
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(race_tasks::kModeTwelveWord));
                // qel-fix: the title stored through the word without testing
                // it, so with no record (0, as Race::ChooseNextMode reads it)
                // the mark landed at guest 240. Skip the mark then; the leave
                // is posted either way.
                if (U32(ctx.r11) != 0) {  // cmplwi cr6,r11,0; beq cr6: no record, no mark
                    ctx.r10 = 1;
                    PPC_STORE_U32(U32(ctx.r11 + kLeaveMark), ctx.r10);
                }
            }
            break;
        default:
            break;
    }
    Leave(ctx, base);
}
