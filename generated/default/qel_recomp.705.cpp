// Translated functions: the race rules' start countdown and the tests the
// line-up and the countdown share.
//   sub_82165AB0 RaceRules::PlayerAmongRivals  every rival in the player's section or linked to it
//   sub_82165C78 RaceRules::RivalsWithinReach  every rival's route point within the reach distance
//   sub_82164A90 RaceRules::RacersSettled      counts the ticks on which no racer moves, up to 30
//   sub_821674A0 RaceRules::UpdateCountdown    state 22's tick: 120 ticks, then message 28
//
// A rival is an active racer whose car entry (its key) is in the current
// stage and whose car entry has not the first-player flag. The player is the
// first car entry with that flag, its racer entry found by Race::FindRacerEntry
// (0 when no car entry has the flag: its words are then read at 0 + offset).
//
// Frames: 128 bytes with r31 to r28 saved (PlayerAmongRivals,
// RivalsWithinReach), 112 bytes with r31 to r29 saved (RacersSettled), 112
// bytes with r31 and r30 saved (UpdateCountdown). The loops keep the slot in
// r31; the floats stay in the volatile f0 and f13 to f10 (no call between a
// load and its use). Return addresses of the calls are inside each
// function's range, increasing.
//
// Integer and single-precision code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "race_route_sections.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/vehicle.h"

using namespace ppc_ops;

PPC_FUNC(sub_821705A8);  // Race::FindRacerEntry
PPC_FUNC(sub_821705F8);  // Race::RacerCount
PPC_FUNC(sub_820C0468);  // Vehicle::Get
PPC_FUNC(sub_820C0168);  // Vehicle::Identity
PPC_FUNC(sub_820FFCF8);  // Stages::HasRacer
PPC_FUNC(sub_8213A140);  // AiDrivers::ClearAll
PPC_FUNC(sub_82139750);  // AiDrivers::ResetAll

namespace {

namespace rd = race_data;
namespace ro = race_object;
namespace re = racer_entry;
namespace ce = race_data::car_entry;
namespace rm = race_rules_module;
namespace sections = race_route_sections;


constexpr uint32_t kReachDistance = 0x8200257Cu;  // f32
static_assert(Join(Lis(rd::kPointer), Low(rd::kPointer)) == rd::kPointer);
static_assert(Join(Lis(ro::kPointer), Low(ro::kPointer)) == ro::kPointer);
static_assert(Join(Lis(sections::kRouteWord), Low(sections::kRouteWord)) == sections::kRouteWord);
static_assert(Join(Lis(kReachDistance), Low(kReachDistance)) == kReachDistance);
static_assert((High(rd::kRacerCount) << 16) + Low(rd::kRacerCount) == rd::kRacerCount);
static_assert((High(rd::kStages) << 16) + Low(rd::kStages) == rd::kStages);
static_assert((High(rd::kRaceFlags) << 16) + Low(rd::kRaceFlags) == rd::kRaceFlags);
static_assert(rd::kRacers + ce::kFlags < 0x8000u);  // one displacement
static_assert(ro::kActive < 0x8000u);

constexpr uint32_t kSettledTicks = 30;
constexpr uint32_t kSectionLinks = 10;
constexpr uint32_t kCountdownTicks = 120;
constexpr uint32_t kResetMessage = 19;
constexpr uint32_t kRaceMessage = 28;
constexpr uint32_t kCountdownFlagsCleared = 0x1000 | 0x2000;
constexpr uint32_t kMovingBits = 0x7;   // of the vehicle's word +6152
constexpr uint32_t kContactWord = 240;  // of the collision object
constexpr uint32_t kIdentitySection = 4;  // the track position's s16 section

constexpr uint32_t kRivalsFrame = 128;
constexpr unsigned kRivalsSaved = 4;  // r31 slot, r30 player's section or point, r29 key, r28 racer entry
constexpr uint32_t kSettledFrame = 112;
constexpr unsigned kSettledSaved = 3;  // r31 slot, r30 settled, r29 counter
constexpr uint32_t kCountdownFrame = 112;
constexpr unsigned kCountdownSaved = 2;  // r31 module, r30 queue

// Return addresses (assumed).
constexpr uint32_t kAmongAfterFind = 0x82165B20u, kAmongAfterGet = 0x82165B30u, kAmongAfterIdentity = 0x82165B38u;
constexpr uint32_t kAmongAfterCount = 0x82165B48u, kAmongAfterHas = 0x82165B78u, kAmongAgain = 0x82165C40u;
constexpr uint32_t kReachAfterFind = 0x82165CE0u, kReachAfterCount = 0x82165CF0u, kReachAfterHas = 0x82165D20u;
constexpr uint32_t kReachAgain = 0x82165DE0u;
constexpr uint32_t kCountdownAfterAmong = 0x821674C0u, kCountdownAfterClear = 0x821674F0u;
constexpr uint32_t kCountdownAfterReset = 0x82167560u;
constexpr uint32_t kSettledAfterCount = 0x82164AB0u, kSettledAfterGet = 0x82164AC8u, kSettledAgain = 0x82164AF8u;

// lis r11,hi; lwz r11,lo(r11): the race data.
inline void LoadRaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(rd::kPointer);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(rd::kPointer));
}

