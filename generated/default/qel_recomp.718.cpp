// Translated functions: the race menus' HUD handlers of the pre-race,
// overlay, panel-loop, countdown, racing and gauges states.
//   sub_8216C210 RaceMenus::UpdatePreRace         state 2's update
//   sub_8216C2A0 RaceMenus::DrawPreRace           state 2's draw
//   sub_8216C330 RaceMenus::DrawCountdown         state 5's draw
//   sub_8216C3E8 RaceMenus::OnCountdownPanelLoop  19 in state 5: the loop, the countdown stopped
//   sub_8216C460 RaceMenus::DrawGauges            state 8's draw
//   sub_8216C470 RaceMenus::OnShowPanelLoop       19 in states 2 and 4
//   sub_8216C480 RaceMenus::DrawPanelLoop         state 6's draw
//   sub_8216C4C0 RaceMenus::UpdatePanelLoop       state 6's update
//   sub_8216C500 RaceMenus::OnHidePanelLoop       7 in state 6
//   sub_8216C510 RaceMenus::OnShowOverlay         5 or 6 in state 2
//   sub_8216C520 RaceMenus::OnHideOverlay         7 in state 3
//   sub_8216C530 RaceMenus::UpdateOverlay         state 3's update
//   sub_8216C5B8 RaceMenus::DrawOverlay           state 3's draw
//   sub_8216CB98 RaceMenus::UpdateCountdown       state 5's update: state 7 once the countdown word is 0
//   sub_8216CC60 RaceMenus::OnStartCountdown      26 in state 4: HUD mode, countdown started
//   sub_8216CE00 RaceMenus::DrawRace              state 7's draw
//   sub_8216CEB8 RaceMenus::OnToggleGauges        58 in states 7 and 8
//   sub_8216D918 RaceMenus::UpdateRace            state 7's update: message 20 when the gauges report
//
// Every handler gets r3 = the module, r4 = the queue, and branches on the
// set-up origin the module copied at creation (hud_steps::GroupOf): the
// panel (UI +16) for origins 1, 2, 3 and 6, the split HUD (UI +656) for 4,
// the gauges display for 5, UI movie 18 for 0, nothing for the others.
//
// Frames: 112 bytes with r31 to r29 saved (r31 the module, r30 the UI, r29
// the queue) in every handler that calls more than once; the one-call
// handlers branch to their callee with the caller's link register. Return
// addresses of the calls are inside each function's range, increasing.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "hud_steps.h"
#include "race_menus_ui.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "records/race_data.h"
#include "records/race_progress.h"
#include "records/race_tasks.h"

using namespace ppc_ops;

PPC_FUNC(sub_820FFBE8);  // Stages::Type
PPC_FUNC(sub_8220B9E8);  // RaceMenus::UpdateMovie18
PPC_FUNC(sub_82212270);  // HudPanel::StartCountdown
PPC_FUNC(sub_822126C8);  // HudPanel::PlayNamedLoop
PPC_FUNC(sub_82212718);  // HudPanel::PlayNamedLoop2
PPC_FUNC(sub_82212868);  // HudPanel::StopNamed
PPC_FUNC(sub_82212878);  // HudPanel::StopNamed2
PPC_FUNC(sub_82212888);  // HudPanel::StopAnimation
PPC_FUNC(sub_822128A8);  // HudPanel::UpdateWithPicture
PPC_FUNC(sub_822129A8);  // HudPanel::UpdateCountdown
PPC_FUNC(sub_82212A48);  // HudPanel::UpdateWithSound
PPC_FUNC(sub_82212AE8);  // HudPanel::UpdateMovie620
PPC_FUNC(sub_82212AF8);  // HudPanel::UpdateMovie
PPC_FUNC(sub_82212B08);  // HudPanel::UpdatePictureMovie
PPC_FUNC(sub_82212B68);  // HudPanel::SetUp
PPC_FUNC(sub_82212C50);  // HudPanel::SyncRacerAnimation
PPC_FUNC(sub_822141E8);  // HudPanel::Draw
PPC_FUNC(sub_82214238);  // HudPanel::SyncProgressWord
PPC_FUNC(sub_822153A0);  // HudPanel::UpdateSpeed
PPC_FUNC(sub_82215488);  // HudPanel::UpdateByMode
PPC_FUNC(sub_822157A8);  // HudPanel::SetMode
PPC_FUNC(sub_822159F0);  // RaceHud::StartCountdown
PPC_FUNC(sub_82215D08);  // RaceHud::StopCountdown
PPC_FUNC(sub_82215D58);  // RaceHud::UpdateMovie15
PPC_FUNC(sub_82215DA8);  // RaceHud::UpdateCountdown
PPC_FUNC(sub_82216810);  // RaceHud::SetMode
PPC_FUNC(sub_82216850);  // RaceHud::UpdateSpeedReadout
PPC_FUNC(sub_82216A40);  // RaceHud::UpdateTimers
PPC_FUNC(sub_82216C00);  // RaceHud::UpdateMovie22
PPC_FUNC(sub_82217778);  // RaceHud::ToggleGaugesView
PPC_FUNC(sub_82217AC8);  // RaceHud::UpdateMovie22Gauges

