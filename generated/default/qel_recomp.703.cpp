// Translated functions: the race rules' reset, restarts and restores.
// sub_82163440 RaceProgress::ResetPlayersAndPlace clears the racer entries'
// placement flags and places every racer for the start; sub_82164740
// RaceRules::OnClearRaceFlags (message 19) clears the restore flags before a
// reset; sub_82168620 RaceRules::UpdateReset (state 20) waits 30 ticks, then
// posts the way on, replaces the racers and resets the progress record;
// sub_82168858 RaceRules::UpdateRestore (state 19) restores the snapshots of
// a saved race; sub_821647B0 RaceRules::OnFadeOutToRestore (message 42 after
// a finished race) fades to black; sub_82168708
// RaceRules::UpdateRestoreAfterFade (state 18) restores the snapshots once
// that fade has ended; sub_82164820 RaceRules::OnEnterStage (message 43)
// marks a stage entered again and shows the transition; sub_82167A40
// RaceRules::UpdateRestoreFade (state 28) restores the vehicles behind a
// fade and shows the results again.
//
// The handlers get r3 = the module and r4 = the message queue. Frames: 96
// bytes with r31 saved (ResetPlayersAndPlace, UpdateRestore), 112 bytes with
// r31 and r30 saved (UpdateReset, UpdateRestoreAfterFade,
// UpdateRestoreFade, OnFadeOutToRestore), 176 bytes with r31 saved and the
// local stage record at r1 + 80 (OnEnterStage). Return addresses of the
// calls are inside each function's range, increasing.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "race_wait_warning.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_rules.h"
#include "records/race_tasks.h"

using namespace ppc_ops;

