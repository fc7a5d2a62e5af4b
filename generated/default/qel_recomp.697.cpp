// Translated functions: the race clock, the checkpoints, the goal and race
// times of the race rules. sub_821622A8 Pair::NotAfter, sub_82162230
// RaceTime::Subtract, sub_82162E08 RaceRules::CountRacerTime, sub_82163140
// RaceRules::CrossingTime, sub_82164090 RaceRules::CheckSplit and
// sub_82164E18 RaceRules::CheckGoal.
//
// A racer's route position is the Pair at +4 of its vehicle's 96-byte
// identity record (Vehicle::Get of the race entry's vehicle index, then
// Vehicle::Identity), copied into the frame so that the carry does not move
// the vehicle's own position.
//
// Times of passing are corrected back to the moment of crossing by how far
// the car is past its slice (the vehicle's float +6228) over how far it moves
// per tick; that step runs on the scalar unit in single precision and clears
// the flush bits on entry.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_lap_record.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/vehicle.h"

using namespace ppc_ops;

// RaceTime::FromMs, RaceTime::FromTicks, Vehicle::Get, Vehicle::Identity,
// Vehicle::GetDistancePerFrame, RaceSetups::Lookup, Pairs::At and the route
// walkers (qel_recomp.696.cpp).
PPC_FUNC(sub_82101700);
PPC_FUNC(sub_82101760);
PPC_FUNC(sub_820C0468);
PPC_FUNC(sub_820C0168);
PPC_FUNC(sub_820C0150);
PPC_FUNC(sub_820FFF50);
PPC_FUNC(sub_820FFF10);
PPC_FUNC(sub_82162F78);
PPC_FUNC(sub_82163930);
PPC_FUNC(sub_821622A8);
PPC_FUNC(sub_82162230);
PPC_FUNC(sub_82163140);

namespace {

namespace rp = race_progress;
namespace rsl = racer_slot;
namespace rpr = racer_progress;
namespace lap = lap_record;

// The vehicle's distance past its slice (f32), read only by the crossing time.
constexpr uint32_t kVehiclePastSlice = 6228;
constexpr uint32_t kIdentityPosition = 4;  // the route Pair in the identity record
constexpr uint32_t kFirstLocalPlayer = 0x1;  // car flags: the first local player's car
static_assert(vehicles::record::kCarFlags == 6148);

// The title's floats: lis r11,-32256 with 2608 (0x82000A30, one), 2612
// (0x82000A34, zero) and 7132 (0x82001BDC); lis r10,-32158 with -27740
// (0x826193A4).
constexpr int32_t kTimeScaleLow = 7132;
static_assert(0x82000000u + kTimeScaleLow == 0x82001BDCu);
constexpr uint64_t kTickLengthHigh = 0xFFFFFFFF82620000ull;
constexpr int32_t kTickLengthLow = -27740;
static_assert(0x82620000u + kTickLengthLow == 0x826193A4u);

// RaceTime fields.
constexpr uint32_t kSignBit = 0x80000000u;

// The milliseconds of a packed RaceTime word.
uint32_t Milliseconds(uint32_t time) {
    const uint32_t minutes = (time >> 16) & 0x7FFFu;
    const uint32_t seconds = (time >> 10) & 0x3Fu;
    const uint32_t ms = time & 0x3FFu;
    const uint32_t magnitude = (minutes * 60u + seconds) * 1000u + ms;
    return (time & kSignBit) ? 0u - magnitude : magnitude;
}

// The racer's slot and progress record: r30 = R, r29 = i.
uint32_t SlotOf(const PPCContext& ctx) { return U32(ctx.r30) + rp::Slot(U32(ctx.r29)); }
uint32_t ProgressOf(const PPCContext& ctx) { return U32(ctx.r30) + rp::Racer(U32(ctx.r29)); }

// lwz r11,8(slot); lwz r3,20(r11); bl Vehicle::Get: r3 the racer's vehicle.
void RacerVehicle(PPCContext& __restrict ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = PPC_LOAD_U32(SlotOf(ctx) + rsl::kRaceEntry);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + racer_entry::kVehicle);
    ctx.lr = return_address;
    sub_820C0468(ctx, base);  // Vehicle::Get
}

