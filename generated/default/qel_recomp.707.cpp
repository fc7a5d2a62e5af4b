// Translated function: the race rules' line-up (state 21's tick).
//   sub_821692C8 RaceRules::UpdateLineUp
//
// Each tick: message 19 when the player has left the rivals; below 900 ticks
// the cars drive until every rival is within reach and every car has settled
// for 30 ticks, then the countdown starts (message 26), in an online race
// once the other console has answered the ready message; at 900 ticks (or at
// once when a rival drove out of reach) the line-up is redone behind a fade,
// by the phase word +9612.
//
// Frame: 224 bytes with r31 (module), r30 (queue), r29 (peer iterator) and
// r28 (peer end) saved; the current stage's copy at r1 + 80, the online
// message record at r1 + 160. Return addresses of the calls are inside the
// function's range, increasing (assumed).
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "race_wait_warning.h"
#include "records/game_systems.h"
#include "records/message_tables.h"
#include "records/online_racers.h"
#include "records/overlay_quads.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_rules.h"
#include "records/race_tasks.h"

using namespace ppc_ops;

PPC_FUNC(sub_82165AB0);  // RaceRules::PlayerAmongRivals
PPC_FUNC(sub_82165C78);  // RaceRules::RivalsWithinReach
PPC_FUNC(sub_82164A90);  // RaceRules::RacersSettled
PPC_FUNC(sub_82165E20);  // RaceRules::UpdateRacers
PPC_FUNC(sub_820FFD88);  // Stages::Copy (its override runs it as a draw step)
PPC_FUNC(sub_8213A140);  // AiDrivers::ClearAll
PPC_FUNC(sub_8213ADF8);  // AiDrivers::AllSettled
PPC_FUNC(sub_8209D038);  // OverlayQuads::Set
PPC_FUNC(sub_8209D0C8);  // OverlayQuads::SetToColor
PPC_FUNC(sub_82171978);  // Racers::PlaceForStart
PPC_FUNC(sub_82171E50);  // Racers::PlaceForRestart
PPC_FUNC(sub_8214AB48);  // OnlineNet::SendToPeer
PPC_FUNC(sub_8214AA70);  // OnlineNet::SendTo

