// Translated functions: the race menus' handlers at a race's end:
// sub_8216E5B0 RaceMenus::OnFinish (message 38 in state 7),
// sub_8216E668 RaceMenus::OnFinishInCountdown (message 38 in state 5),
// sub_8216DFD0 RaceMenus::UpdateFinished and sub_8216D6D0
// RaceMenus::DrawFinished (state 21), sub_8216DD88 RaceMenus::UpdateResults
// and sub_8216C6D8 RaceMenus::DrawResults (state 22) and sub_8216D198
// RaceMenus::OnLeaveResults (leaving the results).
//
// Every handler gets r3 = the module and r4 = the mode's message record and
// returns at once while the module holds no in-race UI (race_menus_ui.h),
// except UpdateFinished, which then posts the step request and moves on to
// the results.
// "The mode" is the module's copy of the set-up origin; the update and draw
// of state 21 and the leaving handler read the race data's own word.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "race_end_record.h"
#include "race_menus_ui.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_end_screens.h"
#include "records/race_menus.h"

using namespace ppc_ops;

PPC_FUNC(sub_8216D270);  // RaceMenus::FinishRace
PPC_FUNC(sub_8216D328);  // RaceMenus::FinishSplitScreen
PPC_FUNC(sub_8216D7B8);  // RaceMenus::FinishStage
PPC_FUNC(sub_8216E150);  // RaceMenus::FinishDay
PPC_FUNC(sub_8216D3F0);  // RaceMenus::IsFirstDay
PPC_FUNC(sub_8216E5B0);  // RaceMenus::OnFinish
PPC_FUNC(sub_82212888);  // HudPanel::StopAnimation
PPC_FUNC(sub_82215D08);  // RaceHud::StopCountdown
PPC_FUNC(sub_822153A0);  // HudPanel::UpdateSpeed
PPC_FUNC(sub_82212C50);  // HudPanel::SyncRacerAnimation
PPC_FUNC(sub_82216850);  // RaceHud::UpdateSpeedReadout
PPC_FUNC(sub_822128A8);  // HudPanel::UpdateWithPicture
PPC_FUNC(sub_82215D58);  // RaceHud::UpdateMovie15
PPC_FUNC(sub_8220B9E8);  // RaceMenus::UpdateMovie18
PPC_FUNC(sub_8221A090);  // DayReport::Update
PPC_FUNC(sub_8221A2F8);  // DayReport::Draw
PPC_FUNC(sub_8221F930);  // RaceResult::Update
PPC_FUNC(sub_8221F7D0);  // RaceResult::Draw
PPC_FUNC(sub_8221FFF0);  // RaceResultsScreen::UpdateMovie8
PPC_FUNC(sub_822200E0);  // RaceResultsScreen::DrawMovie8
PPC_FUNC(sub_8221EF60);  // RaceResultsScreen::Update
PPC_FUNC(sub_8221F1E8);  // RaceResultsScreen::Choice
PPC_FUNC(sub_8221C168);  // RaceResultsScreen::StopMovies
PPC_FUNC(sub_8221BD20);  // PostRaceMenu::Choice
PPC_FUNC(sub_82211D10);  // PostRaceMenu::Tick
PPC_FUNC(sub_8221A498);  // PostRaceMenu::FreeList

