// Translated functions: the race rules' roaming start, the roam tick and the
// challenge set-up.
//   sub_82168B80 RaceRules::UpdateFreeStart  state 5's tick: 91 ticks, then message 7 once
//                                            the local players' cars are off the tested
//                                            slices and overlay slot 0's fade has ended
//   sub_82169290 RaceRules::UpdateRoam       state 7's tick: RaceRules::UpdateFreeRoam in
//                                            race mode 2, else only the empty routine
//   sub_821634D8 RaceRules::SetUpChallenge   the stage list for a challenge of a rival
//
// The handlers get r3 = the module and r4 = the message record they post
// to. UpdateRoam is two tail calls (the caller's LR stays); the other two
// keep their values in r31 down in a frame of their own. Return addresses of
// the calls are assumed inside each function's range.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "race_route_sections.h"
#include "records/message_tables.h"
#include "records/overlay_quads.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/vehicle.h"

using namespace ppc_ops;

PPC_FUNC(sub_821705F8);  // Race::RacerCount
PPC_FUNC(sub_820C0468);  // Vehicle::Get
PPC_FUNC(sub_820C0168);  // Vehicle::Identity
PPC_FUNC(sub_820F8DE8);  // TrackRoute::SliceTest
PPC_FUNC(sub_82166658);  // RaceRules::UpdateFreeRoam
PPC_FUNC(sub_82106540);  // the empty routine
PPC_FUNC(sub_82101900);  // Stages::ResetKeepingWord1220
PPC_FUNC(sub_820FFAB8);  // Stages::AddRacer
PPC_FUNC(sub_820FFA50);  // Stages::SetType
PPC_FUNC(sub_821435C8);  // ProgressConditions::EvaluateItem
PPC_FUNC(sub_82112DB0);  // RaceData::SetUpFromItem
PPC_FUNC(sub_82105620);  // SaveData::Of
PPC_FUNC(sub_821116E0);  // SaveData::CountItemRun

namespace {

namespace rd = race_data;
namespace ro = race_object;
namespace re = racer_entry;
namespace ce = race_data::car_entry;
namespace rm = race_rules_module;
namespace oq = overlay_quads;
namespace vr = vehicles::record;

static_assert(Built(rd::kPointer) == rd::kPointer && Built(ro::kPointer) == ro::kPointer);
static_assert(Built(oq::kFallCounter) == oq::kFallCounter && Built(oq::kRiseCounter) == oq::kRiseCounter);
static_assert(Built(race_route_sections::kRouteWord) == race_route_sections::kRouteWord);

// The roaming start.
constexpr int32_t kStartTicks = 90;  // the counter counts past this before the tests
constexpr uint32_t kRoamMessage = 7;
constexpr uint32_t kRoutePosition = 4;  // of the vehicle's track position
static_assert(vr::kLocalPlayerBits == (rd::racer_flags::kFirstPlayer | rd::racer_flags::kSecondPlayer));

// The roam tick.
constexpr uint32_t kFreeRoamRaceMode = 2;
constexpr uint32_t kEmptyArg0 = 500, kEmptyArg1 = 100, kEmptyArg2 = 3;
constexpr uint32_t kEmptyArgAddress = 0x8200990Cu;
static_assert(Built(kEmptyArgAddress) == kEmptyArgAddress);

// The challenge.
constexpr uint32_t kNoItem = 0xFFFFFFFFu;
constexpr uint32_t kChallengeSlotWord = 2;
constexpr uint32_t kChallengeStageType = 0;
constexpr uint32_t kItemRaceKind = 48;
constexpr uint64_t kCurrentStage = 0xFFFFFFFFFFFFFFFFull;  // li r6,-1

// Frames: LR at the caller's r1 - 8, the saved registers from r31 down.
constexpr uint32_t kFreeStartFrame = 112;
constexpr unsigned kFreeStartSaved = 3;  // r31 module, r30 queue, r29 vehicle index
constexpr uint32_t kChallengeFrame = 112;
constexpr unsigned kChallengeSaved = 4;  // r31 player slot, r30 rival slot, r29 stage list, r28 item id

// Return addresses (assumed), in order.
constexpr uint32_t kFreeStartAfterCount = 0x82168BB8u;
constexpr uint32_t kFreeStartAfterGet = 0x82168BCCu;
constexpr uint32_t kFreeStartAfterIdentity = 0x82168BECu;
constexpr uint32_t kFreeStartAfterSliceTest = 0x82168C00u;
constexpr uint32_t kFreeStartAfterCountAgain = 0x82168C18u;
constexpr uint32_t kChallengeAfterReset = 0x82163514u;
constexpr uint32_t kChallengeAfterFirstAdd = 0x82163564u;
constexpr uint32_t kChallengeAfterSecondAdd = 0x82163578u;
constexpr uint32_t kChallengeAfterSetType = 0x82163588u;
constexpr uint32_t kChallengeAfterEvaluate = 0x8216359Cu;
constexpr uint32_t kChallengeAfterSetUp = 0x821635A0u;
constexpr uint32_t kChallengeAfterSaveOf = 0x821635ACu;
constexpr uint32_t kChallengeAfterCount = 0x821635B4u;
// SetUpChallenge ends where RaceRules::SetUpProgress begins.
constexpr uint32_t kChallengeStart = 0x821634D8u, kChallengeEnd = 0x821635D0u;
static_assert(kChallengeStart < kChallengeAfterReset && kChallengeAfterReset < kChallengeAfterFirstAdd &&
              kChallengeAfterFirstAdd < kChallengeAfterSecondAdd && kChallengeAfterSecondAdd < kChallengeAfterSetType &&
              kChallengeAfterSetType < kChallengeAfterEvaluate && kChallengeAfterEvaluate < kChallengeAfterSetUp &&
              kChallengeAfterSetUp < kChallengeAfterSaveOf && kChallengeAfterSaveOf < kChallengeAfterCount &&
              kChallengeAfterCount < kChallengeEnd);
static_assert(rd::kRacers + ce::kRacerId < 0x8000u);  // one displacement

uint32_t LoadAt(PPCContext& ctx, uint8_t* base, uint32_t address) {
    ctx.r11 = Lis(address);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(address));
    return U32(ctx.r11);
}

