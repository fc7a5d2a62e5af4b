// The race menus module: its registration, the in-race UI's creation and
// release, and the sub-menu flag.
//   sub_8216E6E8 RaceMenus::Register          state 0 and the 65 registrations
//   sub_8216CA28 RaceMenus::OnCreate          the set-up origin copied, the UI kind chosen
//                                             from it and the current stage's type,
//                                             RaceUi::Create, the UI's pointer copied
//   sub_8216C648 RaceMenus::OnSetSubMenuFlag  +9616 := 1
//   sub_8216C208 RaceMenus::OnDestroy         RaceUi::Destroy, as a tail branch
//   sub_8215E140 RaceOverlays::SetStateOne    the module's state := 1 (the race overlays'
//                                             shared handler, the update of state 23)
//
// Register's frame, 176 bytes: LR at the caller's r1 - 8, r31 to r28 saved
// below it; r31 the module, r30 zero, r29 the member-function delegate class,
// r28 the empty delegate class (module_registration.h builds the blocks).
//
// OnCreate's frame, 112 bytes: LR, r31 (the module) and r30 (the set-up
// origin) saved. The origin is compared as an unsigned word, the stage type
// as a signed one. Its two return addresses are assumed, inside the function.
//
// Every handler after the creation returns at once while the module holds no
// UI (race_menus_ui.h). Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include <iterator>

#include "base/log.h"
#include "guest_frames.h"
#include "module_registration.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "race_menus_ui.h"
#include "records/race_data.h"
#include "records/race_menus.h"

using namespace ppc_ops;