namespace {

namespace rd = race_data;
namespace mm = race_menus::module;
namespace ui = race_menus::ui;
namespace rec = race_end_screens::record;
namespace rr = race_end_record;

constexpr uint32_t kResultsState = race_menus::state::kResults;

// The messages posted.
constexpr uint32_t kNextStep = 40;
constexpr uint32_t kRestore = 42;
constexpr uint32_t kRestart = 45;
constexpr uint32_t kLeaveRace = 48;

constexpr uint32_t kFrame = 112;

// Return addresses inside each function.
constexpr uint32_t kFinishAfterFirstDay = 0x8216E5F0u;
constexpr uint32_t kFinishAfterDay = 0x8216E604u;
constexpr uint32_t kFinishAfterRace = 0x8216E620u;
constexpr uint32_t kFinishAfterSplit = 0x8216E634u;
constexpr uint32_t kFinishAfterStage = 0x8216E644u;
constexpr uint32_t kCountdownAfterStop = 0x8216E6A4u;
constexpr uint32_t kFinishedAfterSpeed = 0x8216E010u;
constexpr uint32_t kFinishedAfterSync = 0x8216E01Cu;
constexpr uint32_t kFinishedAfterReadout = 0x8216E034u;
constexpr uint32_t kFinishedAfterFirstDay = 0x8216E078u;
constexpr uint32_t kFinishedAfterScreen = 0x8216E0D0u;
constexpr uint32_t kFinishedAfterLastFirstDay = 0x8216E0E8u;
constexpr uint32_t kDrawnAfterMovie18 = 0x8216D710u;
constexpr uint32_t kDrawnAfterFirstDay = 0x8216D748u;
constexpr uint32_t kDrawnAfterScreen = 0x8216D77Cu;
constexpr uint32_t kDrawnAfterHud = 0x8216D7A0u;
constexpr uint32_t kResultsAfterMovie18 = 0x8216DDC8u;
constexpr uint32_t kResultsAfterSpeed = 0x8216DDE0u;
constexpr uint32_t kResultsAfterSync = 0x8216DDECu;
constexpr uint32_t kResultsAfterReadout = 0x8216DE00u;
constexpr uint32_t kResultsAfterChoice = 0x8216DE20u;
constexpr uint32_t kResultsAfterRecord = 0x8216DEF0u;
constexpr uint32_t kResultsAfterStageChoice = 0x8216DF30u;
constexpr uint32_t kDrawResultsAfterMovie18 = 0x8216C714u;
constexpr uint32_t kDrawResultsAfterHud = 0x8216C740u;
constexpr uint32_t kDrawResultsAfterTick = 0x8216C75Cu;
constexpr uint32_t kDrawResultsAfterRecord = 0x8216C790u;
constexpr uint32_t kDrawResultsAfterUpdate = 0x8216C7C4u;
constexpr uint32_t kLeaveAfterStop = 0x8216D1D8u;
constexpr uint32_t kLeaveAfterFree = 0x8216D1F0u;

uint32_t RaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(rd::kPointer);
    return PPC_LOAD_U32(Join(ctx.r11, Low(rd::kPointer)));
}
uint32_t Ui(uint8_t* base, const PPCContext& ctx) { return PPC_LOAD_U32(U32(ctx.r31 + mm::kUi)); }
int32_t Mode(uint8_t* base, const PPCContext& ctx) { return S32(PPC_LOAD_U32(U32(ctx.r31 + mm::kSetupOrigin))); }
bool PanelMode(int32_t mode) { return mode == 1 || mode == 2 || mode == 3 || mode == 6; }

void CallOn(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t r3, uint32_t return_address) {
    ctx.r3 = r3;
    Call(ctx, base, function, return_address);
}
void CallOn(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t return_address) {
    ctx.r4 = r4;
    CallOn(ctx, base, function, r3, return_address);
}

bool IsFirstDay(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    CallOn(ctx, base, sub_8216D3F0, U32(ctx.r31), return_address);
    return U32(ctx.r3) == 1;
}

// The racing HUD's update of states 21 and 22: the panel's speed and racer
// animation, or the split HUD's speed readout.
void UpdateHud(PPCContext& ctx, uint8_t* base, int32_t mode, uint32_t after_speed, uint32_t after_sync,
               uint32_t after_readout) {
    const uint32_t ui_object = Ui(base, ctx);
    if (PanelMode(mode)) {
        CallOn(ctx, base, sub_822153A0, U32(ui_object + ui::kPanel), 0, after_speed);
        CallOn(ctx, base, sub_82212C50, U32(ui_object + ui::kPanel), after_sync);
    } else if (mode == 4) {
        CallOn(ctx, base, sub_82216850, U32(ui_object + ui::kSplitHud), after_readout);
    }
}

// Sets or clears the UI's restored-race bit.
void SetRestored(uint8_t* base, uint32_t ui_object, bool set) {
    const uint32_t flags = PPC_LOAD_U32(U32(ui_object + ui::kFlags));
    PPC_STORE_U32(U32(ui_object + ui::kFlags), set ? (flags | ui::kRestoredRace) : (flags & ~ui::kRestoredRace));
}