// lis r11,hi; lwz r11,lo(r11): the race object.
inline void LoadRaceObject(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(ro::kPointer);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(ro::kPointer));
}

// r10 = the first-player bit of car entry r10's flags: mulli r10,r10,3936;
// add r10,r10,r11; lwz r10,3936(r10); clrlwi r10,r10,31.
inline void FirstPlayerBit(PPCContext& ctx, uint8_t* base) {
    LoadRaceData(ctx, base);
    ctx.r10 = U32(U32(ctx.r10) * ce::kSize);
    ctx.r10 = U32(ctx.r10 + ctx.r11);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + rd::kRacers + ce::kFlags));
    ctx.r10 = U32(ctx.r10) & rd::racer_flags::kFirstPlayer;
}

// r3 = the player's racer entry: the first car entry with the first-player
// flag given to Race::FindRacerEntry; 0 when there is none. Uses r31 (the
// car entry) and r30 (the count), which the caller saved.
inline void PlayerEntry(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    LoadRaceData(ctx, base);
    ctx.r10 = ctx.r11 + (static_cast<uint64_t>(High(rd::kRacerCount)) << 16);  // addis r10,r11,hi
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r10 + Low(rd::kRacerCount)));               // lwz r30,lo(r10)
    for (ctx.r31 = 0; S32(ctx.r31) < S32(ctx.r30); ctx.r31 = U32(ctx.r31 + 1)) {
        ctx.r10 = ctx.r31;
        FirstPlayerBit(ctx, base);
        if (U32(ctx.r10) == 0) continue;
        ctx.r3 = ctx.r31;
        ctx.lr = return_address;
        sub_821705A8(ctx, base);  // Race::FindRacerEntry
        return;
    }
    ctx.r3 = 0;
}

// r3 = Stages::HasRacer(stage list, r29, -1).
inline void InCurrentStage(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    LoadRaceData(ctx, base);
    ctx.r3 = ctx.r11 + (static_cast<uint64_t>(High(rd::kStages)) << 16);  // addis r3,r11,hi
    ctx.r3 = U32(ctx.r3 + Low(rd::kStages));                              // addi r3,r3,lo
    ctx.r4 = ctx.r29;
    ctx.r5 = ~uint64_t{0};  // li r5,-1
    ctx.lr = return_address;
    sub_820FFCF8(ctx, base);
}

// r11 = the section record of section r10 (sign-extended): the route's
// section table, word r10.
inline void SectionRecord(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(sections::kRouteWord);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(sections::kRouteWord));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + sections::kSectionTable));
    ctx.r10 = U32(ctx.r10 << 2);  // rlwinm r10,r10,2,0,29
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));
}

// r11 = the route point of racer entry r9: its section's record + 124 + 84
// times its slice.
inline void RoutePoint(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r9 + re::kSection)))));  // lha
    ctx.r8 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r9 + re::kSlice)))));    // lha
    SectionRecord(ctx, base);
    ctx.r8 = U32(U32(ctx.r8) * sections::kSliceSize);  // mulli r8,r8,84
    ctx.r11 = U32(ctx.r11 + ctx.r8);
    ctx.r11 = U32(ctx.r11 + sections::kSlices);
}

// The title appends to the ring without looking at its count; the shared
// poster refuses a full ring with its error line instead.
inline void Post(uint8_t* base, uint64_t queue, uint32_t id) { game_core::PostMessage(base, U32(queue), id, 0, 0); }

}  // namespace