namespace {

namespace rd = race_data;
namespace mod = race_menus::module;
namespace st = race_menus::state;
namespace h = race_menus::handler;
namespace halves = race_data_halves;
namespace reg = module_registration;

// ---------------------------------------------------------------- Register

constexpr uint32_t kRegister = race_menus::fn::kRegister;
constexpr uint32_t kRegisterFrame = 176;
constexpr unsigned kRegisterSaved = 4;  // r31 to r28
static_assert(reg::kRecordsEnd + 8 * kRegisterSaved + 8 <= kRegisterFrame);

using reg::kKeep;
using reg::kNoHandler;
using reg::Registration;

// In registration order.
constexpr Registration kTable[] = {
    {st::kCreated, 0, h::kOnCreate, st::kIdle},
    {st::kIdle, 0, h::kNothing, kKeep},
    {st::kIdle, 4, h::kOnBindHud, st::kPreRace},
    {st::kPreRace, 0, h::kUpdatePreRace, kKeep},
    {st::kPreRace, 1, h::kDrawPreRace, kKeep},
    {st::kPreRace, 17, kNoHandler, st::kAwaitStart},
    {st::kPreRace, 43, kNoHandler, st::kAwaitStart},
    {st::kPreRace, 5, h::kOnShowOverlay, st::kOverlay},
    {st::kPreRace, 6, h::kOnShowOverlay, st::kOverlay},
    {st::kPreRace, 29, h::kOnPausePreRace, st::kPausedPreRace},
    {st::kPreRace, 30, h::kOnSetSubMenuFlag, kKeep},
    {st::kPreRace, 49, kNoHandler, st::kEnded},
    {st::kPreRace, 19, h::kOnShowPanelLoop, st::kPanelLoop},
    {st::kOverlay, 0, h::kUpdateOverlay, kKeep},
    {st::kOverlay, 1, h::kDrawOverlay, kKeep},
    {st::kOverlay, 7, h::kOnHideOverlay, st::kPreRace},
    {st::kAwaitStart, 26, h::kOnStartCountdown, st::kCountdown},
    {st::kAwaitStart, 19, h::kOnShowPanelLoop, st::kPanelLoop},
    {st::kPanelLoop, 0, h::kUpdatePanelLoop, kKeep},
    {st::kPanelLoop, 1, h::kDrawPanelLoop, kKeep},
    {st::kPanelLoop, 7, h::kOnHidePanelLoop, st::kPreRace},
    {st::kCountdown, 0, h::kUpdateCountdown, kKeep},
    {st::kCountdown, 1, h::kDrawCountdown, kKeep},
    {st::kCountdown, 29, h::kOnPauseRace, st::kPausedCountdown},
    {st::kCountdown, 30, h::kOnSetSubMenuFlag, kKeep},
    {st::kCountdown, 38, h::kOnFinishInCountdown, st::kFinished},
    {st::kCountdown, 19, h::kOnCountdownPanelLoop, st::kPanelLoop},
    {st::kRacing, 0, h::kUpdateRace, kKeep},
    {st::kRacing, 1, h::kDrawRace, kKeep},
    {st::kRacing, 29, h::kOnPauseRace, st::kPausedRacing},
    {st::kRacing, 30, h::kOnSetSubMenuFlag, kKeep},
    {st::kRacing, 58, h::kOnToggleGauges, st::kGauges},
    {st::kRacing, 38, h::kOnFinish, st::kFinished},
    {st::kRacing, 42, kNoHandler, st::kAwaitStart},
    {st::kRacing, 24, kNoHandler, st::kAwaitStart},
    {st::kPausedPreRace, 0, h::kUpdatePause, kKeep},
    {st::kPausedPreRace, 1, h::kDrawPausePreRace, kKeep},
    {st::kPausedPreRace, 29, h::kOnClosePause, st::kPreRace},
    {st::kPausedPreRace, 49, h::kOnClosePause, st::kEnded},
    {st::kPausedPreRace, 44, kNoHandler, st::kRestartPending},
    {st::kGauges, 1, h::kDrawGauges, kKeep},
    {st::kGauges, 58, h::kOnToggleGauges, st::kRacing},
    {st::kPausedRacing, 0, h::kUpdatePause, kKeep},
    {st::kPausedRacing, 1, h::kDrawPauseRace, kKeep},
    {st::kPausedRacing, 29, h::kOnClosePause, st::kRacing},
    {st::kPausedRacing, 44, kNoHandler, st::kRestartPending},
    {st::kPausedRacing, 49, h::kOnClosePause, st::kEnded},
    {st::kPausedCountdown, 0, h::kUpdatePause, kKeep},
    {st::kPausedCountdown, 1, h::kDrawPauseCountdown, kKeep},
    {st::kPausedCountdown, 29, h::kOnClosePause, st::kCountdown},
    {st::kPausedCountdown, 49, h::kOnClosePause, st::kEnded},
    {st::kPausedCountdown, 44, kNoHandler, st::kRestartPending},
    {st::kFinished, 0, h::kUpdateFinished, kKeep},
    {st::kFinished, 1, h::kDrawFinished, kKeep},
    {st::kFinished, 49, h::kOnLeaveResults, st::kEnded},
    {st::kResults, 0, h::kUpdateResults, kKeep},
    {st::kResults, 1, h::kDrawResults, kKeep},
    {st::kResults, 7, h::kOnLeaveResults, st::kPreRace},
    {st::kResults, 17, h::kOnLeaveResults, st::kAwaitStart},
    {st::kResults, 43, h::kOnLeaveResults, st::kAwaitStart},
    {st::kResults, 44, h::kOnLeaveResults, st::kRestartPending},
    {st::kResults, 49, h::kOnLeaveResults, st::kEnded},
    {st::kRestartPending, 0, h::kSetOverlaysStateOne, kKeep},
    {st::kEnded, 0, h::kNothing, kKeep},
    {st::kEnded, 50, h::kOnDestroy, st::kDestroyed},
};
static_assert(std::size(kTable) == mod::kRegisteredEntries);

// Instruction counts, for the return addresses: the prologue (7), the state
// store (3: mr, li, stw), the two class addresses (4); then the blocks.
constexpr uint32_t kFirstBlock = kRegister + 4 * (7 + 3 + 4);
static_assert(reg::ReturnAddress(kFirstBlock, kTable, std::size(kTable) - 1) < 0x82170550u,
              "the blocks end before the next function");

// ---------------------------------------------------------------- OnCreate

constexpr uint32_t kOnCreate = h::kOnCreate;
constexpr uint32_t kOnCreateFrame = 112;
constexpr unsigned kOnCreateSaved = 2;  // r31, r30
constexpr uint32_t kAfterStagesType = kOnCreate + 0x34u;
constexpr uint32_t kAfterUiCreate = kOnCreate + 0x150u;
static_assert(kAfterUiCreate < h::kUpdateCountdown, "inside the function");

constexpr uint64_t kGlobalsHigh = halves::kGlobalsHigh;  // lis r11,-32148
constexpr int32_t kRaceDataLow = halves::kPointer;
constexpr int64_t kOriginHigh = halves::Ha(rd::kSetupOrigin);
constexpr int32_t kOriginLow = halves::Lo(rd::kSetupOrigin);
constexpr int64_t kRaceModeHigh = halves::Ha(rd::kRaceMode);
constexpr int32_t kRaceModeLow = halves::Lo(rd::kRaceMode);
constexpr int64_t kStagesHigh = halves::Ha(rd::kStages);
constexpr int32_t kStagesLow = halves::Lo(rd::kStages);
static_assert(kOriginHigh + kOriginLow == rd::kSetupOrigin && kRaceModeHigh + kRaceModeLow == rd::kRaceMode);
static_assert(kStagesHigh + kStagesLow == rd::kStages);

// lis r11,-32146: the UI pointer word's page.
constexpr uint64_t kUiHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kUiLow = halves::Lo(race_menus::kUiPointer);
static_assert(U32(kUiHigh + kUiLow) == race_menus::kUiPointer);

constexpr uint64_t kCurrentStage = ~uint64_t{0};  // li r4,-1
}  // namespace

