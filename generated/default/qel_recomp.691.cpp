// Translated functions: the race as game mode 1. sub_82151D20
// Race::BuildTasks registers the nine modules, fills the task list, shows
// transition movie 0 and builds the tick delegate; sub_82151EF0 Race::Tick
// posts the update (while the updates word is set) and the draw message,
// pumps the mode's messages and, once the race start module has reached
// state 35, asks sub_82150E00 Race::ChooseNextMode for the next game mode.
// Through the mode's second interface (+32): sub_821511B8 Race::Interrupt,
// sub_82151388 Race::Resume and sub_821512F0 Race::Quit.
//
// Return addresses of the calls are the instruction after each call inside
// the function's own range.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include <unordered_map>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "race_mode_totals.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_tasks.h"

using namespace ppc_ops;

namespace {

namespace rt = race_tasks;

// addis/addi pairs of a 32-bit offset or address: the high half rounded so
// that the signed low half lands on the value.
static_assert(static_cast<uint32_t>(Lis(rt::kRaceUi)) + Low(rt::kRaceUi) == rt::kRaceUi);
static_assert(static_cast<uint32_t>(Lis(race_data::kPointer)) + Low(race_data::kPointer) == race_data::kPointer);
static_assert((High(rt::kRaceFlags) << 16) + Low(rt::kRaceFlags) == rt::kRaceFlags);

// lis r11,hi(kPointer); lwz r11,lo(kPointer)(r11): the race data.
inline uint64_t RaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(race_data::kPointer);
    return PPC_LOAD_U32(U32(ctx.r11) + Low(race_data::kPointer));
}
// The race data's word at offset (addis r11,r11,hi; lwz/stw lo(r11)).
inline uint32_t DataWordAddress(uint64_t data, uint32_t offset) {
    return U32(data + (static_cast<uint64_t>(High(offset)) << 16) + Low(offset));
}

// The callees, called by name: GameMessages::Pump 821062E8,
// Transition::Show 822478D0 and ::Update 82247898, Leaderboards::Tick
// 82293460 and ::ReleaseBuffer 82292710, OverlayQuads::Set 8209D038,
// SaveData::Of 82105620, SaveData::AddRaceTotals 82116588,
// Entries56::EvaluateAll 821162B0, SaveData::ConditionForWord6108 82111650,
// Stages::Copy 820FFD88, the in-race UI's MayInterrupt 82211E90,
// MarkRefused 82211CE0, Resume 82211F18 and ReleaseOnline 82211CF8,
// OnlineCore::SendLeave 82260800.

// Save data of player 0.
constexpr uint32_t kSaveWord6100 = 6100;
constexpr uint32_t kSaveWord117368 = 117368;
constexpr uint32_t kSaveWord120100 = 120100;
// The stage list inside the race data (Stages::Copy's r4).
constexpr uint32_t kStageList = 366112;
constexpr uint32_t kOnlineSetUp = 6;    // the set-up origin of an online race
constexpr uint32_t kClosedState = 35;   // the race start module has closed the race
constexpr uint32_t kReadyState = 7;     // the race start module while the race may be interrupted

// Return addresses.
constexpr uint32_t kChooseAfterRelease = 0x82150E7Cu;
constexpr uint32_t kChooseAfterFade = 0x82150EB4u;
constexpr uint32_t kChooseAfterSaveOf = 0x82150F74u;
constexpr uint32_t kChooseAfterTotals = 0x82150F80u;
constexpr uint32_t kChooseAfterCodeFade = 0x82151020u;
constexpr uint32_t kChooseAfterEvaluate = 0x8215102Cu;
constexpr uint32_t kChooseAfterCondition = 0x821510F0u;
constexpr uint32_t kInterruptAfterCopy = 0x821511E8u;
constexpr uint32_t kInterruptAfterMay = 0x82151234u;
constexpr uint32_t kInterruptAfterMark = 0x82151248u;
constexpr uint32_t kInterruptAfterLeave = 0x821512C8u;
constexpr uint32_t kQuitAfterRelease = 0x82151370u;
constexpr uint32_t kResumeAfterUi = 0x821513B8u;
constexpr uint32_t kBuildAfterRegister[rt::kModuleCount] = {0x82151D44u, 0x82151D50u, 0x82151D5Cu,
                                                            0x82151D68u, 0x82151D74u, 0x82151D80u,
                                                            0x82151D8Cu, 0x82151D98u, 0x82151DA4u};