// The vehicle in r3 kept in r28; its route position copied to r1 + at.
void CopyPosition(PPCContext& __restrict ctx, uint8_t* base, uint32_t at, uint32_t return_address) {
    ctx.r28 = ctx.r3;
    ctx.lr = return_address;
    sub_820C0168(ctx, base);  // Vehicle::Identity
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + kIdentityPosition);
    PPC_STORE_U32(U32(ctx.r1) + at, U32(ctx.r11));
}

// The outcome {code, parameter} to the result buffer in r31.
void Outcome(PPCContext& __restrict ctx, uint8_t* base, uint32_t code, uint32_t parameter) {
    PPC_STORE_U32(U32(ctx.r31) + 0, code);
    PPC_STORE_U32(U32(ctx.r31) + 4, parameter);
}

// SectionsLinked(the section at r3, pos.section) then, when linked,
// CarryPosition(that section, &pos); r3 the link test's result.
bool LinkedAndCarried(PPCContext& __restrict ctx, uint8_t* base, uint32_t target, uint32_t position,
                      uint32_t linked_return, uint32_t carry_return) {
    ctx.r3 = SignHalf(PPC_LOAD_U16(target));
    ctx.r4 = SignHalf(PPC_LOAD_U16(position));
    ctx.lr = linked_return;
    sub_82162F78(ctx, base);  // RaceRules::SectionsLinked
    if (U32(ctx.r3) == 0) return false;
    ctx.r3 = SignHalf(PPC_LOAD_U16(target));
    ctx.r4 = position;
    ctx.lr = carry_return;
    sub_82163930(ctx, base);  // RaceRules::CarryPosition
    return true;
}

// Pair::NotAfter(target, position) as a bool.
bool NotAfter(PPCContext& __restrict ctx, uint8_t* base, uint32_t target, uint32_t position, uint32_t return_address) {
    ctx.r3 = target;
    ctx.r4 = position;
    ctx.lr = return_address;
    sub_821622A8(ctx, base);  // Pair::NotAfter
    return U32(ctx.r3) != 0;
}

// RaceRules::CrossingTime(R, i, r1 + at).
void CorrectAt(PPCContext& __restrict ctx, uint8_t* base, uint32_t at, uint32_t return_address) {
    ctx.r3 = ctx.r30;
    ctx.r4 = ctx.r29;
    ctx.r5 = U32(ctx.r1) + at;
    ctx.lr = return_address;
    sub_82163140(ctx, base);  // RaceRules::CrossingTime
}

// CountRacerTime's frame: LR, r31 and r30 saved.
constexpr uint32_t kCountFrame = 112;
constexpr unsigned kCountSaved = 2;
constexpr uint32_t kCountTicksReturn = 0x82162E4Cu;

// CrossingTime's frame: LR, r31 to r28 saved; the milliseconds call after.
constexpr uint32_t kCrossFrame = 128;
constexpr unsigned kCrossSaved = 4;
constexpr uint32_t kCrossGetReturn = 0x8216317Cu;
constexpr uint32_t kCrossDistanceReturn = 0x82163188u;
constexpr uint32_t kCrossFromMsReturn = 0x82163290u;