namespace {

using namespace hud_steps;
namespace rd = race_data;

constexpr uint32_t kRacing = 7;

constexpr uint32_t kUpdatePreRace = 0x8216C210u, kDrawPreRace = 0x8216C2A0u, kDrawCountdown = 0x8216C330u;
constexpr uint32_t kCountdownPanelLoop = 0x8216C3E8u, kDrawPanelLoop = 0x8216C480u;
constexpr uint32_t kUpdatePanelLoop = 0x8216C4C0u, kUpdateOverlay = 0x8216C530u, kDrawOverlay = 0x8216C5B8u;
constexpr uint32_t kUpdateCountdown = 0x8216CB98u, kStartCountdown = 0x8216CC60u, kDrawRace = 0x8216CE00u;
constexpr uint32_t kToggleGauges = 0x8216CEB8u, kUpdateRace = 0x8216D918u;
// The last call of each stays before the next function.
static_assert(After(kUpdatePreRace, 4) < kDrawPreRace && After(kDrawPreRace, 4) < kDrawCountdown);
static_assert(After(kDrawCountdown, 7) < kCountdownPanelLoop && After(kCountdownPanelLoop, 2) < 0x8216C460u);
static_assert(After(kDrawPanelLoop, 1) < kUpdatePanelLoop && After(kUpdatePanelLoop, 1) < 0x8216C500u);
static_assert(After(kUpdateOverlay, 3) < kDrawOverlay && After(kDrawOverlay, 4) < 0x8216C648u);
static_assert(After(kUpdateCountdown, 5) < kStartCountdown && After(kStartCountdown, 4) < kDrawRace);
static_assert(After(kDrawRace, 7) < kToggleGauges && After(kToggleGauges, 0) < 0x8216CF08u);
static_assert(After(kUpdateRace, 6) < 0x8216DA40u);

// The one-call handlers: lwz r11,9608(r3); addi r3,r11,16;
// b callee.
void TailOnPanel(PPCContext& ctx, uint8_t* base, PPCFunc* callee) {
    if (race_menus_ui::Missing(ctx, base)) return;  // qel-fix: no in-race UI
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + kUi));
    ctx.r3 = U32(ctx.r11 + ui::kPanel);
    callee(ctx, base);
}

// addi r3,r30,12; bl RaceMenus::UpdateMovie18.
void Movie18(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    CallOnUi(ctx, base, sub_8220B9E8, ui::kMovie18Address, return_address);
}

// addi r3,r30,1004; bl RaceHud::UpdateMovie22.
void Movie22(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    CallOnUi(ctx, base, sub_82216C00, ui::kGaugesHolder, return_address);
}

}  // namespace