constexpr uint32_t kBuildAfterShow = 0x82151E48u;
constexpr uint32_t kTickAfterTransition = 0x82151F88u;
constexpr uint32_t kTickAfterLeaderboards = 0x82151F90u;
constexpr uint32_t kTickAfterPump = 0x82151F9Cu;
constexpr uint32_t kTickAfterChoose = 0x82151FB4u;

constexpr uint32_t kRegistrations[rt::kModuleCount] = {
    rt::fn::kRaceStartRegister,   rt::fn::kRaceFlowRegister,  rt::fn::kRacerDrivingRegister,
    rt::fn::kRaceCamerasRegister, rt::fn::kRaceRulesRegister, rt::fn::kRaceSceneRegister,
    rt::fn::kRaceMenusRegister,   rt::fn::kCarAudioRegister,  rt::fn::kRaceOverlaysRegister};
constexpr uint32_t kRegisteredAt[rt::kModuleCount] = {rt::kRaceStart,   rt::kRaceFlow,  rt::kRacerDriving,
                                                      rt::kRaceCameras, rt::kRaceRules, rt::kRaceScene,
                                                      rt::kRaceMenus,   rt::kCarAudio,  rt::kRaceOverlays};

// qel-fix: the totals step of the next-mode choice runs once per RaceMode.
// With no next mode chosen the title runs SaveData::AddRaceTotals again on
// every tick, so player 0's totals grew by the race's totals 30 times a
// second while the race waited. The code the step returned is kept here,
// keyed by the RaceMode whose tick is choosing (Race::Tick names it around
// its call), and the later choices branch on the kept code. Race::BuildTasks
// forgets its mode's record, so a new mode at a reused address runs the step
// again. A choice made outside a tick runs the step as the title does.
struct TotalsRecord {
    uint32_t code = 0;
    bool waiting_logged = false;
};
std::unordered_map<uint32_t, TotalsRecord>& TotalsRecords() {
    static std::unordered_map<uint32_t, TotalsRecord> records;
    return records;
}
uint32_t choosing_mode = 0;  // the RaceMode whose tick runs the choice, 0 outside one

// r31 the result: flag 1 and the mode.
void Choose(PPCContext& ctx, uint8_t* base, uint32_t mode) {
    ctx.r11 = 1;
    ctx.r10 = mode;
    PPC_STORE_U8(U32(ctx.r31) + rt::kResultChange, static_cast<uint8_t>(ctx.r11));
    PPC_STORE_U32(U32(ctx.r31) + rt::kResultMode, ctx.r10);
}

// lwz r11,flags; rlwinm r11,r11,0,~bit; stw r11,flags.
void ClearFlag(PPCContext& ctx, uint8_t* base, uint32_t bit) {
    const uint32_t at = DataWordAddress(RaceData(ctx, base), rt::kRaceFlags);
    ctx.r11 = PPC_LOAD_U32(at);
    ctx.r11 = U32(ctx.r11) & ~bit;
    PPC_STORE_U32(at, ctx.r11);
}

// The falling fade of overlay slot 0 out of black.
void FallingFade(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = Lis(rt::kFallingFadeLength);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + Low(rt::kFallingFadeLength));
    ctx.r4 = 0;
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = 0;
    Call(ctx, base, sub_8209D038, return_address);
}

// The flag rule: 0x8 chooses 9, 0x10 chooses 5 after the word +6108
// conditions (r30 the save), neither chooses nothing. Returns whether a
// mode was chosen.
bool FlagRule(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(DataWordAddress(RaceData(ctx, base), rt::kRaceFlags));
    if (U32(ctx.r11) & rt::race_flag::kToModeNine) {
        ClearFlag(ctx, base, rt::race_flag::kToModeNine);
        Choose(ctx, base, 9);
        return true;
    }
    if (U32(ctx.r11) & rt::race_flag::kToModeFive) {
        ClearFlag(ctx, base, rt::race_flag::kToModeFive);
        ctx.r3 = ctx.r30;
        Call(ctx, base, sub_82111650, kChooseAfterCondition);
        Choose(ctx, base, 5);
        return true;
    }
    return false;
}