uint32_t StageStatus(PPCContext& ctx, uint8_t* base, uint32_t return_address, const char* function) {
    const uint32_t record = rr::Last(ctx, base, RaceData(ctx, base), return_address, function);
    return rr::Word(base, record, rec::kStageStatus);
}

}  // namespace

// sub_8216E5B0 RaceMenus::OnFinish(r3 module, r4 messages): opens the race's
// end screen by the mode (1 with a game kind: the day report unless it is
// the first day; 1 without: FinishRace(1); 2: FinishRace(0); 4: the split
// screen's; 6: the stage's), then clears the UI's results-left word.
PPC_FUNC_IMPL(__imp__sub_8216E5B0) {
    if (race_menus_ui::Missing(ctx, base)) return;
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);
    const int32_t mode = Mode(base, ctx);
    if (mode == 1) {
        const uint32_t data = RaceData(ctx, base);
        if (PPC_LOAD_U32(U32(data + rd::kRaceMode)) != 0) {
            if (!IsFirstDay(ctx, base, kFinishAfterFirstDay))
                CallOn(ctx, base, sub_8216E150, U32(ctx.r31), kFinishAfterDay);
        } else {
            CallOn(ctx, base, sub_8216D270, U32(ctx.r31), 1, kFinishAfterRace);
        }
    } else if (mode == 2) {
        CallOn(ctx, base, sub_8216D270, U32(ctx.r31), 0, kFinishAfterRace);
    } else if (mode == 4) {
        CallOn(ctx, base, sub_8216D328, U32(ctx.r31), kFinishAfterSplit);
    } else if (mode == 6) {
        CallOn(ctx, base, sub_8216D7B8, U32(ctx.r31), kFinishAfterStage);
    }
    PPC_STORE_U32(U32(Ui(base, ctx) + ui::kResultsLeft), 0);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8216E668 RaceMenus::OnFinishInCountdown(r3 module, r4 messages): stops
// the countdown (the panel's animation, or the split HUD's countdown in mode
// 4), then does what OnFinish does with the same r3 and r4.
PPC_FUNC_IMPL(__imp__sub_8216E668) {
    if (race_menus_ui::Missing(ctx, base)) return;
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    const int32_t mode = Mode(base, ctx);
    const uint32_t ui_object = Ui(base, ctx);
    if (PanelMode(mode)) {
        CallOn(ctx, base, sub_82212888, U32(ui_object + ui::kPanel), kCountdownAfterStop);
    } else if (mode == 4) {
        CallOn(ctx, base, sub_82215D08, U32(ui_object + ui::kSplitHud), kCountdownAfterStop);
    }
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFrame, 2);
    sub_8216E5B0(ctx, base);  // b RaceMenus::OnFinish
}