// sub_8216C210 RaceMenus::UpdatePreRace(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216C210) {
    if (!Enter(ctx, base)) return;
    switch (LoadGroup(ctx, base)) {
        case Group::kPanel:
            CallOnUiWith(ctx, base, sub_822153A0, ui::kPanel, 0, After(kUpdatePreRace, 0));  // UpdateSpeed
            CallOnUi(ctx, base, sub_82212B68, ui::kPanel, After(kUpdatePreRace, 1));         // SetUp
            CallOnUi(ctx, base, sub_82212C50, ui::kPanel, After(kUpdatePreRace, 2));         // SyncRacerAnimation
            CallOnUi(ctx, base, sub_82214238, ui::kPanel, After(kUpdatePreRace, 3));         // SyncProgressWord
            break;
        case Group::kSplit:
            CallOnUi(ctx, base, sub_82216850, ui::kSplitHud, After(kUpdatePreRace, 4));  // UpdateSpeedReadout
            break;
        default:
            break;
    }
    Leave(ctx, base);
}

// sub_8216C2A0 RaceMenus::DrawPreRace(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216C2A0) {
    if (!Enter(ctx, base)) return;
    switch (LoadGroup(ctx, base)) {
        case Group::kMovie18:
            Movie18(ctx, base, After(kDrawPreRace, 0));
            break;
        case Group::kPanel:
            CallOnUi(ctx, base, sub_822128A8, ui::kPanel, After(kDrawPreRace, 1));  // UpdateWithPicture
            CallOnUi(ctx, base, sub_82212A48, ui::kPanel, After(kDrawPreRace, 2));  // UpdateWithSound
            CallOnUi(ctx, base, sub_82212B08, ui::kPanel, After(kDrawPreRace, 3));  // UpdatePictureMovie
            break;
        case Group::kSplit:
            CallOnUiWith(ctx, base, sub_82215D58, ui::kSplitHud, 0, After(kDrawPreRace, 4));  // UpdateMovie15
            break;
        default:
            break;
    }
    Leave(ctx, base);
}

// sub_8216C330 RaceMenus::DrawCountdown(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216C330) {
    if (!Enter(ctx, base)) return;
    switch (LoadGroup(ctx, base)) {
        case Group::kMovie18:
            Movie18(ctx, base, After(kDrawCountdown, 0));
            break;
        case Group::kPanel:
            CallOnUi(ctx, base, sub_822128A8, ui::kPanel, After(kDrawCountdown, 1));     // UpdateWithPicture
            CallOnUiWith(ctx, base, sub_822141E8, ui::kPanel, 0, After(kDrawCountdown, 2));  // Draw, live
            CallOnUi(ctx, base, sub_822129A8, ui::kPanel, After(kDrawCountdown, 3));     // UpdateCountdown
            CallOnUi(ctx, base, sub_82212A48, ui::kPanel, After(kDrawCountdown, 4));     // UpdateWithSound
            break;
        case Group::kSplit:
            CallOnUiWith(ctx, base, sub_82215D58, ui::kSplitHud, 0, After(kDrawCountdown, 5));  // UpdateMovie15
            CallOnUiWith(ctx, base, sub_82215DA8, ui::kSplitHud, 0, After(kDrawCountdown, 6));  // UpdateCountdown
            break;
        case Group::kGauges:
            Movie22(ctx, base, After(kDrawCountdown, 7));
            break;
        case Group::kOther:
            break;
    }
    Leave(ctx, base);
}

// sub_8216C3E8 RaceMenus::OnCountdownPanelLoop(r3 module, r4 queue): the
// panel's loop, then (origin positive) the countdown stopped.
PPC_FUNC_IMPL(__imp__sub_8216C3E8) {
    if (!Enter(ctx, base)) return;
    CallOnUi(ctx, base, sub_822126C8, ui::kPanel, After(kCountdownPanelLoop, 0));  // PlayNamedLoop
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + kOrigin));
    if (S32(ctx.r11) > 0) {  // cmpwi r11,0; ble
        switch (GroupOf(U32(ctx.r11))) {
            case Group::kPanel:
                CallOnUi(ctx, base, sub_82212888, ui::kPanel, After(kCountdownPanelLoop, 1));  // StopAnimation
                break;
            case Group::kSplit:
                CallOnUi(ctx, base, sub_82215D08, ui::kSplitHud, After(kCountdownPanelLoop, 2));  // StopCountdown
                break;
            default:
                break;
        }
    }
    Leave(ctx, base);
}