// CheckSplit's frame: LR, r31 to r26 saved; the set-up entry at +80, the
// target at +264, the position at +268, the time at +272.
constexpr uint32_t kSplitFrame = 352;
constexpr unsigned kSplitSaved = 6;
constexpr uint32_t kSplitEntry = 80;
constexpr uint32_t kSplitTarget = 264;
constexpr uint32_t kSplitPosition = 268;
constexpr uint32_t kSplitTime = 272;
static_assert(kSplitEntry + 184 <= kSplitTarget && kSplitTime + 4 + 8 * kSplitSaved + 8 <= kSplitFrame);
constexpr uint32_t kSplitGetReturn = 0x821640D4u;
constexpr uint32_t kSplitIdentityReturn = 0x821640DCu;
constexpr uint32_t kSplitLookupReturn = 0x82164120u;
constexpr uint32_t kSplitAtReturn = 0x82164134u;
constexpr uint32_t kSplitLinkedReturn = 0x82164150u;
constexpr uint32_t kSplitCarryReturn = 0x82164160u;
constexpr uint32_t kSplitNotAfterReturn = 0x82164170u;
constexpr uint32_t kSplitSubtractReturn = 0x821641B4u;
constexpr uint32_t kSplitCrossingReturn = 0x821641D8u;

// CheckGoal's frame: LR, r31 to r28 saved; the position at +80, the time at
// +84.
constexpr uint32_t kGoalFrame = 144;
constexpr unsigned kGoalSaved = 4;
constexpr uint32_t kGoalPosition = 80;
constexpr uint32_t kGoalTime = 84;
constexpr uint32_t kGoalGetReturn = 0x82164E50u;
constexpr uint32_t kGoalIdentityReturn = 0x82164E58u;
constexpr uint32_t kGoalLinkedReturn = 0x82164E74u;
constexpr uint32_t kGoalCarryReturn = 0x82164E84u;
constexpr uint32_t kGoalNotAfterReturn = 0x82164E94u;
constexpr uint32_t kGoalCrossingReturn = 0x82164EC4u;

}  // namespace

// sub_821622A8 Pair::NotAfter(r3 first, r4 second) -> r3: 1 when the first
// pair is not after the second (first halves compared signed, then second
// halves), equal pairs included.
PPC_FUNC_IMPL(__imp__sub_821622A8) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r3) + 0));
    ctx.r10 = SignHalf(PPC_LOAD_U16(U32(ctx.r4) + 0));
    if (S32(ctx.r11) != S32(ctx.r10)) {
        ctx.r3 = S32(ctx.r11) < S32(ctx.r10) ? 1 : 0;
        return;
    }
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r3) + 2));
    ctx.r10 = SignHalf(PPC_LOAD_U16(U32(ctx.r4) + 2));
    ctx.r3 = S32(ctx.r11) <= S32(ctx.r10) ? 1 : 0;
}

// sub_82162230 RaceTime::Subtract(r3 a, r4 b) -> r3: RaceTime::FromMs of
// ms(a) - ms(b), wrapping in 32 bits. A tail call: LR stays the caller's.
PPC_FUNC_IMPL(__imp__sub_82162230) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3));
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r4));
    ctx.r3 = SignWord(Milliseconds(U32(ctx.r11)) - Milliseconds(U32(ctx.r10)));
    sub_82101700(ctx, base);  // RaceTime::FromMs
}

// sub_82162E08 RaceRules::CountRacerTime(r3 result, r4 R, r5 i): one more
// tick counted and the race time packed from the count. Result {0, 0}.
PPC_FUNC_IMPL(__imp__sub_82162E08) {
    guest_frames::Open(ctx, base, kCountFrame, kCountSaved);
    ctx.r31 = ctx.r3;
    ctx.r11 = Mulli(ctx.r5, rpr::kSize);
    ctx.r30 = U32(ctx.r11 + ctx.r4 + rp::kRacers);  // P
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rpr::kTicks);
    ctx.r3 = U32(ctx.r11 + 1);
    PPC_STORE_U32(U32(ctx.r30) + rpr::kTicks, U32(ctx.r3));
    ctx.lr = kCountTicksReturn;
    sub_82101760(ctx, base);  // RaceTime::FromTicks
    PPC_STORE_U32(U32(ctx.r30) + rpr::kRaceTime, U32(ctx.r3));
    Outcome(ctx, base, 0, 0);
    guest_frames::Close(ctx, base, kCountFrame, kCountSaved);
}

