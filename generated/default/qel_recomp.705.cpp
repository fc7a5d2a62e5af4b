// Translated functions: the race rules' start countdown and the tests the
// line-up and the countdown share.
//   sub_82165AB0 RaceRules::PlayerAmongRivals  every rival in the player's section or linked to it
//   sub_82165C78 RaceRules::RivalsWithinReach  every rival's route point within the reach distance
//   sub_82164A90 RaceRules::RacersSettled      counts the ticks on which no racer moves, up to 30
//   sub_821674A0 RaceRules::UpdateCountdown    state 22's tick: 120 ticks, then message 28
//
// A rival is an active racer whose car entry (its key) is in the current
// stage and whose car entry has not the first-player flag. The player is the
// first car entry with that flag, its racer entry found by Race::FindRacerEntry.
// Return addresses of the calls are assumed inside each function's range.
#include "qel_pch.h"

#include "ppc_float_ops.h"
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
constexpr int32_t kCurrentStage = -1;
constexpr uint32_t kSettledTicks = 30;
constexpr uint32_t kSectionLinks = 10;
constexpr uint32_t kCountdownTicks = 120;
constexpr uint32_t kResetMessage = 19;
constexpr uint32_t kRaceMessage = 28;
constexpr uint32_t kCountdownFlagsCleared = 0x1000 | 0x2000;
constexpr uint32_t kMovingBits = 0x7;   // of the vehicle's word +6152
constexpr uint32_t kContactWord = 240;  // of the collision object


// Return addresses (assumed).
constexpr uint32_t kAmongAfterFind = 0x82165B20u, kAmongAfterGet = 0x82165B30u, kAmongAfterIdentity = 0x82165B38u;
constexpr uint32_t kAmongAfterCount = 0x82165B48u, kAmongAfterHas = 0x82165B78u, kAmongAgain = 0x82165C40u;
constexpr uint32_t kReachAfterFind = 0x82165CE0u, kReachAfterCount = 0x82165CF0u, kReachAfterHas = 0x82165D20u;
constexpr uint32_t kReachAgain = 0x82165DE0u;
constexpr uint32_t kCountdownAfterAmong = 0x821674C0u, kCountdownAfterClear = 0x821674F0u;
constexpr uint32_t kCountdownAfterReset = 0x82167560u;
constexpr uint32_t kSettledAfterCount = 0x82164AB0u, kSettledAfterGet = 0x82164AC8u, kSettledAgain = 0x82164AF8u;

void Call(PPCContext& ctx, uint8_t* base, PPCFunc* f, uint32_t return_address) {
    ctx.lr = return_address;
    f(ctx, base);
}

uint32_t RaceData(uint8_t* base) { return PPC_LOAD_U32(rd::kPointer); }
uint32_t RaceObject(uint8_t* base) { return PPC_LOAD_U32(ro::kPointer); }

uint32_t CarFlags(uint8_t* base, uint32_t car_entry) {
    return PPC_LOAD_U32(U32(RaceData(base) + rd::kRacers + ce::kSize * car_entry + ce::kFlags));
}

// The player's racer entry (0 when no car entry has the first-player flag).
uint32_t PlayerEntry(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    const uint32_t count = PPC_LOAD_U32(U32(RaceData(base) + rd::kRacerCount));
    for (uint32_t i = 0; static_cast<int32_t>(i) < static_cast<int32_t>(count); ++i) {
        if ((CarFlags(base, i) & rd::racer_flags::kFirstPlayer) == 0) continue;
        ctx.r3 = i;
        Call(ctx, base, sub_821705A8, return_address);  // Race::FindRacerEntry
        return U32(ctx.r3);
    }
    return 0;
}

// Calls `test` with each rival's racer entry until it returns false; false
// then, true when every rival passed.
template <typename Test>
bool EachRival(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t has, uint32_t again, Test test) {
    Call(ctx, base, sub_821705F8, first);  // Race::RacerCount
    for (uint32_t slot = 0; static_cast<int32_t>(slot) < S32(ctx.r3);) {
        const uint32_t entry = PPC_LOAD_U32(U32(RaceObject(base) + ro::kActive + 4 * slot));
        const uint32_t key = PPC_LOAD_U32(U32(entry + re::kCarEntry));
        ctx.r3 = U32(RaceData(base) + rd::kStages);
        ctx.r4 = key;
        ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(kCurrentStage));
        Call(ctx, base, sub_820FFCF8, has);  // Stages::HasRacer(-1)
        if (U32(ctx.r3) != 0 && (CarFlags(base, key) & rd::racer_flags::kFirstPlayer) == 0) {
            if (!test(entry)) return false;
        }
        Call(ctx, base, sub_821705F8, again);  // Race::RacerCount
        slot = U32(slot + 1);
    }
    return true;
}

uint32_t SectionRecord(uint8_t* base, int32_t section) {
    const uint32_t route = PPC_LOAD_U32(sections::kRouteWord);
    const uint32_t table = PPC_LOAD_U32(U32(route + sections::kSectionTable));
    return PPC_LOAD_U32(U32(table + 4u * static_cast<uint32_t>(section)));
}

// The route point of a racer entry's section and slice.
uint32_t RoutePoint(uint8_t* base, uint32_t entry) {
    const int32_t section = static_cast<int16_t>(PPC_LOAD_U16(U32(entry + re::kSection)));
    const int32_t slice = static_cast<int16_t>(PPC_LOAD_U16(U32(entry + re::kSlice)));
    return U32(SectionRecord(base, section) + sections::kSlices + sections::kSliceSize * static_cast<uint32_t>(slice));
}


void Post(uint8_t* base, uint32_t queue, uint32_t id) { game_core::PostMessage(base, queue, id, 0, 0); }

}  // namespace