namespace {

namespace rm = race_rules_module;
namespace rt = race_tasks;
namespace online = online_racers;


// The controls' interruption machine's state and reason, which the line-up
// sets once after 901 ready messages (state 1, reason 6). The state is the
// first of the controls words the game systems clear.
constexpr uint32_t kInterruptionState = 0x826BAB3Cu;
constexpr uint32_t kInterruptionReason = 0x826BAB5Cu;
constexpr uint32_t kInterruptionStateValue = 1;
constexpr uint32_t kInterruptionReasonValue = 6;
static_assert(kInterruptionState == game_core::game_systems::kControlsWordsFirst);
// The online layer's ready word (1 = the other side is ready).
constexpr uint32_t kReadyWord = 0x826C6B04u;

static_assert(Join(Lis(race_data::kPointer), Low(race_data::kPointer)) == race_data::kPointer);
static_assert(Join(Lis(race_object::kPointer), Low(race_object::kPointer)) == race_object::kPointer);
static_assert(Join(Lis(overlay_quads::kFallCounter), Low(overlay_quads::kFallCounter)) == overlay_quads::kFallCounter);
static_assert(Join(Lis(overlay_quads::kRiseCounter), Low(overlay_quads::kRiseCounter)) == overlay_quads::kRiseCounter);
static_assert(Join(Lis(rt::kFadeToBlackLength), Low(rt::kFadeToBlackLength)) == rt::kFadeToBlackLength);
static_assert(Join(Lis(rt::kFallingFadeLength), Low(rt::kFallingFadeLength)) == rt::kFallingFadeLength);
static_assert(Join(Lis(kInterruptionState), Low(kInterruptionState)) == kInterruptionState);
static_assert(Join(Lis(kInterruptionReason), Low(kInterruptionReason)) == kInterruptionReason);
static_assert(Join(Lis(kReadyWord), Low(kReadyWord)) == kReadyWord);
static_assert(Join(Lis(online::kSeatByte), Low(online::kSeatByte)) == online::kSeatByte);
static_assert(Join(Lis(online::kPeerSocketSwitch), Low(online::kPeerSocketSwitch)) == online::kPeerSocketSwitch);
static_assert(Join(Lis(online::kPeerListBegin), Low(online::kPeerListBegin)) == online::kPeerListBegin);
static_assert(Join(Lis(online::kPeerListEnd), Low(online::kPeerListEnd)) == online::kPeerListEnd);
static_assert(Join(Lis(online::kPeerAddress), Low(online::kPeerAddress)) == online::kPeerAddress);
static_assert((High(race_data::kRaceFlags) << 16) + Low(race_data::kRaceFlags) == race_data::kRaceFlags);
static_assert((High(race_data::kSetupOrigin) << 16) + Low(race_data::kSetupOrigin) == race_data::kSetupOrigin);
static_assert((High(race_data::kStages) << 16) + Low(race_data::kStages) == race_data::kStages);

// The race flags the line-up sets and clears.
namespace flag {
inline constexpr uint32_t kLiningUp = 0x1;
inline constexpr uint32_t kReload = 0x100;
inline constexpr uint32_t kEnteredAgain = 0x2000;
inline constexpr uint32_t kWord4000 = 0x4000;
}  // namespace flag

// Messages.
constexpr uint32_t kReset = 19;
constexpr uint32_t kStartCountdown = 26;
constexpr uint32_t kForOtherModules = 31;
constexpr uint32_t kRedoneForOtherModules = 32;
constexpr uint8_t kReadyType = 21;

constexpr int32_t kLineUpTicks = 900;
constexpr int32_t kReadySends = 901;
constexpr uint32_t kOnlineOrigin = 6;
constexpr uint32_t kStageKindOne = 1;

// Return addresses (assumed).
constexpr uint32_t kAfterAmong = 0x82169300u;
constexpr uint32_t kAfterResetClear = 0x82169324u;
constexpr uint32_t kAfterReach = 0x82169370u;
constexpr uint32_t kAfterCopy = 0x821693B0u;
constexpr uint32_t kAfterSettled = 0x821693D0u;
constexpr uint32_t kAfterAllSettled = 0x82169430u;
constexpr uint32_t kAfterSendToPeer = 0x82169548u;
constexpr uint32_t kAfterSendTo = 0x82169554u;
constexpr uint32_t kAfterSingleToPeer = 0x82169594u;
constexpr uint32_t kAfterSingleTo = 0x821695A0u;
constexpr uint32_t kAfterStartClear = 0x82169604u;
constexpr uint32_t kAfterFadeToBlack = 0x82169670u;
constexpr uint32_t kAfterPlaceForStart = 0x82169714u;
constexpr uint32_t kAfterUpdateRacers = 0x82169744u;
constexpr uint32_t kAfterPlaceForRestart = 0x82169754u;
constexpr uint32_t kAfterFadeIn = 0x82169830u;

constexpr uint32_t kFrame = 224;
constexpr unsigned kSaved = 4;
constexpr uint32_t kStageCopy = 80;   // the current stage's record, 80 bytes
constexpr uint32_t kMessage = 160;    // the ready message record: u16 length, u8 type
static_assert(kStageCopy + race_data::stages::kRecordSize <= kMessage);
static_assert(kMessage + 16 <= kFrame - 8 * (kSaved + 1));

// The ready exchange's wait (no time limit; a line every 10 s of it).
constexpr std::string_view kModuleName = race_wait_warning::kRaceRules;
constexpr uint32_t kLineUpState = 21;
constexpr const char* kReadyCondition = "the other console's ready answer";

inline void LoadRaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(race_data::kPointer);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(race_data::kPointer));
}

inline uint32_t LoadAt(PPCContext& ctx, uint8_t* base, uint32_t address) {
    ctx.r11 = Lis(address);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + Low(address));
    return U32(ctx.r10);
}

inline void StoreAt(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t value) {
    ctx.r11 = Lis(address);
    ctx.r10 = value;
    PPC_STORE_U32(U32(ctx.r11) + Low(address), ctx.r10);
}

// r9 = the race flags, r10 the race data + their high half: lis/lwz the
// race data; addis r10,r11,hi; lwz r9,lo(r10).
inline void LoadFlags(PPCContext& ctx, uint8_t* base) {
    LoadRaceData(ctx, base);
    ctx.r10 = ctx.r11 + (static_cast<uint64_t>(High(race_data::kRaceFlags)) << 16);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10 + Low(race_data::kRaceFlags)));
}

// stw r9,lo(r10).
inline void StoreFlags(PPCContext& ctx, uint8_t* base) {
    PPC_STORE_U32(U32(ctx.r10 + Low(race_data::kRaceFlags)), ctx.r9);
}