// sub_8216C460 RaceMenus::DrawGauges(r3 module, r4 queue): UI movie 22 in
// every origin.
PPC_FUNC_IMPL(__imp__sub_8216C460) {
    if (race_menus_ui::Missing(ctx, base)) return;  // qel-fix: no in-race UI
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + kUi));
    ctx.r3 = U32(ctx.r11 + ui::kGaugesHolder);
    sub_82216C00(ctx, base);  // b RaceHud::UpdateMovie22
}

// sub_8216C470 RaceMenus::OnShowPanelLoop(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216C470) { TailOnPanel(ctx, base, sub_822126C8); }  // PlayNamedLoop

// sub_8216C480 RaceMenus::DrawPanelLoop(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216C480) {
    if (!Enter(ctx, base)) return;
    CallOnUi(ctx, base, sub_822128A8, ui::kPanel, After(kDrawPanelLoop, 0));  // UpdateWithPicture
    CallOnUi(ctx, base, sub_82212AE8, ui::kPanel, After(kDrawPanelLoop, 1));  // UpdateMovie620
    Leave(ctx, base);
}

// sub_8216C4C0 RaceMenus::UpdatePanelLoop(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216C4C0) {
    if (!Enter(ctx, base)) return;
    CallOnUiWith(ctx, base, sub_822153A0, ui::kPanel, 0, After(kUpdatePanelLoop, 0));  // UpdateSpeed
    CallOnUi(ctx, base, sub_82212B68, ui::kPanel, After(kUpdatePanelLoop, 1));         // SetUp
    Leave(ctx, base);
}

// sub_8216C500 RaceMenus::OnHidePanelLoop(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216C500) { TailOnPanel(ctx, base, sub_82212868); }  // StopNamed

// sub_8216C510 RaceMenus::OnShowOverlay(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216C510) { TailOnPanel(ctx, base, sub_82212718); }  // PlayNamedLoop2

// sub_8216C520 RaceMenus::OnHideOverlay(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216C520) { TailOnPanel(ctx, base, sub_82212878); }  // StopNamed2

// sub_8216C530 RaceMenus::UpdateOverlay(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216C530) {
    if (!Enter(ctx, base)) return;
    switch (LoadGroup(ctx, base)) {
        case Group::kPanel:
            CallOnUiWith(ctx, base, sub_822153A0, ui::kPanel, 0, After(kUpdateOverlay, 0));  // UpdateSpeed
            CallOnUi(ctx, base, sub_82212B68, ui::kPanel, After(kUpdateOverlay, 1));         // SetUp
            CallOnUi(ctx, base, sub_82212C50, ui::kPanel, After(kUpdateOverlay, 2));         // SyncRacerAnimation
            break;
        case Group::kSplit:
            CallOnUi(ctx, base, sub_82216850, ui::kSplitHud, After(kUpdateOverlay, 3));  // UpdateSpeedReadout
            break;
        default:
            break;
    }
    Leave(ctx, base);
}

// sub_8216C5B8 RaceMenus::DrawOverlay(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216C5B8) {
    if (!Enter(ctx, base)) return;
    switch (LoadGroup(ctx, base)) {
        case Group::kMovie18:
            Movie18(ctx, base, After(kDrawOverlay, 0));
            break;
        case Group::kPanel:
            CallOnUi(ctx, base, sub_82212AF8, ui::kPanel, After(kDrawOverlay, 1));  // UpdateMovie
            CallOnUi(ctx, base, sub_822128A8, ui::kPanel, After(kDrawOverlay, 2));  // UpdateWithPicture
            CallOnUi(ctx, base, sub_82212A48, ui::kPanel, After(kDrawOverlay, 3));  // UpdateWithSound
            break;
        case Group::kSplit:
            CallOnUiWith(ctx, base, sub_82215D58, ui::kSplitHud, 0, After(kDrawOverlay, 4));  // UpdateMovie15
            break;
        default:
            break;
    }
    Leave(ctx, base);
}