// sub_82165AB0 RaceRules::PlayerAmongRivals(): r3 = 1 when every rival's
// section is the player's vehicle's section or links to it, else 0.
PPC_FUNC_IMPL(__imp__sub_82165AB0) {
    const uint32_t player = PlayerEntry(ctx, base, kAmongAfterFind);
    ctx.r3 = PPC_LOAD_U32(U32(player + re::kVehicle));
    Call(ctx, base, sub_820C0468, kAmongAfterGet);       // Vehicle::Get
    Call(ctx, base, sub_820C0168, kAmongAfterIdentity);  // Vehicle::Identity
    const int16_t own = static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r3 + 4)));
    const bool all = EachRival(ctx, base, kAmongAfterCount, kAmongAfterHas, kAmongAgain, [&](uint32_t entry) {
        const int16_t section = static_cast<int16_t>(PPC_LOAD_U16(U32(entry + re::kSection)));
        if (section == own) return true;
        const uint32_t record = SectionRecord(base, section);
        for (uint32_t j = 0; j < kSectionLinks; ++j) {
            if (static_cast<int16_t>(PPC_LOAD_U16(U32(record + sections::Link(j)))) == own) return true;
        }
        return false;
    });
    ctx.r3 = all ? 1 : 0;
}
PPC_FORWARD(sub_82165AB0)

// sub_82165C78 RaceRules::RivalsWithinReach(): r3 = 1 when no rival's route
// point lies farther from the player's than the reach distance.
PPC_FUNC_IMPL(__imp__sub_82165C78) {
    const uint32_t player = RoutePoint(base, PlayerEntry(ctx, base, kReachAfterFind));
    const bool all = EachRival(ctx, base, kReachAfterCount, kReachAfterHas, kReachAgain, [&](uint32_t entry) {
        const uint32_t point = RoutePoint(base, entry);
        const double dx = Fsubs(Lfs(base, point), Lfs(base, player));
        const double dy = Fsubs(Lfs(base, point + 4), Lfs(base, player + 4));
        const double dz = Fsubs(Lfs(base, point + 8), Lfs(base, player + 8));
        const double d = Fsqrts(Fmadds(dz, dz, Fmadds(dy, dy, Fmuls(dx, dx))));
        return !(d > Lfs(base, kReachDistance));
    });
    ctx.r3 = all ? 1 : 0;
}
PPC_FORWARD(sub_82165C78)

// sub_82164A90 RaceRules::RacersSettled(r3 counter): the counter + 1 (at most
// 30) when no racer moves, else 0; r3 = 1 when it reads 30.
PPC_FUNC_IMPL(__imp__sub_82164A90) {
    const uint32_t counter = U32(ctx.r3);
    bool settled = true;
    Call(ctx, base, sub_821705F8, kSettledAfterCount);  // Race::RacerCount
    for (uint32_t slot = 0; static_cast<int32_t>(slot) < S32(ctx.r3);) {
        const uint32_t entry = PPC_LOAD_U32(U32(RaceObject(base) + ro::kActive + 4 * slot));
        ctx.r3 = PPC_LOAD_U32(U32(entry + re::kVehicle));
        Call(ctx, base, sub_820C0468, kSettledAfterGet);  // Vehicle::Get
        const uint32_t vehicle = U32(ctx.r3);
        const uint32_t collision = PPC_LOAD_U32(U32(vehicle + vehicles::record::kCollisionObject));
        if (PPC_LOAD_U32(U32(collision + kContactWord)) != 0 ||
            (PPC_LOAD_U32(U32(vehicle + vehicles::record::kReplaceAfterPlayback)) & kMovingBits) != 0) {
            settled = false;
        }
        Call(ctx, base, sub_821705F8, kSettledAgain);  // Race::RacerCount
        slot = U32(slot + 1);
    }
    uint32_t n = PPC_LOAD_U32(counter);
    n = settled ? (n < kSettledTicks ? U32(n + 1) : n) : 0;
    PPC_STORE_U32(counter, n);
    ctx.r3 = n == kSettledTicks ? 1 : 0;
}
PPC_FORWARD(sub_82164A90)

// sub_821674A0 RaceRules::UpdateCountdown(r3 module, r4 queue): message 19
// when the player leaves the rivals; 120 ticks, then message 28.
PPC_FUNC_IMPL(__imp__sub_821674A0) {
    const uint32_t module = U32(ctx.r3);
    const uint32_t queue = U32(ctx.r4);
    Call(ctx, base, sub_82165AB0, kCountdownAfterAmong);  // RaceRules::PlayerAmongRivals
    if (U32(ctx.r3) == 0) {
        Post(base, queue, kResetMessage);
        PPC_STORE_U32(module + rm::kStateTicks, 0);
        PPC_STORE_U32(module + rm::kWord9620, 0);
        Call(ctx, base, sub_8213A140, kCountdownAfterClear);  // AiDrivers::ClearAll
        return;
    }
    const uint32_t ticks = PPC_LOAD_U32(module + rm::kStateTicks);
    if (ticks < kCountdownTicks) {
        PPC_STORE_U32(module + rm::kStateTicks, U32(ticks + 1));
        return;
    }
    Post(base, queue, kRaceMessage);
    PPC_STORE_U32(module + rm::kStateTicks, 0);
    PPC_STORE_U32(module + rm::kWord9620, 0);
    const uint32_t flags = U32(RaceData(base) + rd::kRaceFlags);
    PPC_STORE_U32(flags, PPC_LOAD_U32(flags) & ~kCountdownFlagsCleared);
    Call(ctx, base, sub_82139750, kCountdownAfterReset);  // AiDrivers::ResetAll
}
PPC_FORWARD(sub_821674A0)