// r10 = the race data's set-up origin (6: the online race).
inline void LoadSetupOrigin(PPCContext& ctx, uint8_t* base) {
    LoadRaceData(ctx, base);
    ctx.r10 = ctx.r11 + (static_cast<uint64_t>(High(race_data::kSetupOrigin)) << 16);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + Low(race_data::kSetupOrigin)));
}

// r11 = the copied stage's type.
inline void LoadStageType(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1 + kStageCopy + race_data::stage::kType));
}

inline bool FadeRuns(PPCContext& ctx, uint8_t* base) {
    return LoadAt(ctx, base, overlay_quads::kFallCounter) != 0 || LoadAt(ctx, base, overlay_quads::kRiseCounter) != 0;
}

// r3 = the length word's value, r4-r6 = black, r7 = slot 0.
inline void FadeArguments(PPCContext& ctx, uint8_t* base, uint32_t length_word) {
    ctx.r3 = LoadAt(ctx, base, length_word);
    ctx.r4 = 0;
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = race_rules::kFadeSlot;
}

inline uint32_t RaceObject(PPCContext& ctx, uint8_t* base) { return LoadAt(ctx, base, race_object::kPointer); }

// The title appends to the ring without looking at its count; the shared
// poster refuses a full ring with its error line instead.
inline void Post(uint8_t* base, uint64_t queue, uint32_t id) { game_core::PostMessage(base, U32(queue), id, 0, 0); }

// The start of the countdown: post 26, the line-up's words cleared, the AI
// drivers cleared.
void StartCountdown(PPCContext& ctx, uint8_t* base) {
    // qel-fix: the ready exchange's wait warning (host-side; the title has
    // none) ends with the exchange.
    race_wait_warning::g_waits.End(kModuleName, kLineUpState);
    Post(base, ctx.r30, kStartCountdown);
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31 + rm::kSettleCounter), ctx.r11);
    PPC_STORE_U32(U32(ctx.r31 + rm::kWord9632), ctx.r11);
    PPC_STORE_U32(U32(ctx.r31 + rm::kStateTicks), ctx.r11);
    PPC_STORE_U32(U32(ctx.r31 + rm::kLineUpFlag), ctx.r11);
    PPC_STORE_U32(U32(ctx.r31 + rm::kLineUpCounter), ctx.r11);
    Call(ctx, base, sub_8213A140, kAfterStartClear);  // AiDrivers::ClearAll
}

// One ready message to the address in r4: the first of the exchange (ready
// counter 0) to the peer port, the later ones to the main port.
void SendReady(PPCContext& ctx, uint8_t* base, uint32_t after_peer, uint32_t after_to) {
    ctx.r3 = U32(ctx.r1 + kMessage);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rm::kLineUpCounter));
    if (U32(ctx.r11) == 0) {
        Call(ctx, base, sub_8214AB48, after_peer);  // OnlineNet::SendToPeer
    } else {
        Call(ctx, base, sub_8214AA70, after_to);  // OnlineNet::SendTo
    }
}

// The ready message to every peer of the peer vector, or to the single
// address when the peer-socket switch is clear.
void SendReadyToPeers(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kReadyType;
    PPC_STORE_U8(U32(ctx.r1 + kMessage + online::message::kType), static_cast<uint8_t>(ctx.r11));
    if (LoadAt(ctx, base, online::kPeerSocketSwitch) == 0) {
        ctx.r4 = LoadAt(ctx, base, online::kPeerAddress);
        SendReady(ctx, base, kAfterSingleToPeer, kAfterSingleTo);
        return;
    }
    ctx.r29 = LoadAt(ctx, base, online::kPeerListBegin);
    ctx.r28 = LoadAt(ctx, base, online::kPeerListEnd);
    for (;;) {
        // qel-fix: the title walks `while (it != end)` in 384-byte steps, so
        // a vector whose length is not a multiple of 384 (or whose end lies
        // before its first) is never met: every step past the end raises
        // trap 22 and sends a ready message to whatever lies at +8. The walk
        // ends at the first iterator at or past the end instead (compared in
        // 64 bits, so a step past 2^32 is past the end too), with one error
        // line on the exchange's first walk.
        if (ctx.r29 >= ctx.r28) break;
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r29 + online::kPeerAddressOffset));
        SendReady(ctx, base, kAfterSendToPeer, kAfterSendTo);
        ctx.r29 = ctx.r29 + online::kPeerSize;  // addi r29,r29,384
    }
    if (ctx.r29 == ctx.r28) return;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rm::kLineUpCounter));
    if (U32(ctx.r11) != 0) return;
    base::Log(base::LogLevel::kError,
              "race rules: the peer vector {:08X}..{:08X} is not a whole number of {}-byte peers; the ready "
              "messages stop at its end",
              LoadAt(ctx, base, online::kPeerListBegin), U32(ctx.r28), online::kPeerSize);
}