// sub_8216E6E8 RaceMenus::Register(r3 module): state 0, then the 65
// registrations in order. No result.
PPC_FUNC_IMPL(__imp__sub_8216E6E8) {
    guest_frames::Open(ctx, base, kRegisterFrame, kRegisterSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = 0;
    PPC_STORE_U32(U32(ctx.r31) + mod::kState, ctx.r30);  // stw r30,9604(r31)
    reg::LoadDelegateClasses(ctx);
    reg::RegisterAll(ctx, base, kTable, kFirstBlock);
    guest_frames::Close(ctx, base, kRegisterFrame, kRegisterSaved);
}

// sub_8216CA28 RaceMenus::OnCreate(r3 module, r4 messages). No result.
PPC_FUNC_IMPL(__imp__sub_8216CA28) {
    guest_frames::Open(ctx, base, kOnCreateFrame, kOnCreateSaved);
    ctx.r31 = ctx.r3;
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
    ctx.r11 = U32(ctx.r3 + kOriginHigh);
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r11) + kOriginLow);
    PPC_STORE_U32(U32(ctx.r31) + mod::kSetupOrigin, ctx.r30);  // stw r30,9612(r31)
    ctx.r3 = U32(ctx.r3 + kStagesHigh);
    ctx.r3 = U32(ctx.r3 + kStagesLow);
    ctx.r4 = kCurrentStage;
    ctx.lr = kAfterStagesType;
    sub_820FFBE8(ctx, base);  // Stages::Type
    // The UI kind by the set-up origin (r30, unsigned) and the stage type
    // (r3, signed): li r3,kind in each arm, then RaceUi::Create.
    switch (U32(ctx.r30)) {  // cmplwi cr6,r30,6; bgt cr6: kind 10
        case 0: ctx.r3 = 8; goto create;  // li r3,8
        case 1:
            if (S32(ctx.r3) == 0 || S32(ctx.r3) == 2 || S32(ctx.r3) == 4) {  // cmpwi cr6,r3,0/2/4; beq cr6
                ctx.r3 = 0;  // li r3,0
                goto create;
            }
            if (S32(ctx.r3) == 1 || S32(ctx.r3) == 3) {  // cmpwi cr6,r3,1/3; beq cr6
                ctx.r11 = kGlobalsHigh;
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
                ctx.r11 = U32(ctx.r11 + kRaceModeHigh);
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceModeLow);
                ctx.r3 = U32(ctx.r11) != 0 ? 1 : 2;  // cmpwi cr6,r11,0; beq cr6: li r3,2; else li r3,1
                goto create;
            }
            goto no_ui;
        case 2: ctx.r3 = 2; goto create;  // li r3,2
        case 3: ctx.r3 = 3; goto create;  // li r3,3
        case 4:
            if (S32(ctx.r3) == 0 || S32(ctx.r3) == 2) {  // cmpwi cr6,r3,0/2; beq cr6
                ctx.r3 = 4;  // li r3,4
                goto create;
            }
            if (S32(ctx.r3) == 1 || S32(ctx.r3) == 3) {  // cmpwi cr6,r3,1/3; beq cr6
                ctx.r3 = 5;  // li r3,5
                goto create;
            }
            goto no_ui;
        case 5: ctx.r3 = 9; goto create;  // li r3,9
        case 6:
            if (S32(ctx.r3) == 0 || S32(ctx.r3) == 2) {  // cmpwi cr6,r3,0/2; beq cr6
                ctx.r3 = 7;  // li r3,7
                goto create;
            }
            if (S32(ctx.r3) == 1 || S32(ctx.r3) == 3) {  // cmpwi cr6,r3,1/3; beq cr6
                ctx.r3 = 6;  // li r3,6
                goto create;
            }
            goto no_ui;
        default: ctx.r3 = 10; goto create;  // 7 and above, a negative origin among them: li r3,10
    }