constexpr uint32_t kFrame = 128;
// Race::Interrupt's frame: the 80-byte stage copy at r1 + 80 ends below the
// three saved registers (r1 + 160 up) and the link word.
constexpr uint32_t kInterruptFrame = 192;
constexpr uint32_t kStageCopy = 80;
constexpr uint32_t kStageRecordSize = 80;
static_assert(kStageCopy + kStageRecordSize <= kInterruptFrame - 8 - 8 * 3);

}  // namespace

void race_mode_totals::Forget(uint32_t mode) { TotalsRecords().erase(mode); }

// sub_82150E00 Race::ChooseNextMode(r3 = the ModeTickResult). r31 the
// result, r30 player 0's save record, r29 the code of the totals step.
PPC_FUNC_IMPL(__imp__sub_82150E00) {
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = ctx.r3;
    ctx.r11 = 0;
    PPC_STORE_U8(U32(ctx.r31) + rt::kResultChange, static_cast<uint8_t>(ctx.r11));
    PPC_STORE_U32(U32(ctx.r31) + rt::kResultMode, ctx.r11);
    const uint64_t data = RaceData(ctx, base);
    ctx.r10 = PPC_LOAD_U32(DataWordAddress(data, rt::kRaceFlags));
    ctx.r9 = PPC_LOAD_U32(DataWordAddress(data, race_data::kSetupOrigin));
    ctx.r8 = PPC_LOAD_U32(DataWordAddress(data, race_data::kRaceMode));
    if (U32(ctx.r10) & rt::race_flag::kInterruptedToFour) {
        ctx.r11 = Lis(rt::kLeaveToModeFourWord);
        ctx.r10 = 1;
        PPC_STORE_U32(U32(ctx.r11) + Low(rt::kLeaveToModeFourWord), ctx.r10);
        Choose(ctx, base, 4);
    } else if (U32(ctx.r10) & rt::race_flag::kInterruptedToTwelve) {
        Call(ctx, base, sub_82292710, kChooseAfterRelease);
        Choose(ctx, base, 12);
    } else if (U32(ctx.r9) == 0) {
        FallingFade(ctx, base, kChooseAfterFade);
        ctx.r11 = Lis(rt::kLeaveToModeFourWord);
        ctx.r10 = 1;
        PPC_STORE_U32(U32(ctx.r11) + Low(rt::kLeaveToModeFourWord), ctx.r10);
        Choose(ctx, base, 4);
    } else if (U32(ctx.r9) == 2) {
        Choose(ctx, base, 6);
    } else if (U32(ctx.r9) == 3) {
        Choose(ctx, base, 7);
    } else if (U32(ctx.r9) == 4) {
        Choose(ctx, base, 8);
    } else if (U32(ctx.r9) == 5) {
        ctx.r11 = Lis(rt::kModeTwelveWord);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(rt::kModeTwelveWord));
        Choose(ctx, base, U32(ctx.r8) == 7 && U32(ctx.r11) != 0 ? 12 : 10);
    } else if (U32(ctx.r9) == 6) {
        Choose(ctx, base, 12);
    } else if (U32(ctx.r8) <= 1) {
        Choose(ctx, base, 2);
    } else {
        ctx.r3 = 0;
        Call(ctx, base, sub_82105620, kChooseAfterSaveOf);  // SaveData::Of(0)
        ctx.r30 = ctx.r3;
        TotalsRecord* record = nullptr;
        if (choosing_mode != 0) {
            auto& records = TotalsRecords();
            const auto found = records.find(choosing_mode);
            if (found != records.end()) record = &found->second;
        }
        if (record) {
            ctx.r29 = record->code;
        } else {
            Call(ctx, base, sub_82116588, kChooseAfterTotals);  // SaveData::AddRaceTotals(r3 = save)
            ctx.r29 = U32(ctx.r3);
            if (choosing_mode != 0) record = &(TotalsRecords()[choosing_mode] = TotalsRecord{U32(ctx.r29)});
        }
        const uint32_t code = U32(ctx.r29);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + kSaveWord117368);
        bool chosen = true;
        if (code == 8 || (code == 6 && U32(ctx.r11) == 0)) {
            static constexpr uint32_t kWords6[8] = {6, 7, 11, 11, 11, 9, 1, 0};
            static constexpr uint32_t kWords8[8] = {8, 9, 11, 11, 11, 9, 1, 0};
            const uint32_t* words = code == 6 ? kWords6 : kWords8;
            ctx.r11 = Lis(rt::kNextModeWords);
            for (uint32_t i = 0; i < 8; ++i) {
                ctx.r10 = words[i];
                PPC_STORE_U32(U32(ctx.r11) + Low(rt::kNextModeWords) + 4 * i, ctx.r10);
            }
            FallingFade(ctx, base, kChooseAfterCodeFade);
            ctx.r3 = ctx.r30;
            Call(ctx, base, sub_821162B0, kChooseAfterEvaluate);  // Entries56::EvaluateAll
            Choose(ctx, base, 3);
        } else if (code == 6) {
            ctx.r10 = 6;
            PPC_STORE_U32(U32(ctx.r30) + kSaveWord120100, ctx.r10);
            chosen = FlagRule(ctx, base);
        } else if (code == 0xFFFFFFFFu) {
            ctx.r10 = PPC_LOAD_U32(DataWordAddress(RaceData(ctx, base), rt::kRaceFlags));
            if (U32(ctx.r10) & rt::race_flag::kToModeNine) {
                ClearFlag(ctx, base, rt::race_flag::kToModeNine);
                ctx.r9 = PPC_LOAD_U32(DataWordAddress(RaceData(ctx, base), race_data::kSetupOrigin));
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + kSaveWord6100);
                Choose(ctx, base, U32(ctx.r9) == 1 && U32(ctx.r11) == 1 ? 2 : 9);
            } else if (U32(ctx.r10) & rt::race_flag::kToModeFive) {
                ClearFlag(ctx, base, rt::race_flag::kToModeFive);
                ctx.r3 = ctx.r30;
                Call(ctx, base, sub_82111650, kChooseAfterCondition);
                Choose(ctx, base, 5);
            } else {
                Choose(ctx, base, 9);
            }
        } else {
            PPC_STORE_U32(U32(ctx.r30) + kSaveWord120100, ctx.r29);
            if (U32(ctx.r11) == 0) {
                Choose(ctx, base, 9);
            } else {
                chosen = FlagRule(ctx, base);
            }
        }
        if (!chosen && record && !record->waiting_logged) {
            record->waiting_logged = true;
            base::Log(base::LogLevel::kWarning, "race: no next mode chosen (code {}), waiting",
                      static_cast<int32_t>(code));
        }
    }
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_821511B8 Race::Interrupt(r3 = mode + 32, r4 = event code) -> r3 1
// when the race was interrupted. r31 mode + 32, r30 the code, r29 1 for an
// online duel; the stage copy at r1 + 80.
PPC_FUNC_IMPL(__imp__sub_821511B8) {
    guest_frames::Open(ctx, base, kInterruptFrame, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    const uint64_t data = RaceData(ctx, base);
    ctx.r3 = U32(ctx.r1 + kStageCopy);
    ctx.r4 = U32(data + (High(kStageList) << 16) + Low(kStageList));
    ctx.r5 = 0xFFFFFFFFFFFFFFFFull;
    Call(ctx, base, sub_820FFD88, kInterruptAfterCopy);  // Stages::Copy(-1)
    ctx.r11 = PPC_LOAD_U32(DataWordAddress(RaceData(ctx, base), race_data::kSetupOrigin));
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r1) + kStageCopy);
    ctx.r29 = U32(ctx.r11) == kOnlineSetUp && U32(ctx.r10) != 1 ? 1 : 0;
    constexpr uint32_t kStartState = rt::StateWord(rt::kRaceStart) - rt::kSecondInterface;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + kStartState);
    bool may = false;
    if (U32(ctx.r11) == kReadyState) {
        ctx.r11 = Lis(rt::kRaceUi);
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + Low(rt::kRaceUi));
        Call(ctx, base, sub_82211E90, kInterruptAfterMay);
        may = U32(ctx.r3) != 0;
    }
    if (!may) {
        ctx.r11 = Lis(rt::kRaceUi);
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + Low(rt::kRaceUi));
        Call(ctx, base, sub_82211CE0, kInterruptAfterMark);
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kInterruptFrame, 3);
        return;
    }
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31) + (rt::kUpdatesWord - rt::kSecondInterface), ctx.r11);
    uint32_t flag = 0;
    bool leave = false;
    switch (U32(ctx.r30)) {
        case 0: case 1: flag = rt::race_flag::kInterruptedToFour; leave = ctx.r29 != 0; break;
        case 2: case 3: flag = rt::race_flag::kInterruptedToTwelve; leave = ctx.r29 != 0; break;
        case 4: flag = rt::race_flag::kInterruptedToFour; leave = true; break;
        case 5: case 6: flag = rt::race_flag::kInterruptedToTwelve; break;
        default: break;
    }
    if (flag) {
        const uint32_t at = DataWordAddress(RaceData(ctx, base), rt::kRaceFlags);
        ctx.r10 = PPC_LOAD_U32(at);
        ctx.r10 = U32(ctx.r10) | flag;
        PPC_STORE_U32(at, ctx.r10);
    }
    if (leave) Call(ctx, base, sub_82260800, kInterruptAfterLeave);  // OnlineCore::SendLeave
    ctx.r3 = 1;
    guest_frames::Close(ctx, base, kInterruptFrame, 3);
}