void AddTick(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rm::kStateTicks);
    ctx.r11 = U32(U32(ctx.r11) + 1);
    PPC_STORE_U32(U32(ctx.r31) + rm::kStateTicks, U32(ctx.r11));
}

// r11 = the car entry index (racer key) of the racer slot in r10: lis/lwz
// the race object; rlwinm r10,r10,2,0,29; add r11,r11,r10; lwz r11,2308(r11);
// lwz r11,24(r11).
void SlotKey(PPCContext& ctx, uint8_t* base) {
    LoadAt(ctx, base, ro::kPointer);
    ctx.r10 = U32(ctx.r10 << 2);
    ctx.r11 = U32(ctx.r11 + ctx.r10);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ro::kActive));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + re::kCarEntry));
}

// A local player's car of the race on a slice the route tests.
bool PlayerOnTestedSlice(PPCContext& ctx, uint8_t* base) {
    Call(ctx, base, sub_821705F8, kFreeStartAfterCount);  // Race::RacerCount
    for (ctx.r29 = 0; static_cast<int32_t>(U32(ctx.r29)) < static_cast<int32_t>(U32(ctx.r3));) {
        ctx.r3 = ctx.r29;
        Call(ctx, base, sub_820C0468, kFreeStartAfterGet);  // Vehicle::Get
        if (U32(ctx.r3) != 0 && (PPC_LOAD_U32(U32(ctx.r3) + vr::kCarFlags) & vr::kLocalPlayerBits) != 0) {
            Call(ctx, base, sub_820C0168, kFreeStartAfterIdentity);  // Vehicle::Identity
            ctx.r4 = U32(U32(ctx.r3) + kRoutePosition);
            ctx.r3 = Lis(race_route_sections::kRouteWord);
            ctx.r3 = U32(U32(ctx.r3) + Low(race_route_sections::kRouteWord));
            Call(ctx, base, sub_820F8DE8, kFreeStartAfterSliceTest);  // TrackRoute::SliceTest
            if (U32(ctx.r3) == 1) return true;
        }
        ctx.r29 = U32(U32(ctx.r29) + 1);
        Call(ctx, base, sub_821705F8, kFreeStartAfterCountAgain);  // Race::RacerCount
    }
    return false;
}

}  // namespace

// sub_82168B80 RaceRules::UpdateFreeStart(r3 module, r4 queue): counts the
// state's ticks (+9616) while it reads 90 or less, and while a local
// player's car is on a slice TrackRoute::SliceTest answers 1 for or overlay
// slot 0 still fades; then posts 7 (next state 7). The earliest post is on
// the 92nd tick after the counter was cleared.
PPC_FUNC_IMPL(__imp__sub_82168B80) {
    guest_frames::Open(ctx, base, kFreeStartFrame, kFreeStartSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rm::kStateTicks);
    if (static_cast<int32_t>(U32(ctx.r11)) <= kStartTicks || PlayerOnTestedSlice(ctx, base) ||
        LoadAt(ctx, base, oq::kFallCounter) != 0 || LoadAt(ctx, base, oq::kRiseCounter) != 0) {
        AddTick(ctx, base);
    } else {
        game_core::PostMessage(base, U32(ctx.r30), kRoamMessage, 0, 0);
    }
    guest_frames::Close(ctx, base, kFreeStartFrame, kFreeStartSaved);
}