namespace {

namespace rm = race_rules_module;
namespace rt = race_tasks;

static_assert(Join(Lis(race_data::kPointer), Low(race_data::kPointer)) == race_data::kPointer);
static_assert(Join(Lis(race_object::kPointer), Low(race_object::kPointer)) == race_object::kPointer);
static_assert(Join(Lis(rt::kOverlay0FadeA), Low(rt::kOverlay0FadeA)) == rt::kOverlay0FadeA);
static_assert(Join(Lis(rt::kOverlay0FadeB), Low(rt::kOverlay0FadeB)) == rt::kOverlay0FadeB);
static_assert(Join(Lis(rt::kFadeToBlackLength), Low(rt::kFadeToBlackLength)) == rt::kFadeToBlackLength);
static_assert((High(race_data::kRaceFlags) << 16) + Low(race_data::kRaceFlags) == race_data::kRaceFlags);
static_assert((High(race_data::kSetupOrigin) << 16) + Low(race_data::kSetupOrigin) == race_data::kSetupOrigin);
static_assert((High(race_data::kStages) << 16) + Low(race_data::kStages) == race_data::kStages);

// The race flags this file sets and clears.
namespace flag {
inline constexpr uint32_t kRaceSetUp = 0x20;
inline constexpr uint32_t kRestoring = 0x40;
inline constexpr uint32_t kRestored = 0x80;
inline constexpr uint32_t kReload = 0x100;
inline constexpr uint32_t kStageEntry = 0x1000;
inline constexpr uint32_t kEnteredAgain = 0x2000;
inline constexpr uint32_t kWord4000 = 0x4000;
}  // namespace flag

// The racer entry flags the placement clears, and the one it leaves.
namespace entry_flag {
inline constexpr uint32_t kFromCarEntry = 0x10;
inline constexpr uint32_t kBehindPlayer = 0x20;
inline constexpr uint32_t kWord400 = 0x400;
inline constexpr uint32_t kStageEntry = 0x1000;
inline constexpr uint32_t kWord2000 = 0x2000;
inline constexpr uint32_t kWord4000 = 0x4000;
}  // namespace entry_flag

// Messages.
constexpr uint32_t kEndRace = 48;
constexpr uint32_t kFreeRoam = 7;
constexpr uint32_t kForOtherModules = 31;
constexpr uint32_t kEnterStage = 43;
constexpr uint32_t kShowResults = 37;

constexpr uint32_t kResetTicks = 30;
constexpr uint32_t kRestoreOrigin = 5;
constexpr uint32_t kOnlineOrigin = 6;
constexpr uint32_t kStageKindOne = 1;
constexpr uint32_t kTransitionMovie = 2;
constexpr uint32_t kTransitionAnimation = 671;
constexpr uint32_t kRacerSlots = 4;

// The callees.
// ActiveRacers::ChooseForStart(r3 race object): every racer placed for the start.
constexpr uint32_t kPlaceForStart = 0x82171978u;
constexpr uint32_t kRestoreAll = 0x821046F8u;      // RacerSnapshots::RestoreAll
constexpr uint32_t kResetPlayback = 0x82104E68u;   // RacerSnapshots::TakeResume: the recording and playback reset
constexpr uint32_t kRestoreOnRoute = 0x82104898u;  // RacerSnapshots::RestoreResume: the snapshot restore onto the route
static_assert(race_rules::fn::kProgressReset == 0x821648E0u && race_rules::fn::kSetToColor == 0x8209D0C8u);

// Return addresses.
constexpr uint32_t kAfterPlace = 0x821634B4u;
constexpr uint32_t kAfterRestoreFadeToBlack = 0x821647D8u;
constexpr uint32_t kAfterEnterCopy = 0x8216485Cu;
constexpr uint32_t kAfterEnterKind = 0x82164870u;
constexpr uint32_t kAfterEnterShow = 0x821648BCu;
constexpr uint32_t kAfterFadeBehind = 0x82167A84u;
constexpr uint32_t kAfterRestoreOnRoute = 0x82167B0Cu;
constexpr uint32_t kAfterWord808 = 0x82168664u;
constexpr uint32_t kAfterResetPlayers = 0x821686ACu;
constexpr uint32_t kAfterProgressReset = 0x821686B8u;
constexpr uint32_t kAfterResetPlayback = 0x82168790u;
constexpr uint32_t kAfterFadeRestoreAll = 0x82168810u;
constexpr uint32_t kAfterRestoreAll = 0x82168894u;

// The restore waits' warnings (no time limit; a line every 10 s of a wait).
constexpr std::string_view kModuleName = race_wait_warning::kRaceRules;
constexpr uint32_t kRestoreAfterFadeState = 18;
constexpr uint32_t kRestoreFadeState = 28;
constexpr const char* kFadeCondition = "overlay slot 0's fade to end";

constexpr uint32_t kSmallFrame = 96;
constexpr uint32_t kFrame = 112;
constexpr uint32_t kEnterFrame = 176;
constexpr uint32_t kStageCopy = 80;  // the local stage record (80 bytes) below the saved r31
static_assert(kStageCopy + race_data::stages::kRecordSize + 16 <= kEnterFrame);

// lis r11,hi; lwz r11,lo(r11): the race data.
inline void LoadRaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(race_data::kPointer);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(race_data::kPointer));
}

// addis r10,r11,hi: the address of the race flags' lo(r10) word.
inline uint32_t FlagsAddress(PPCContext& ctx) {
    ctx.r10 = ctx.r11 + (static_cast<uint64_t>(High(race_data::kRaceFlags)) << 16);
    return U32(ctx.r10 + Low(race_data::kRaceFlags));
}

// The race data's flags: read, cleared of `clear` and given `set` (one
// rlwinm or ori per bit, in the order the caller lists), written back.
inline void UpdateFlags(PPCContext& ctx, uint8_t* base, std::initializer_list<uint32_t> clear,
                        std::initializer_list<uint32_t> set) {
    LoadRaceData(ctx, base);
    const uint32_t at = FlagsAddress(ctx);
    ctx.r9 = PPC_LOAD_U32(at);
    for (uint32_t bit : clear) ctx.r9 = U32(ctx.r9) & ~bit;
    for (uint32_t bit : set) ctx.r9 = U32(ctx.r9) | bit;
    PPC_STORE_U32(at, ctx.r9);
}

// r3 = the race data's stage list.
inline void StageList(PPCContext& ctx, uint8_t* base) {
    LoadRaceData(ctx, base);
    ctx.r3 = ctx.r11 + (static_cast<uint64_t>(High(race_data::kStages)) << 16);
    ctx.r3 = U32(ctx.r3 + Low(race_data::kStages));
}