// sub_82163140 RaceRules::CrossingTime(r3 R, r4 i, r5 time): the time at r5
// moved back by the part of a tick since the car crossed: c = (int)(K(1BDC)
// * ((K(A30) - past / d) * K(193A4))) milliseconds, d the distance per tick.
// A car standing still (d == K(A34)) keeps its time.
PPC_FUNC_IMPL(__imp__sub_82163140) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kCrossFrame, kCrossSaved);
    ctx.r31 = ctx.r5;
    ctx.r30 = ctx.r3;
    ctx.r29 = ctx.r4;
    RacerVehicle(ctx, base, kCrossGetReturn);
    ctx.r28 = ctx.r3;
    ctx.lr = kCrossDistanceReturn;
    sub_820C0150(ctx, base);  // Vehicle::GetDistancePerFrame: f1
    ctx.f0 = Lfs(base, U32(kConstantsHigh + kZero));
    if (ctx.f1 == ctx.f0) {  // fcmpu; beq
        guest_frames::Close(ctx, base, kCrossFrame, kCrossSaved);
        return;
    }
    ctx.f13 = Lfs(base, U32(ctx.r28) + kVehiclePastSlice);
    ctx.f13 = Fdivs(ctx.f13, ctx.f1);                      // f
    ctx.f12 = Lfs(base, U32(kConstantsHigh + kOne));
    ctx.f11 = Lfs(base, U32(kTickLengthHigh + kTickLengthLow));
    ctx.f13 = Fsubs(ctx.f12, ctx.f13);
    ctx.f13 = Fmuls(ctx.f13, ctx.f11);                     // x
    ctx.f12 = Lfs(base, U32(kConstantsHigh + kTimeScaleLow));
    ctx.f13 = Fmuls(ctx.f12, ctx.f13);                     // y
    ctx.f0 = Fctiwz(ctx.f13);                              // c, saturating
    Stfiwx(base, U32(ctx.r1) + 80, ctx.f0);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r1) + 80);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31));
    ctx.r3 = SignWord(Milliseconds(U32(ctx.r11)) - U32(ctx.r10));
    ctx.lr = kCrossFromMsReturn;
    sub_82101700(ctx, base);  // RaceTime::FromMs
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r3));
    guest_frames::Close(ctx, base, kCrossFrame, kCrossSaved);
}