// Step 2: the line-up below its tick limit.
void LineUp(PPCContext& ctx, uint8_t* base) {
    LoadSetupOrigin(ctx, base);
    if (U32(ctx.r10) != kOnlineOrigin) {
        Call(ctx, base, sub_82165C78, kAfterReach);  // RaceRules::RivalsWithinReach
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rm::kStateTicks));
        ctx.r11 = U32(ctx.r3) == 1 ? U32(ctx.r11 + 1) : static_cast<uint32_t>(kLineUpTicks);
        PPC_STORE_U32(U32(ctx.r31 + rm::kStateTicks), ctx.r11);
    }
    LoadRaceData(ctx, base);
    ctx.r4 = ctx.r11 + (static_cast<uint64_t>(High(race_data::kStages)) << 16);
    ctx.r4 = U32(ctx.r4 + Low(race_data::kStages));
    ctx.r5 = ~uint64_t{0};              // li r5,-1
    ctx.r3 = U32(ctx.r1 + kStageCopy);  // addi r3,r1,80
    Call(ctx, base, sub_820FFD88, kAfterCopy);  // Stages::Copy, a draw step its override wraps

    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rm::kLineUpFlag));
    if (U32(ctx.r11) == 0) {
        ctx.r3 = U32(ctx.r31 + rm::kSettleCounter);
        Call(ctx, base, sub_82164A90, kAfterSettled);  // RaceRules::RacersSettled
        if (U32(ctx.r3) == 0 || FadeRuns(ctx, base)) return;
        LoadSetupOrigin(ctx, base);
        LoadStageType(ctx, base);
        if (U32(ctx.r10) != kOnlineOrigin || U32(ctx.r11) == kStageKindOne) {
            Call(ctx, base, sub_8213ADF8, kAfterAllSettled);  // AiDrivers::AllSettled
            if (U32(ctx.r3) == 0) return;
        }
        ctx.r11 = 1;
        PPC_STORE_U32(U32(ctx.r31 + rm::kLineUpFlag), ctx.r11);
        LoadFlags(ctx, base);
        ctx.r9 = U32(ctx.r9) & ~flag::kLiningUp;
        StoreFlags(ctx, base);
        // qel-fix: the ready exchange's wait warning (host-side; the title
        // has none) counts from here: a count left by an earlier line-up
        // that ended another way (a quit, an interruption, a new race) is
        // dropped.
        race_wait_warning::g_waits.End(kModuleName, kLineUpState);
        return;
    }

    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rm::kLineUpCounter));
    if (S32(ctx.r11) >= kReadySends) {
        // qel-fix: the exchange has no time limit; so that a stuck one can
        // be diagnosed, every 10 s of it writes a warning line.
        race_wait_warning::g_waits.Tick(kModuleName, kLineUpState, kReadyCondition);
        if (LoadAt(ctx, base, kInterruptionState) == 0) {
            StoreAt(ctx, base, kInterruptionState, kInterruptionStateValue);
            StoreAt(ctx, base, kInterruptionReason, kInterruptionReasonValue);
        }
        return;
    }
    LoadSetupOrigin(ctx, base);
    if (U32(ctx.r10) != kOnlineOrigin) {
        StartCountdown(ctx, base);
        return;
    }
    LoadStageType(ctx, base);
    if (U32(ctx.r11) == kStageKindOne) {
        StartCountdown(ctx, base);
        return;
    }
    SendReadyToPeers(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rm::kLineUpCounter));
    ctx.r11 = U32(ctx.r11 + 1);
    PPC_STORE_U32(U32(ctx.r31 + rm::kLineUpCounter), ctx.r11);
    if (LoadAt(ctx, base, kReadyWord) == 1) {
        ctx.r11 = Lis(online::kSeatByte);
        ctx.r10 = online::kNoSeat;
        PPC_STORE_U8(U32(ctx.r11) + Low(online::kSeatByte), static_cast<uint8_t>(ctx.r10));
        StartCountdown(ctx, base);
        return;
    }
    // qel-fix: as above, a warning line every 10 s of the exchange.
    race_wait_warning::g_waits.Tick(kModuleName, kLineUpState, kReadyCondition);
}