// sub_8216CB98 RaceMenus::UpdateCountdown(r3 module, r4 queue): the HUD's
// countdown steps; state 7 written once its countdown word reads 0 (the
// gauges display at once; origin 0 and the others never).
PPC_FUNC_IMPL(__imp__sub_8216CB98) {
    if (!Enter(ctx, base)) return;
    switch (LoadGroup(ctx, base)) {
        case Group::kPanel:
            CallOnUiWith(ctx, base, sub_822153A0, ui::kPanel, 1, After(kUpdateCountdown, 0));  // UpdateSpeed
            CallOnUi(ctx, base, sub_82212C50, ui::kPanel, After(kUpdateCountdown, 1));  // SyncRacerAnimation
            CallOnUi(ctx, base, sub_82215488, ui::kPanel, After(kUpdateCountdown, 2));  // UpdateByMode
            CallOnUi(ctx, base, sub_82212B68, ui::kPanel, After(kUpdateCountdown, 3));  // SetUp
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r30 + ui::kPanelCountdown));
            if (U32(ctx.r11) == 0) {
                ctx.r11 = kRacing;
                PPC_STORE_U32(U32(ctx.r31 + kState), ctx.r11);
            }
            break;
        case Group::kSplit:
            CallOnUi(ctx, base, sub_82216850, ui::kSplitHud, After(kUpdateCountdown, 4));  // UpdateSpeedReadout
            CallOnUi(ctx, base, sub_82216A40, ui::kSplitHud, After(kUpdateCountdown, 5));  // UpdateTimers
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r30 + ui::kSplitCountdown));
            if (U32(ctx.r11) == 0) {
                ctx.r11 = kRacing;
                PPC_STORE_U32(U32(ctx.r31 + kState), ctx.r11);
            }
            break;
        case Group::kGauges:
            ctx.r11 = kRacing;
            PPC_STORE_U32(U32(ctx.r31 + kState), ctx.r11);
            break;
        default:
            break;
    }
    Leave(ctx, base);
}

// sub_8216CC60 RaceMenus::OnStartCountdown(r3 module, r4 queue): the HUD
// mode from the origin and the current stage's type (unsigned), then, unless
// the race is a restored one, the countdown started on the origin's HUD with
// the race progress's racer count as its counted word.
PPC_FUNC_IMPL(__imp__sub_8216CC60) {
    if (!Enter(ctx, base)) return;
    CurrentStageType(ctx, base, After(kStartCountdown, 0));
    const uint32_t type = U32(ctx.r3);
    const bool odd_type = type == 1 || type == 3;
    const bool even_type = type == 0 || type == 2;
    ctx.r10 = 0;  // the HUD mode
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + kOrigin));
    switch (U32(ctx.r11)) {
        case 1:
            if (odd_type) {
                LoadRaceDataWord(ctx, base, rd::kRaceMode);
                ctx.r10 = U32(ctx.r11) != 0 ? 1 : 2;
            }
            break;
        case 2:
            ctx.r10 = 2;
            break;
        case 4:
            ctx.r10 = odd_type ? 1 : 0;
            break;
        case 6:
            ctx.r10 = even_type ? 3 : odd_type ? 4 : 0;
            break;
        default:
            break;
    }
    ctx.r29 = ctx.r10;  // the queue is not needed here: r29 keeps the HUD mode
    if (Restored(ctx, base)) {
        Leave(ctx, base);
        return;
    }
    // lis r9,hi; lwz r9,lo(r9); addi r9,r9,2184: the racer count's address.
    ctx.r9 = Lis(race_tasks::kRaceProgressWord);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r9) + Low(race_tasks::kRaceProgressWord));
    ctx.r9 = U32(ctx.r9 + race_progress::kRacerCount);
    switch (LoadGroup(ctx, base)) {
        case Group::kSplit:
            PPC_STORE_U32(U32(ctx.r30 + ui::kSplitCountdownAddress), ctx.r9);
            ctx.r4 = ctx.r29;
            CallOnUi(ctx, base, sub_82216810, ui::kSplitHud, After(kStartCountdown, 1));  // RaceHud::SetMode
            CallOnUi(ctx, base, sub_822159F0, ui::kSplitHud, After(kStartCountdown, 2));  // RaceHud::StartCountdown
            break;
        case Group::kPanel:
            PPC_STORE_U32(U32(ctx.r30 + ui::kPanelCountdownAddress), ctx.r9);
            ctx.r4 = ctx.r29;
            CallOnUi(ctx, base, sub_822157A8, ui::kPanel, After(kStartCountdown, 3));  // HudPanel::SetMode
            CallOnUi(ctx, base, sub_82212270, ui::kPanel, After(kStartCountdown, 4));  // HudPanel::StartCountdown
            break;
        default:
            break;
    }
    Leave(ctx, base);
}