// sub_82164090 RaceRules::CheckSplit(r3 result, r4 R, r5 i): when the racer
// is at or past its next checkpoint (position n + 1 of the set-up entry's
// list, n the splits its lap record holds) and has covered the checkpoint's
// distance, the race time less the lap's earlier splits, corrected to the
// crossing, becomes split n. Result {0, 0}.
PPC_FUNC_IMPL(__imp__sub_82164090) {
    guest_frames::Open(ctx, base, kSplitFrame, kSplitSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    RacerVehicle(ctx, base, kSplitGetReturn);
    CopyPosition(ctx, base, kSplitPosition, kSplitIdentityReturn);
    ctx.r27 = ProgressOf(ctx);                                           // P
    ctx.r26 = race_lap_record::Address(base, U32(ctx.r30), U32(ctx.r27));  // L (qel-fix in race_lap_record.h)
    ctx.r3 = U32(ctx.r1) + kSplitEntry;
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + rp::kSetupKey);
    ctx.lr = kSplitLookupReturn;
    sub_820FFF50(ctx, base);  // RaceSetups::Lookup
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r26) + lap::kSplitCount);  // n
    ctx.r3 = U32(ctx.r1) + kSplitTarget;
    ctx.r4 = U32(ctx.r1) + kSplitEntry;
    ctx.r5 = U32(ctx.r28 + 1);
    ctx.lr = kSplitAtReturn;
    sub_820FFF10(ctx, base);  // Pairs::At
    const uint32_t target = U32(ctx.r1) + kSplitTarget;
    const uint32_t position = U32(ctx.r1) + kSplitPosition;
    if (S32(SignHalf(PPC_LOAD_U16(target))) != -1 &&
        LinkedAndCarried(ctx, base, target, position, kSplitLinkedReturn, kSplitCarryReturn) &&
        NotAfter(ctx, base, target, position, kSplitNotAfterReturn)) {
        ctx.r11 = Rlwinm(ctx.r28 + 1, 2, 0, 29);
        ctx.f0 = Lfs(base, U32(ctx.r11 + ctx.r30) + rp::kCheckpointDistances);
        ctx.f13 = Lfs(base, U32(ctx.r27) + rpr::kDistanceCovered);
        if (!(ctx.f0 > ctx.f13)) {  // fcmpu; bgt: a NaN counts as covered
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + rpr::kRaceTime);
            PPC_STORE_U32(U32(ctx.r1) + kSplitTime, U32(ctx.r11));
            for (uint32_t j = 0; S32(j) < S32(ctx.r28); ++j) {
                ctx.r3 = U32(ctx.r1) + kSplitTime;
                ctx.r4 = U32(ctx.r26) + lap::kSplits + 4 * j;
                ctx.lr = kSplitSubtractReturn;
                sub_82162230(ctx, base);  // RaceTime::Subtract
                PPC_STORE_U32(U32(ctx.r1) + kSplitTime, U32(ctx.r3));
            }
            CorrectAt(ctx, base, kSplitTime, kSplitCrossingReturn);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kSplitTime);
            ctx.r10 = Rlwinm(ctx.r28, 2, 0, 29);
            PPC_STORE_U32(U32(ctx.r10 + ctx.r26) + lap::kSplits, U32(ctx.r11));
            PPC_STORE_U32(U32(ctx.r26) + lap::kSplitCount, U32(ctx.r28 + 1));
        }
    }
    Outcome(ctx, base, 0, 0);
    guest_frames::Close(ctx, base, kSplitFrame, kSplitSaved);
}

// sub_82164E18 RaceRules::CheckGoal(r3 result, r4 R, r5 i): when the racer
// is at or past the goal position and has covered the race distance, its
// race time is corrected to the crossing. Result {1, 1} for the first local
// player's car, {1, 2} for any other, {0, 0} while the racer has not
// finished.
PPC_FUNC_IMPL(__imp__sub_82164E18) {
    guest_frames::Open(ctx, base, kGoalFrame, kGoalSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    RacerVehicle(ctx, base, kGoalGetReturn);
    CopyPosition(ctx, base, kGoalPosition, kGoalIdentityReturn);
    const uint32_t goal = U32(ctx.r30) + rp::kGoalPosition;
    const uint32_t position = U32(ctx.r1) + kGoalPosition;
    bool finished = LinkedAndCarried(ctx, base, goal, position, kGoalLinkedReturn, kGoalCarryReturn) &&
                    NotAfter(ctx, base, goal, position, kGoalNotAfterReturn);
    if (finished) {
        ctx.f0 = Lfs(base, U32(ctx.r30) + rp::kRaceDistance);
        ctx.f13 = Lfs(base, ProgressOf(ctx) + rpr::kDistanceCovered);
        finished = !(ctx.f0 > ctx.f13);  // fcmpu; bgt: a NaN counts as covered
    }
    if (!finished) {
        Outcome(ctx, base, 0, 0);
        guest_frames::Close(ctx, base, kGoalFrame, kGoalSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ProgressOf(ctx) + rpr::kRaceTime);
    PPC_STORE_U32(U32(ctx.r1) + kGoalTime, U32(ctx.r11));
    CorrectAt(ctx, base, kGoalTime, kGoalCrossingReturn);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kGoalTime);
    PPC_STORE_U32(ProgressOf(ctx) + rpr::kRaceTime, U32(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + vehicles::record::kCarFlags);
    Outcome(ctx, base, 1, (U32(ctx.r11) & kFirstLocalPlayer) ? 1u : 2u);
    guest_frames::Close(ctx, base, kGoalFrame, kGoalSaved);
}