// sub_821512F0 Race::Quit(r3 = mode + 32): every module to its closing
// state, the updates word and the race data's quit word 1, then the in-race
// UI's online buffers released.
PPC_FUNC_IMPL(__imp__sub_821512F0) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    struct Closing {
        uint32_t table, state;
    };
    static constexpr Closing kClosing[] = {
        {rt::kRaceStart, 37},    {rt::kRaceFlow, 37},   {rt::kRacerDriving, 37},
        {rt::kRaceCamerasTable, 37}, {rt::kRaceRules, 37}, {rt::kRaceScene, 37},
        {rt::kCarAudio, 37},     {rt::kRaceMenus, 24},  {rt::kRaceOverlays, 6}};
    for (const Closing& c : kClosing) {
        ctx.r11 = c.state;
        PPC_STORE_U32(U32(ctx.r31) + (rt::StateWord(c.table) - rt::kSecondInterface), ctx.r11);
    }
    ctx.r11 = 1;
    PPC_STORE_U32(U32(ctx.r31) + (rt::kUpdatesWord - rt::kSecondInterface), ctx.r11);
    PPC_STORE_U32(DataWordAddress(RaceData(ctx, base), rt::kQuitWord), ctx.r11 = 1);
    ctx.r11 = Lis(rt::kRaceUi);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + Low(rt::kRaceUi));
    Call(ctx, base, sub_82211CF8, kQuitAfterRelease);  // RaceUi::ReleaseOnline
    guest_frames::Close(ctx, base, 96, 1);
}