// sub_8216CE00 RaceMenus::DrawRace(r3 module, r4 queue).
PPC_FUNC_IMPL(__imp__sub_8216CE00) {
    if (!Enter(ctx, base)) return;
    switch (LoadGroup(ctx, base)) {
        case Group::kMovie18:
            Movie18(ctx, base, After(kDrawRace, 0));
            break;
        case Group::kPanel:
            if (Restored(ctx, base)) {
                Movie22(ctx, base, After(kDrawRace, 1));
                break;
            }
            CallOnUi(ctx, base, sub_822128A8, ui::kPanel, After(kDrawRace, 2));         // UpdateWithPicture
            CallOnUi(ctx, base, sub_82212A48, ui::kPanel, After(kDrawRace, 3));         // UpdateWithSound
            CallOnUiWith(ctx, base, sub_822141E8, ui::kPanel, 0, After(kDrawRace, 4));  // Draw, live
            break;
        case Group::kSplit:
            if (Restored(ctx, base)) {
                Movie22(ctx, base, After(kDrawRace, 5));
                break;
            }
            CallOnUiWith(ctx, base, sub_82215D58, ui::kSplitHud, 0, After(kDrawRace, 6));  // UpdateMovie15
            break;
        case Group::kGauges:
            Movie22(ctx, base, After(kDrawRace, 7));
            break;
        case Group::kOther:
            break;
    }
    Leave(ctx, base);
}

// sub_8216CEB8 RaceMenus::OnToggleGauges(r3 module, r4 queue): the gauges
// view switched for origins 1 to 4 and 6 in a restored race, for origin 5
// always.
PPC_FUNC_IMPL(__imp__sub_8216CEB8) {
    if (!Enter(ctx, base)) return;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + kOrigin));
    const uint32_t origin = U32(ctx.r11);
    bool toggle = false;
    if (origin == 5) {
        toggle = true;
    } else if ((origin >= 1 && origin <= 4) || origin == 6) {
        toggle = Restored(ctx, base);
    }
    if (toggle) CallOnUi(ctx, base, sub_82217778, ui::kGaugesHolder, After(kToggleGauges, 0));  // ToggleGaugesView
    Leave(ctx, base);
}

// sub_8216D918 RaceMenus::UpdateRace(r3 module, r4 queue): the live HUD's
// steps, or in a restored race and for the gauges display the gauges'
// update, which posts message 20 when the gauges report.
PPC_FUNC_IMPL(__imp__sub_8216D918) {
    if (!Enter(ctx, base)) return;
    const Group group = LoadGroup(ctx, base);
    bool gauges = group == Group::kGauges;
    if (group == Group::kPanel || group == Group::kSplit) gauges = Restored(ctx, base);
    if (gauges) {
        CallOnUi(ctx, base, sub_82217AC8, ui::kGaugesHolder, After(kUpdateRace, 0));  // UpdateMovie22Gauges
        if (U32(ctx.r3) != 0) Post(base, ctx.r29, kFirstAnswer);
    } else if (group == Group::kPanel) {
        CallOnUiWith(ctx, base, sub_822153A0, ui::kPanel, 1, After(kUpdateRace, 1));  // UpdateSpeed
        CallOnUi(ctx, base, sub_82212B68, ui::kPanel, After(kUpdateRace, 2));         // SetUp
        CallOnUi(ctx, base, sub_82212C50, ui::kPanel, After(kUpdateRace, 3));         // SyncRacerAnimation
        CallOnUi(ctx, base, sub_82215488, ui::kPanel, After(kUpdateRace, 4));         // UpdateByMode
    } else if (group == Group::kSplit) {
        CallOnUi(ctx, base, sub_82216850, ui::kSplitHud, After(kUpdateRace, 5));  // UpdateSpeedReadout
        CallOnUi(ctx, base, sub_82216A40, ui::kSplitHud, After(kUpdateRace, 6));  // UpdateTimers
    }
    Leave(ctx, base);
}