// Step 3: the line-up redone behind a fade, by the phase word.
void Redo(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rm::kPhase));
    switch (U32(ctx.r11)) {
    case 0:
        FadeArguments(ctx, base, rt::kFadeToBlackLength);
        Call(ctx, base, sub_8209D0C8, kAfterFadeToBlack);  // OverlayQuads::SetToColor
        ctx.r11 = 1;
        PPC_STORE_U32(U32(ctx.r31 + rm::kPhase), ctx.r11);
        [[fallthrough]];
    case 1:
        if (FadeRuns(ctx, base)) break;
        Post(base, ctx.r30, kForOtherModules);
        LoadFlags(ctx, base);
        ctx.r9 = U32(ctx.r9) | flag::kReload;
        ctx.r9 = U32(ctx.r9) | flag::kEnteredAgain;
        ctx.r9 = U32(ctx.r9) | flag::kWord4000;
        StoreFlags(ctx, base);
        ctx.r3 = RaceObject(ctx, base);
        Call(ctx, base, sub_82171978, kAfterPlaceForStart);  // Racers::PlaceForStart
        ctx.r11 = 2;
        PPC_STORE_U32(U32(ctx.r31 + rm::kPhase), ctx.r11);
        break;
    case 2:
        ctx.r5 = 0;
        ctx.r4 = 1;
        ctx.r3 = ctx.r31;
        Call(ctx, base, sub_82165E20, kAfterUpdateRacers);  // RaceRules::UpdateRacers(module, settle, not behind)
        ctx.r3 = RaceObject(ctx, base);
        Call(ctx, base, sub_82171E50, kAfterPlaceForRestart);  // Racers::PlaceForRestart
        ctx.r11 = 3;
        PPC_STORE_U32(U32(ctx.r31 + rm::kPhase), ctx.r11);
        break;
    case 3:
        Post(base, ctx.r30, kForOtherModules);
        LoadFlags(ctx, base);
        ctx.r9 = U32(ctx.r9) & ~flag::kReload;
        StoreFlags(ctx, base);
        Post(base, ctx.r30, kRedoneForOtherModules);
        LoadFlags(ctx, base);
        ctx.r9 = U32(ctx.r9) & ~flag::kEnteredAgain;
        ctx.r9 = U32(ctx.r9) & ~flag::kWord4000;
        StoreFlags(ctx, base);
        FadeArguments(ctx, base, rt::kFallingFadeLength);
        Call(ctx, base, sub_8209D038, kAfterFadeIn);  // OverlayQuads::Set
        ctx.r11 = 4;
        PPC_STORE_U32(U32(ctx.r31 + rm::kPhase), ctx.r11);
        break;
    case 4:
        ctx.r11 = 0;
        PPC_STORE_U32(U32(ctx.r31 + rm::kPhase), ctx.r11);
        PPC_STORE_U32(U32(ctx.r31 + rm::kStateTicks), ctx.r11);
        PPC_STORE_U32(U32(ctx.r31 + rm::kSettleCounter), ctx.r11);
        PPC_STORE_U32(U32(ctx.r31 + rm::kWord9632), ctx.r11);
        break;
    default:
        break;
    }
}

}  // namespace

// sub_821692C8 RaceRules::UpdateLineUp(r3 module, r4 queue): message 19 when
// the player has left the rivals; below 900 ticks the line-up (and the
// online ready exchange), else its redo behind a fade.
PPC_FUNC_IMPL(__imp__sub_821692C8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    Call(ctx, base, sub_82165AB0, kAfterAmong);  // RaceRules::PlayerAmongRivals
    if (U32(ctx.r3) == 0) {
        // qel-fix: the reset ends the ready exchange's wait warning.
        race_wait_warning::g_waits.End(kModuleName, kLineUpState);
        Post(base, ctx.r30, kReset);
        Call(ctx, base, sub_8213A140, kAfterResetClear);  // AiDrivers::ClearAll
    } else if (S32(PPC_LOAD_U32(U32(ctx.r31 + rm::kStateTicks))) < kLineUpTicks) {
        LineUp(ctx, base);
    } else {
        Redo(ctx, base);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