inline uint32_t SetupOrigin(PPCContext& ctx, uint8_t* base) {
    LoadRaceData(ctx, base);
    ctx.r10 = ctx.r11 + (static_cast<uint64_t>(High(race_data::kSetupOrigin)) << 16);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + Low(race_data::kSetupOrigin)));
    return U32(ctx.r10);
}

// Overlay slot 0 fades while either of its counters is not 0.
inline bool FadeRuns(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(rt::kOverlay0FadeA);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + Low(rt::kOverlay0FadeA));
    if (U32(ctx.r10) != 0) return true;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + Low(rt::kOverlay0FadeB));
    return U32(ctx.r10) != 0;
}

// OverlayQuads::SetToColor(length, 0, 0, 0, slot 0): the fade to black.
inline void FadeToBlack(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = Lis(rt::kFadeToBlackLength);
    ctx.r7 = race_rules::kFadeSlot;
    ctx.r6 = 0;
    ctx.r5 = 0;
    ctx.r4 = 0;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + Low(rt::kFadeToBlackLength));
    ctx.lr = return_address;
    sub_8209D0C8(ctx, base);
}

// The title appends to the ring without looking at its count; the shared
// poster refuses a full ring with its error line instead.
inline void Post(uint8_t* base, uint64_t queue, uint32_t id) { game_core::PostMessage(base, U32(queue), id, 0, 0); }

}  // namespace

// sub_82163440 RaceProgress::ResetPlayersAndPlace(r3 record): each racer
// slot's entry (slot word +8, 0 skipped) given 0x20 when it had 0x1000, then
// cleared of 0x2000, 0x1000, 0x10, 0x4000 and 0x400; then every racer placed
// for the start.
PPC_FUNC_IMPL(__imp__sub_82163440) {
    guest_frames::Open(ctx, base, kSmallFrame, 1);
    ctx.r31 = U32(ctx.r3 + race_progress::Slot(0) + racer_slot::kRaceEntry);  // addi r31,r3,48
    for (uint32_t k = 0; k < kRacerSlots; ++k) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31));  // lwz r11,0(r31)
        if (U32(ctx.r11) != 0) {
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));  // lwz r10,0(r11)
            if ((U32(ctx.r10) & entry_flag::kStageEntry) != 0) ctx.r10 = U32(ctx.r10) | entry_flag::kBehindPlayer;
            ctx.r10 = U32(ctx.r10) & ~entry_flag::kWord2000;
            ctx.r10 = U32(ctx.r10) & ~entry_flag::kStageEntry;
            ctx.r10 = U32(ctx.r10) & ~entry_flag::kFromCarEntry;
            ctx.r10 = U32(ctx.r10) & ~entry_flag::kWord4000;
            ctx.r10 = U32(ctx.r10) & ~entry_flag::kWord400;
            PPC_STORE_U32(U32(ctx.r11), ctx.r10);
        }
        ctx.r31 = U32(ctx.r31 + racer_slot::kSize);  // addi r31,r31,536
    }
    ctx.r11 = Lis(race_object::kPointer);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + Low(race_object::kPointer));
    ctx.lr = kAfterPlace;
    static_assert(kPlaceForStart == 0x82171978u);
    sub_82171978(ctx, base);  // ActiveRacers::ChooseForStart: every racer placed for the start
    guest_frames::Close(ctx, base, kSmallFrame, 1);
}

// sub_82164740 RaceRules::OnClearRaceFlags: race flags cleared of 0x40,
// 0x20, 0x1000 and 0x2000.
PPC_FUNC_IMPL(__imp__sub_82164740) {
    UpdateFlags(ctx, base, {flag::kRestoring, flag::kRaceSetUp, flag::kStageEntry, flag::kEnteredAgain}, {});
}