// sub_8216DFD0 RaceMenus::UpdateFinished(r3 module, r4 messages): the HUD,
// then the end screen's update by the race data's set-up origin; on the
// first day posts 48 on every update, otherwise moves to state 22 once the
// screen is done or at once for a restored race. Without an in-race UI it
// posts 40 and moves to state 22 at once.
PPC_FUNC_IMPL(__imp__sub_8216DFD0) {
    if (race_menus_ui::Missing(ctx, base)) {
        // qel-fix: with no in-race UI there is no end screen to wait for and
        // no post-race menu to choose from, and the race rules wait for a step
        // after the race (state 30) for ever. The first update posts the step
        // request (40) as the menu's "continue" would, so the race rules pick
        // the next stage, free roaming or the leave themselves, and moves on
        // to the results (22) as a finished screen would, where the menus take
        // the leaving messages. Nothing is read or written through the UI.
        game_core::PostMessage(base, U32(ctx.r4), kNextStep, 0, 0);
        ctx.r11 = kResultsState;
        PPC_STORE_U32(U32(ctx.r3 + mm::kState), U32(ctx.r11));
        return;
    }
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    UpdateHud(ctx, base, Mode(base, ctx), kFinishedAfterSpeed, kFinishedAfterSync, kFinishedAfterReadout);
    const uint32_t data = RaceData(ctx, base);
    const uint32_t origin = PPC_LOAD_U32(U32(data + rd::kSetupOrigin));
    const uint32_t ui_object = Ui(base, ctx);
    uint32_t done = 0;
    if (origin == 1 && PPC_LOAD_U32(U32(data + rd::kRaceMode)) != 0) {
        if (!IsFirstDay(ctx, base, kFinishedAfterFirstDay)) {
            CallOn(ctx, base, sub_8221A090, PPC_LOAD_U32(U32(ui_object + ui::kDayReport)), kFinishedAfterScreen);
            done = U32(ctx.r3);
        }
    } else if (origin == 1 || origin == 2) {
        CallOn(ctx, base, sub_8221F930, PPC_LOAD_U32(U32(ui_object + ui::kRaceResult)), kFinishedAfterScreen);
        done = U32(ctx.r3);
    } else if (origin == 4 || origin == 6) {
        CallOn(ctx, base, sub_8221FFF0, PPC_LOAD_U32(U32(ui_object + ui::kMovie8Result)), kFinishedAfterScreen);
        done = U32(ctx.r3);
    }
    if (IsFirstDay(ctx, base, kFinishedAfterLastFirstDay)) {
        game_core::PostMessage(base, U32(ctx.r30), kLeaveRace, 0, 0);
    } else if (done != 0 || (PPC_LOAD_U32(U32(ui_object + ui::kFlags)) & ui::kRestoredRace) != 0) {
        PPC_STORE_U32(U32(ctx.r31 + mm::kState), kResultsState);
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_8216D6D0 RaceMenus::DrawFinished(r3 module, r4 messages): the end
// screen's draw by the race data's set-up origin (0: UI movie 18), then the
// split HUD's movie 15 in mode 4 or the panel with its picture.
PPC_FUNC_IMPL(__imp__sub_8216D6D0) {
    if (race_menus_ui::Missing(ctx, base)) return;
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);
    const uint32_t data = RaceData(ctx, base);
    const uint32_t origin = PPC_LOAD_U32(U32(data + rd::kSetupOrigin));
    const uint32_t ui_object = Ui(base, ctx);
    if (origin == 0) {
        CallOn(ctx, base, sub_8220B9E8, U32(ui_object + ui::kMovie18Address), kDrawnAfterMovie18);
    } else if (origin == 1 && PPC_LOAD_U32(U32(data + rd::kRaceMode)) != 0) {
        if (!IsFirstDay(ctx, base, kDrawnAfterFirstDay))
            CallOn(ctx, base, sub_8221A2F8, PPC_LOAD_U32(U32(ui_object + ui::kDayReport)), kDrawnAfterScreen);
    } else if (origin == 1 || origin == 2) {
        CallOn(ctx, base, sub_8221F7D0, PPC_LOAD_U32(U32(ui_object + ui::kRaceResult)), kDrawnAfterScreen);
    } else if (origin == 4 || origin == 6) {
        CallOn(ctx, base, sub_822200E0, PPC_LOAD_U32(U32(ui_object + ui::kMovie8Result)), kDrawnAfterScreen);
    }
    if (Mode(base, ctx) == 4) {
        CallOn(ctx, base, sub_82215D58, U32(ui_object + ui::kSplitHud), 0, kDrawnAfterHud);
    } else {
        CallOn(ctx, base, sub_822128A8, U32(ui_object + ui::kPanel), kDrawnAfterHud);
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8216DD88 RaceMenus::UpdateResults(r3 module, r4 messages): the HUD,
// then the player's choice: the post-race menu's in modes 1 to 4 (1 or 8:
// 40, 2: 42, 6: 45, 4, 5, 7 or 9: 48), in mode 6 message 40 for a stage
// status of 0 or 2, else the stage results' choice (1: 45, 2: 42, 3: 48).
// Message 42 sets the restored-race bit, 40, 45 and 48 clear it (except the
// stage status's 40).
PPC_FUNC_IMPL(__imp__sub_8216DD88) {
    if (race_menus_ui::Missing(ctx, base)) return;
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    const int32_t mode = Mode(base, ctx);
    if (mode == 0)
        CallOn(ctx, base, sub_8220B9E8, U32(Ui(base, ctx) + ui::kMovie18Address), kResultsAfterMovie18);
    UpdateHud(ctx, base, mode, kResultsAfterSpeed, kResultsAfterSync, kResultsAfterReadout);
    const uint32_t ui_object = Ui(base, ctx);
    uint32_t post = 0;
    bool change_bit = true;
    if (mode >= 1 && mode <= 4) {
        CallOn(ctx, base, sub_8221BD20, PPC_LOAD_U32(U32(ui_object + ui::kPostRaceMenu)), kResultsAfterChoice);
        switch (S32(ctx.r3)) {
            case 1: case 8: post = kNextStep; break;
            case 2: post = kRestore; break;
            case 6: post = kRestart; break;
            case 4: case 5: case 7: case 9: post = kLeaveRace; break;
            default: break;
        }
    } else if (mode == 6) {
        const uint32_t status = StageStatus(ctx, base, kResultsAfterRecord, "UpdateResults");
        if (status == 0 || status == 2) {
            post = kNextStep;
            change_bit = false;
        } else if (status == 1 || status == 3) {
            CallOn(ctx, base, sub_8221F1E8, PPC_LOAD_U32(U32(ui_object + ui::kStageResults)),
                   kResultsAfterStageChoice);
            switch (S32(ctx.r3)) {
                case 1: post = kRestart; break;
                case 2: post = kRestore; break;
                case 3: post = kLeaveRace; break;
                default: break;
            }
        }
    }
    if (post != 0) {
        game_core::PostMessage(base, U32(ctx.r30), post, 0, 0);
        if (change_bit) SetRestored(base, ui_object, post == kRestore);
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_8216C6D8 RaceMenus::DrawResults(r3 module, r4 messages): mode 0 UI
// movie 18; 1 to 3 the panel with its picture and 4 the split HUD's movie
// 15, each then the post-race menu's tick; 6 the stage results for a stage
// status of 1 or 3.
PPC_FUNC_IMPL(__imp__sub_8216C6D8) {
    if (race_menus_ui::Missing(ctx, base)) return;
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);
    const int32_t mode = Mode(base, ctx);
    const uint32_t ui_object = Ui(base, ctx);
    if (mode == 0) {
        CallOn(ctx, base, sub_8220B9E8, U32(ui_object + ui::kMovie18Address), kDrawResultsAfterMovie18);
    } else if (mode >= 1 && mode <= 4) {
        if (mode == 4) CallOn(ctx, base, sub_82215D58, U32(ui_object + ui::kSplitHud), 0, kDrawResultsAfterHud);
        else CallOn(ctx, base, sub_822128A8, U32(ui_object + ui::kPanel), kDrawResultsAfterHud);
        CallOn(ctx, base, sub_82211D10, ui_object, kDrawResultsAfterTick);  // PostRaceMenu::Tick(the UI)
    } else if (mode == 6) {
        const uint32_t status = StageStatus(ctx, base, kDrawResultsAfterRecord, "DrawResults");
        if (status == 1 || status == 3)
            CallOn(ctx, base, sub_8221EF60, PPC_LOAD_U32(U32(ui_object + ui::kStageResults)), kDrawResultsAfterUpdate);
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8216D198 RaceMenus::OnLeaveResults(r3 module, r4 messages): stops the
// stage results' movies (race data's set-up origin 6), frees the post-race
// menu's list and sets the UI's results-left word.
PPC_FUNC_IMPL(__imp__sub_8216D198) {
    if (race_menus_ui::Missing(ctx, base)) return;
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);
    const uint32_t data = RaceData(ctx, base);
    const uint32_t ui_object = Ui(base, ctx);
    if (PPC_LOAD_U32(U32(data + rd::kSetupOrigin)) == 6)
        CallOn(ctx, base, sub_8221C168, PPC_LOAD_U32(U32(ui_object + ui::kStageResults)), kLeaveAfterStop);
    CallOn(ctx, base, sub_8221A498, PPC_LOAD_U32(U32(ui_object + ui::kPostRaceMenu)), kLeaveAfterFree);
    PPC_STORE_U32(U32(ui_object + ui::kResultsLeft), 1);
    guest_frames::Close(ctx, base, kFrame, 1);
}