// sub_82169290 RaceRules::UpdateRoam(r3 module, r4 queue): race mode 2
// branches to RaceRules::UpdateFreeRoam with r3 and r4 as they came; any
// other race mode branches to the empty routine with 500, 100, 3 and the
// guest address 0x8200990C, which does nothing.
PPC_FUNC_IMPL(__imp__sub_82169290) {
    const uint32_t data = LoadAt(ctx, base, rd::kPointer);
    ctx.r10 = PPC_LOAD_U32(U32(data + rd::kRaceMode));
    if (U32(ctx.r10) == kFreeRoamRaceMode) {
        sub_82166658(ctx, base);  // b RaceRules::UpdateFreeRoam
        return;
    }
    ctx.r6 = Lis(kEmptyArgAddress);
    ctx.r6 = U32(U32(ctx.r6) + Low(kEmptyArgAddress));
    ctx.r5 = kEmptyArg2;
    ctx.r4 = kEmptyArg1;
    ctx.r3 = kEmptyArg0;
    sub_82106540(ctx, base);  // b the empty routine
}

// sub_821634D8 RaceRules::SetUpChallenge(r3 module, r4 player slot, r5 rival
// slot): resets the stage list; a rival car entry with no item (-1) gets a
// stage of type 0 of the player's and the rival's keys (slot word 2) and r3
// = 1; an item whose race the progress conditions open sets the race data up
// from it (kind 48) and r3 = 1; otherwise the attempt is counted in player
// 0's save data and r3 = 0, the stage list left reset.
PPC_FUNC_IMPL(__imp__sub_821634D8) {
    guest_frames::Open(ctx, base, kChallengeFrame, kChallengeSaved);
    ctx.r31 = ctx.r4;
    ctx.r30 = ctx.r5;
    ctx.r29 = U32(LoadAt(ctx, base, rd::kPointer) + rd::kStages);
    ctx.r3 = ctx.r29;
    Call(ctx, base, sub_82101900, kChallengeAfterReset);  // Stages::ResetKeepingWord1220

    ctx.r10 = ctx.r30;
    SlotKey(ctx, base);
    ctx.r9 = U32(U32(ctx.r11) * ce::kSize);  // mulli r9,r11,3936
    LoadAt(ctx, base, rd::kPointer);
    ctx.r11 = U32(ctx.r11 + ctx.r9);
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r11 + rd::kRacers + ce::kRacerId));  // lwz r28,3960(r11)
    if (U32(ctx.r28) == kNoItem) {
        ctx.r6 = kCurrentStage;
        ctx.r5 = kChallengeSlotWord;
        ctx.r10 = ctx.r31;
        SlotKey(ctx, base);
        ctx.r4 = ctx.r11;
        ctx.r3 = ctx.r29;
        Call(ctx, base, sub_820FFAB8, kChallengeAfterFirstAdd);  // Stages::AddRacer(list, player, 2, -1)
        ctx.r6 = kCurrentStage;
        ctx.r5 = kChallengeSlotWord;
        ctx.r10 = ctx.r30;
        SlotKey(ctx, base);
        ctx.r4 = ctx.r11;
        ctx.r3 = ctx.r29;
        Call(ctx, base, sub_820FFAB8, kChallengeAfterSecondAdd);  // Stages::AddRacer(list, rival, 2, -1)
        ctx.r5 = kCurrentStage;
        ctx.r4 = kChallengeStageType;
        ctx.r3 = ctx.r29;
        Call(ctx, base, sub_820FFA50, kChallengeAfterSetType);  // Stages::SetType(list, 0, -1)
        ctx.r3 = 1;
    } else {
        ctx.r3 = ctx.r28;
        Call(ctx, base, sub_821435C8, kChallengeAfterEvaluate);  // ProgressConditions::EvaluateItem
        if (U32(ctx.r3) != 0) {
            ctx.r5 = 0;
            ctx.r4 = ctx.r28;
            ctx.r3 = kItemRaceKind;
            Call(ctx, base, sub_82112DB0, kChallengeAfterSetUp);  // RaceData::SetUpFromItem(48, item, 0)
            ctx.r3 = 1;
        } else {
            ctx.r3 = 0;
            Call(ctx, base, sub_82105620, kChallengeAfterSaveOf);  // SaveData::Of(0)
            ctx.r4 = ctx.r28;
            Call(ctx, base, sub_821116E0, kChallengeAfterCount);  // SaveData::CountItemRun(save, item)
            ctx.r3 = 0;
        }
    }
    guest_frames::Close(ctx, base, kChallengeFrame, kChallengeSaved);
}