// sub_821647B0 RaceRules::OnFadeOutToRestore: the fade to black; +9612,
// +9628, +9632 = 0; race flags |= 0x2000.
PPC_FUNC_IMPL(__imp__sub_821647B0) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);
    // qel-fix: the state 18 wait starts here (the only way into 18), so a
    // wait that state left half-way (quit, interrupt, a new race) leaves no
    // count behind and the new wait warns first after its own 10 s.
    race_wait_warning::g_waits.End(kModuleName, kRestoreAfterFadeState);
    FadeToBlack(ctx, base, kAfterRestoreFadeToBlack);
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31 + rm::kPhase), ctx.r11);
    PPC_STORE_U32(U32(ctx.r31 + rm::kSettleCounter), ctx.r11);
    PPC_STORE_U32(U32(ctx.r31 + rm::kWord9632), ctx.r11);
    UpdateFlags(ctx, base, {}, {flag::kEnteredAgain});
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_82164820 RaceRules::OnEnterStage: +9612 = +9616 = 0; the current
// stage copied to r1 + 80 (a draw step: hidden, the copy leaves the stack
// as it was and the type below is read from it); race flags |= 0x2000 on a
// stage of type 2 or 3, or in set-up origin 6 when the copy's type is not
// 1; transition movie 2 shown.
PPC_FUNC_IMPL(__imp__sub_82164820) {
    guest_frames::Open(ctx, base, kEnterFrame, 1);
    ctx.r31 = U32(ctx.r3);
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31 + rm::kPhase), ctx.r11);
    PPC_STORE_U32(U32(ctx.r31 + rm::kStateTicks), ctx.r11);
    StageList(ctx, base);
    ctx.r4 = ctx.r3;
    ctx.r5 = ~uint64_t{0};              // li r5,-1
    ctx.r3 = U32(ctx.r1 + kStageCopy);  // addi r3,r1,80
    ctx.lr = kAfterEnterCopy;
    sub_820FFD88(ctx, base);  // Stages::Copy, a draw step its override wraps
    StageList(ctx, base);
    ctx.r4 = ~uint64_t{0};
    ctx.lr = kAfterEnterKind;
    sub_820FFC30(ctx, base);  // Stages::IsType2Or3
    bool entered_again = U32(ctx.r3) != 0;
    if (!entered_again && SetupOrigin(ctx, base) == kOnlineOrigin) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r1 + kStageCopy + race_data::stage::kType));  // lwz r11,80(r1)
        entered_again = U32(ctx.r11) != kStageKindOne;
    }
    if (entered_again) UpdateFlags(ctx, base, {}, {flag::kEnteredAgain});
    ctx.r5 = kTransitionAnimation;
    ctx.r4 = kTransitionMovie;
    ctx.r3 = 0;
    ctx.lr = kAfterEnterShow;
    sub_822478D0(ctx, base);  // Transition::Show
    guest_frames::Close(ctx, base, kEnterFrame, 1);
}