// sub_82165AB0 RaceRules::PlayerAmongRivals(): r3 = 1 when every rival's
// section is the player's vehicle's section or lists it in one of its ten
// link slots, 0 at the first rival that does neither.
PPC_FUNC_IMPL(__imp__sub_82165AB0) {
    guest_frames::Open(ctx, base, kRivalsFrame, kRivalsSaved);
    PlayerEntry(ctx, base, kAmongAfterFind);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3 + re::kVehicle));  // lwz r3,20(r3)
    ctx.lr = kAmongAfterGet;
    sub_820C0468(ctx, base);  // Vehicle::Get
    ctx.lr = kAmongAfterIdentity;
    sub_820C0168(ctx, base);  // Vehicle::Identity
    ctx.r30 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r3 + kIdentitySection)))));  // lha r30,4(r3)
    ctx.lr = kAmongAfterCount;
    sub_821705F8(ctx, base);  // Race::RacerCount
    uint32_t among = 1;
    for (ctx.r31 = 0; S32(ctx.r31) < S32(ctx.r3); ctx.r31 = U32(ctx.r31 + 1)) {
        LoadRaceObject(ctx, base);
        ctx.r10 = U32(ctx.r31 << 2);
        ctx.r11 = U32(ctx.r11 + ctx.r10);
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r11 + ro::kActive));  // the racer entry
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r28 + re::kCarEntry));  // its key
        InCurrentStage(ctx, base, kAmongAfterHas);
        if (U32(ctx.r3) != 0) {
            ctx.r10 = ctx.r29;
            FirstPlayerBit(ctx, base);
            if (U32(ctx.r10) == 0) {
                // A rival: its section, then its section's links.
                ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r28 + re::kSection)))));
                if (S32(ctx.r10) != S32(ctx.r30)) {
                    SectionRecord(ctx, base);
                    ctx.r9 = U32(ctx.r11 + sections::kLinks);  // addi r9,r11,28
                    bool linked = false;
                    for (ctx.r8 = 0; U32(ctx.r8) < kSectionLinks; ctx.r8 = U32(ctx.r8 + 1)) {
                        ctx.r7 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r9)))));
                        if (S32(ctx.r7) == S32(ctx.r30)) {
                            linked = true;
                            break;
                        }
                        ctx.r9 = U32(ctx.r9 + sections::kLinkSize);
                    }
                    if (!linked) {
                        among = 0;
                        break;
                    }
                }
            }
        }
        ctx.lr = kAmongAgain;
        sub_821705F8(ctx, base);  // Race::RacerCount
    }
    ctx.r3 = among;
    guest_frames::Close(ctx, base, kRivalsFrame, kRivalsSaved);
}

// sub_82165C78 RaceRules::RivalsWithinReach(): r3 = 1 when no rival's route
// point lies farther from the player's than the reach distance (single
// precision: the squares summed by fmuls and two fmadds, then fsqrts), 0 at
// the first rival farther away.
PPC_FUNC_IMPL(__imp__sub_82165C78) {
    guest_frames::Open(ctx, base, kRivalsFrame, kRivalsSaved);
    PlayerEntry(ctx, base, kReachAfterFind);
    ctx.r9 = ctx.r3;
    RoutePoint(ctx, base);
    ctx.r30 = ctx.r11;  // the player's route point
    ctx.lr = kReachAfterCount;
    sub_821705F8(ctx, base);  // Race::RacerCount
    uint32_t within = 1;
    for (ctx.r31 = 0; S32(ctx.r31) < S32(ctx.r3); ctx.r31 = U32(ctx.r31 + 1)) {
        LoadRaceObject(ctx, base);
        ctx.r10 = U32(ctx.r31 << 2);
        ctx.r11 = U32(ctx.r11 + ctx.r10);
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r11 + ro::kActive));
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r28 + re::kCarEntry));
        InCurrentStage(ctx, base, kReachAfterHas);
        if (U32(ctx.r3) != 0) {
            ctx.r10 = ctx.r29;
            FirstPlayerBit(ctx, base);
            if (U32(ctx.r10) == 0) {
                ctx.r9 = ctx.r28;
                RoutePoint(ctx, base);
                ctx.f0 = Lfs(base, ctx.r11 + 0);
                ctx.f13 = Lfs(base, ctx.r30 + 0);
                ctx.f0 = Fsubs(ctx.f0, ctx.f13);  // dx
                ctx.f13 = Lfs(base, ctx.r11 + 4);
                ctx.f12 = Lfs(base, ctx.r30 + 4);
                ctx.f13 = Fsubs(ctx.f13, ctx.f12);  // dy
                ctx.f12 = Lfs(base, ctx.r11 + 8);
                ctx.f11 = Lfs(base, ctx.r30 + 8);
                ctx.f12 = Fsubs(ctx.f12, ctx.f11);  // dz
                ctx.f0 = Fmuls(ctx.f0, ctx.f0);
                ctx.f0 = Fmadds(ctx.f13, ctx.f13, ctx.f0);
                ctx.f0 = Fmadds(ctx.f12, ctx.f12, ctx.f0);
                ctx.f0 = Fsqrts(ctx.f0);
                ctx.r10 = Lis(kReachDistance);
                ctx.f10 = Lfs(base, U32(ctx.r10) + Low(kReachDistance));
                if (ctx.f0 > ctx.f10) {  // fcmpu cr6,f0,f10; bgt cr6 (a NaN is within reach)
                    within = 0;
                    break;
                }
            }
        }
        ctx.lr = kReachAgain;
        sub_821705F8(ctx, base);  // Race::RacerCount
    }
    ctx.r3 = within;
    guest_frames::Close(ctx, base, kRivalsFrame, kRivalsSaved);
}