// sub_82151388 Race::Resume(r3 = mode + 32): the interruption flags
// cleared, the in-race UI resumed, the updates word 1.
PPC_FUNC_IMPL(__imp__sub_82151388) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ClearFlag(ctx, base, rt::race_flag::kInterruptedToFour | rt::race_flag::kInterruptedToTwelve);
    ctx.r11 = Lis(rt::kRaceUi);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + Low(rt::kRaceUi));
    Call(ctx, base, sub_82211F18, kResumeAfterUi);
    ctx.r11 = 1;
    PPC_STORE_U32(U32(ctx.r31) + (rt::kUpdatesWord - rt::kSecondInterface), ctx.r11);
    guest_frames::Close(ctx, base, 96, 1);
}

// sub_82151D20 Race::BuildTasks(r3 = mode). r31 the mode.
PPC_FUNC_IMPL(__imp__sub_82151D20) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    race_mode_totals::Forget(U32(ctx.r31));
    ctx.r11 = 1;
    PPC_STORE_U32(U32(ctx.r31) + rt::kUpdatesWord, ctx.r11);
    PPCFunc* const registers[rt::kModuleCount] = {sub_821517D8, sub_82160AE0, sub_82174D28,
                                                  sub_82159950, sub_82169920, sub_8215D808,
                                                  sub_8216E6E8, sub_82177378, sub_8215E6C8};
    for (uint32_t i = 0; i < rt::kModuleCount; ++i) {
        ctx.r3 = U32(ctx.r31 + kRegisteredAt[i]);
        Call(ctx, base, registers[i], kBuildAfterRegister[i]);
    }
    static_assert(kRegistrations[0] == 0x821517D8u && kRegistrations[8] == 0x8215E6C8u);
    // The task list: table pointer at +36 + 4 n, the count at +236.
    namespace gm = game_core::game_messages;
    for (uint32_t i = 0; i < rt::kModuleCount; ++i) {
        const uint32_t list = U32(ctx.r31 + rt::kMessages);
        ctx.r11 = PPC_LOAD_U32(list + gm::kQueueTableCount);
        ctx.r10 = U32(ctx.r31 + rt::kTaskTables[i]);
        PPC_STORE_U32(list + 4 * U32(ctx.r11), ctx.r10);
        ctx.r11 = U32(ctx.r11 + 1);
        PPC_STORE_U32(list + gm::kQueueTableCount, ctx.r11);
    }
    ctx.r3 = 1;
    ctx.r4 = 0;
    ctx.r5 = 0xFFFFFFFFFFFFFFFFull;
    Call(ctx, base, sub_822478D0, kBuildAfterShow);  // Transition::Show
    ctx.r11 = Lis(rt::kTickDelegateClass);
    ctx.r11 = U32(ctx.r11 + Low(rt::kTickDelegateClass));
    PPC_STORE_U32(U32(ctx.r31) + rt::kTickDelegate, ctx.r11);
    PPC_STORE_U32(U32(ctx.r31) + rt::kTickDelegate + 4, ctx.r31);
    ctx.r11 = Lis(rt::kTickThunk);
    ctx.r11 = U32(ctx.r11 + Low(rt::kTickThunk));
    PPC_STORE_U32(U32(ctx.r31) + rt::kTickDelegate + 8, ctx.r11);
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31) + rt::kTickDelegate + 12, ctx.r11);
    ctx.r11 = U32(ctx.r31 + rt::kTickDelegate);
    PPC_STORE_U32(U32(ctx.r31) + rt::kTickDelegatePointer, ctx.r11);
    guest_frames::Close(ctx, base, 96, 1);
}