// sub_82167A40 RaceRules::UpdateRestoreFade, by the phase +9612: 0 the fade
// to black, phase 1; 1 once slot 0 is idle: post 31, race flags |= 0x100,
// phase 2; 2 the vehicles restored onto the route, race flags cleared of
// 0x80, 0x20 and 0x40, post 37. The wait for the fade has no limit; a
// warning names it every 10 s.
PPC_FUNC_IMPL(__imp__sub_82167A40) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rm::kPhase));
    switch (U32(ctx.r11)) {
    case 0:
        // qel-fix: phase 0 is the entry of the state 28 wait: a count left by
        // a wait that state left half-way is dropped here.
        race_wait_warning::g_waits.End(kModuleName, kRestoreFadeState);
        FadeToBlack(ctx, base, kAfterFadeBehind);
        ctx.r11 = 1;
        PPC_STORE_U32(U32(ctx.r31 + rm::kPhase), ctx.r11);
        break;
    case 1:
        if (FadeRuns(ctx, base)) {
            // qel-fix: the wait has no time limit; a line every 10 s of it
            // names the stuck wait.
            race_wait_warning::g_waits.Tick(kModuleName, kRestoreFadeState, kFadeCondition);
            break;
        }
        race_wait_warning::g_waits.End(kModuleName, kRestoreFadeState);
        Post(base, ctx.r30, kForOtherModules);
        UpdateFlags(ctx, base, {}, {flag::kReload});
        ctx.r11 = 2;
        PPC_STORE_U32(U32(ctx.r31 + rm::kPhase), ctx.r11);
        break;
    case 2:
        ctx.lr = kAfterRestoreOnRoute;
        static_assert(kRestoreOnRoute == 0x82104898u);
        sub_82104898(ctx, base);  // RacerSnapshots::RestoreResume: the snapshot restore onto the route
        UpdateFlags(ctx, base, {flag::kRestored, flag::kRaceSetUp, flag::kRestoring}, {});
        Post(base, ctx.r30, kShowResults);
        break;
    default:
        break;
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_82168620 RaceRules::UpdateReset: below 30 the tick counter +9616
// counts up; at 30 (the state's 31st tick) post 48 when the stage list's word
// +808 is set, else 7; the racers replaced, the record reset, counter 0.
PPC_FUNC_IMPL(__imp__sub_82168620) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rm::kStateTicks));
    if (S32(ctx.r11) < static_cast<int32_t>(kResetTicks)) {  // cmpwi cr6,r11,30; bge
        ctx.r11 = U32(ctx.r11 + 1);
        PPC_STORE_U32(U32(ctx.r31 + rm::kStateTicks), ctx.r11);
    } else {
        StageList(ctx, base);
        ctx.lr = kAfterWord808;
        sub_820FFC68(ctx, base);  // Stages::Word808
        Post(base, ctx.r30, U32(ctx.r3) != 0 ? kEndRace : kFreeRoam);
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + rm::kProgress));
        ctx.lr = kAfterResetPlayers;
        sub_82163440(ctx, base);  // RaceProgress::ResetPlayersAndPlace
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + rm::kProgress));
        ctx.lr = kAfterProgressReset;
        sub_821648E0(ctx, base);  // RaceProgress::Reset
        ctx.r11 = 0;
        PPC_STORE_U32(U32(ctx.r31 + rm::kStateTicks), ctx.r11);
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_82168708 RaceRules::UpdateRestoreAfterFade: nothing while slot 0
// fades (no limit; a warning names the wait every 10 s); then race flags
// cleared of 0x2000 and 0x4000 and given 0x80 and 0x40, the playback reset
// unless the set-up origin is 5, post 31, race flags |= 0x100, the
// snapshots restored, post 43.
PPC_FUNC_IMPL(__imp__sub_82168708) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    if (FadeRuns(ctx, base)) {
        // qel-fix: the wait has no time limit; a line every 10 s of it names
        // the stuck wait.
        race_wait_warning::g_waits.Tick(kModuleName, kRestoreAfterFadeState, kFadeCondition);
    } else {
        race_wait_warning::g_waits.End(kModuleName, kRestoreAfterFadeState);
        UpdateFlags(ctx, base, {flag::kEnteredAgain, flag::kWord4000}, {flag::kRestored, flag::kRestoring});
        if (SetupOrigin(ctx, base) != kRestoreOrigin) {
            ctx.lr = kAfterResetPlayback;
            static_assert(kResetPlayback == 0x82104E68u);
            sub_82104E68(ctx, base);  // RacerSnapshots::TakeResume: the recording and playback reset
        }
        Post(base, ctx.r30, kForOtherModules);
        UpdateFlags(ctx, base, {}, {flag::kReload});
        ctx.lr = kAfterFadeRestoreAll;
        static_assert(kRestoreAll == 0x821046F8u);
        sub_821046F8(ctx, base);  // RacerSnapshots::RestoreAll
        Post(base, ctx.r30, kEnterStage);
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_82168858 RaceRules::UpdateRestore: race flags |= 0x80, |= 0x40; the
// snapshots restored; post 43.
PPC_FUNC_IMPL(__imp__sub_82168858) {
    guest_frames::Open(ctx, base, kSmallFrame, 1);
    ctx.r31 = U32(ctx.r4);
    UpdateFlags(ctx, base, {}, {flag::kRestored, flag::kRestoring});
    ctx.lr = kAfterRestoreAll;
    sub_821046F8(ctx, base);  // RacerSnapshots::RestoreAll
    Post(base, ctx.r31, kEnterStage);
    guest_frames::Close(ctx, base, kSmallFrame, 1);
}