create:
    ctx.lr = kAfterUiCreate;
    sub_82211F40(ctx, base);  // RaceUi::Create
    goto store_ui;
no_ui:
    // qel-fix: with no UI the later handlers return at once
    // (race_menus_ui.h); the race says why its HUD stays dark.
    base::Log(base::LogLevel::kWarning, "race menus: no in-race UI for set-up origin {}, stage type {}",
              S32(ctx.r30), S32(ctx.r3));
store_ui:
    ctx.r11 = kUiHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kUiLow);
    PPC_STORE_U32(U32(ctx.r31) + mod::kUi, ctx.r11);  // stw r11,9608(r31)
    guest_frames::Close(ctx, base, kOnCreateFrame, kOnCreateSaved);
}

// sub_8216C648 RaceMenus::OnSetSubMenuFlag(r3 module). No result.
PPC_FUNC_IMPL(__imp__sub_8216C648) {
    if (race_menus_ui::Missing(ctx, base)) return;  // qel-fix: no in-race UI (race_menus_ui.h)
    ctx.r11 = 1;
    PPC_STORE_U32(U32(ctx.r3) + mod::kSubMenuFlag, ctx.r11);
}

// sub_8216C208 RaceMenus::OnDestroy(r3 module): b RaceUi::Destroy, which
// takes no argument and clears the UI's pointer word.
PPC_FUNC_IMPL(__imp__sub_8216C208) {
    if (race_menus_ui::Missing(ctx, base)) return;  // qel-fix: no in-race UI (race_menus_ui.h)
    sub_82211D18(ctx, base);  // RaceUi::Destroy (tail branch: lr as it came)
}

// sub_8215E140 RaceOverlays::SetStateOne(r3 module): the race menus' update
// of state 23 (restart pending) puts the module back to 1.
PPC_FUNC_IMPL(__imp__sub_8215E140) {
    ctx.r11 = 1;
    PPC_STORE_U32(U32(ctx.r3) + mod::kState, ctx.r11);
}