// sub_82164A90 RaceRules::RacersSettled(r3 counter): the counter + 1 (at most
// 30) when no racer moves (its collision object's word +240 and the low three
// bits of its vehicle's word +6152 are 0), else 0; r3 = 1 when it reads 30.
PPC_FUNC_IMPL(__imp__sub_82164A90) {
    guest_frames::Open(ctx, base, kSettledFrame, kSettledSaved);
    ctx.r29 = U32(ctx.r3);  // the counter
    ctx.r30 = 1;            // every racer settled so far
    ctx.lr = kSettledAfterCount;
    sub_821705F8(ctx, base);  // Race::RacerCount
    for (ctx.r31 = 0; S32(ctx.r31) < S32(ctx.r3); ctx.r31 = U32(ctx.r31 + 1)) {
        LoadRaceObject(ctx, base);
        ctx.r10 = U32(ctx.r31 << 2);
        ctx.r11 = U32(ctx.r11 + ctx.r10);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ro::kActive));
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + re::kVehicle));
        ctx.lr = kSettledAfterGet;
        sub_820C0468(ctx, base);  // Vehicle::Get
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + vehicles::record::kCollisionObject));
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + kContactWord));
        if (U32(ctx.r11) != 0) {
            ctx.r30 = 0;
        } else {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + vehicles::record::kReplaceAfterPlayback));
            if ((U32(ctx.r11) & kMovingBits) != 0) ctx.r30 = 0;  // clrlwi. r11,r11,29
        }
        ctx.lr = kSettledAgain;
        sub_821705F8(ctx, base);  // Race::RacerCount
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29));
    if (U32(ctx.r30) == 0) {
        ctx.r11 = 0;
    } else if (U32(ctx.r11) < kSettledTicks) {
        ctx.r11 = U32(ctx.r11 + 1);
    }
    PPC_STORE_U32(U32(ctx.r29), ctx.r11);
    ctx.r3 = U32(ctx.r11) == kSettledTicks ? 1 : 0;
    guest_frames::Close(ctx, base, kSettledFrame, kSettledSaved);
}

// sub_821674A0 RaceRules::UpdateCountdown(r3 module, r4 queue): message 19,
// +9616 = +9620 = 0 and the AI drivers cleared when the player leaves the
// rivals; else 120 ticks counted at +9616, then message 28, +9616 = +9620 =
// 0, race flags cleared of 0x1000 and 0x2000 and the AI drivers reset.
PPC_FUNC_IMPL(__imp__sub_821674A0) {
    guest_frames::Open(ctx, base, kCountdownFrame, kCountdownSaved);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    ctx.lr = kCountdownAfterAmong;
    sub_82165AB0(ctx, base);  // RaceRules::PlayerAmongRivals
    if (U32(ctx.r3) == 0) {
        Post(base, ctx.r30, kResetMessage);
        ctx.r11 = 0;
        PPC_STORE_U32(U32(ctx.r31 + rm::kStateTicks), ctx.r11);
        PPC_STORE_U32(U32(ctx.r31 + rm::kWord9620), ctx.r11);
        ctx.lr = kCountdownAfterClear;
        sub_8213A140(ctx, base);  // AiDrivers::ClearAll
        guest_frames::Close(ctx, base, kCountdownFrame, kCountdownSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rm::kStateTicks));
    if (U32(ctx.r11) < kCountdownTicks) {
        ctx.r11 = U32(ctx.r11 + 1);
        PPC_STORE_U32(U32(ctx.r31 + rm::kStateTicks), ctx.r11);
        guest_frames::Close(ctx, base, kCountdownFrame, kCountdownSaved);
        return;
    }
    Post(base, ctx.r30, kRaceMessage);
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31 + rm::kStateTicks), ctx.r11);
    PPC_STORE_U32(U32(ctx.r31 + rm::kWord9620), ctx.r11);
    LoadRaceData(ctx, base);
    ctx.r10 = ctx.r11 + (static_cast<uint64_t>(High(rd::kRaceFlags)) << 16);  // addis r10,r11,hi
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10 + Low(rd::kRaceFlags)));
    ctx.r9 = U32(ctx.r9) & ~kCountdownFlagsCleared;
    PPC_STORE_U32(U32(ctx.r10 + Low(rd::kRaceFlags)), ctx.r9);
    ctx.lr = kCountdownAfterReset;
    sub_82139750(ctx, base);  // AiDrivers::ResetAll
    guest_frames::Close(ctx, base, kCountdownFrame, kCountdownSaved);
}