// sub_82151EF0 Race::Tick(r3 = the ModeTickResult, r4 = mode). r31 the
// result, r30 the mode.
PPC_FUNC_IMPL(__imp__sub_82151EF0) {
    guest_frames::Open(ctx, base, 112, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = 0;
    PPC_STORE_U8(U32(ctx.r31) + rt::kResultChange, static_cast<uint8_t>(ctx.r11));
    PPC_STORE_U32(U32(ctx.r31) + rt::kResultMode, ctx.r11);
    const uint32_t messages = U32(ctx.r30 + rt::kMessages);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rt::kUpdatesWord);
    if (U32(ctx.r11) != 0) game_core::PostMessage(base, messages, rt::message::kUpdate, 0, 0);
    game_core::PostMessage(base, messages, rt::message::kDraw, 0, 0);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rt::StateWord(rt::kRaceStart));
    if (U32(ctx.r11) - 3 <= 1) {
        ctx.r3 = 0xFFFFFFFFFFFFFFFFull;
        Call(ctx, base, sub_82247898, kTickAfterTransition);  // Transition::Update(-1)
    }
    Call(ctx, base, sub_82293460, kTickAfterLeaderboards);  // Leaderboards::Tick
    ctx.r3 = messages;
    Call(ctx, base, sub_821062E8, kTickAfterPump);  // GameMessages::Pump
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rt::StateWord(rt::kRaceStart));
    if (U32(ctx.r11) == kClosedState) {
        ctx.r3 = ctx.r31;
        const uint32_t outer = choosing_mode;
        choosing_mode = U32(ctx.r30);
        Call(ctx, base, sub_82150E00, kTickAfterChoose);
        choosing_mode = outer;
    }
    guest_frames::Close(ctx, base, 112, 2);
}
