// Translated functions: the race rules' energy, contact and hit checks.
//   sub_82164228 RaceRules::CheckContacts     a racer's energy loss from its first contact
//   sub_82164F08 RaceRules::CountHits         a racer's wall and car hits of the lap
//   sub_821650A0 RaceRules::DrainTrailers     energy lost by trailing the opponent; who is out
//   sub_821653E8 RaceRules::CheckRivalEnergy  a marked rival down to half its energy
// Each takes r3 = the 8-byte result {code, parameter} and r4 = the race
// progress record; the per-racer checks r5 = the racer index.
//
// Frames (LR at the caller's r1 - 8, the saved registers below it): the
// conversions of CheckContacts pass through the doubleword at r1 + 80.
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_lap_record.h"
#include "records/data_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/vehicle.h"

using namespace ppc_ops;

namespace {

namespace rp = race_progress;
namespace slot = racer_slot;
namespace racer = racer_progress;
namespace lap = lap_record;

// lis/addi halves of a title address: the high half adjusted for the signed
// low half, as the sign-extended register lis leaves.
constexpr uint64_t High(uint32_t address) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>((address + 0x8000u) & 0xFFFF0000u)));
}
constexpr int32_t Low(uint32_t address) { return static_cast<int16_t>(address & 0xFFFFu); }
static_assert(U32(High(0x82009814u) + Low(0x82009814u)) == 0x82009814u);

// The title's floats the checks read.
constexpr uint32_t kWallBaseScale = 0x82001FB0u;  // times the wall damage factor
constexpr uint32_t kCarBaseScale = 0x82001FD8u;   // times the car damage factor
constexpr uint32_t kLossScale = 0x820029D8u;      // strength x base x it
constexpr uint32_t kHitThreshold = 0x82009814u;   // speed from which a contact marks the racer
constexpr uint32_t kGapLimit = 0x82009808u;       // the largest gap that counts
constexpr uint32_t kGapThreshold = 0x8200257Cu;   // the gap below which nothing is lost
constexpr uint32_t kGapScale = 0x82002C6Cu;
constexpr uint32_t kDrainScale = 0x82008540u;
constexpr uint32_t kDrainOffset = 0x820021E8u;

// Vehicle fields.
constexpr uint32_t kCollisionObject = vehicles::record::kCollisionObject;
constexpr uint32_t kFirstContact = 240;  // in the collision object
constexpr uint32_t kCarFlags = vehicles::record::kCarFlags;
constexpr uint32_t kContactFlags = 6152;  // set each tick by Racers::UpdateCarContacts
constexpr uint32_t kContactSpeed = vehicles::record::kRouteState + vehicles::route_state::kSpeedKmh;
static_assert(kContactFlags == vehicles::record::kReplaceAfterPlayback && kContactSpeed == 6160);
constexpr uint32_t kFirstLocal = 0x1;
constexpr uint32_t kOpponent = 0x2;
constexpr uint32_t kSecondLocal = 0x80;
constexpr uint32_t kLocalPlayers = kFirstLocal | kSecondLocal;
static_assert(kLocalPlayers == vehicles::record::kLocalPlayerBits);
constexpr uint32_t kCourseContact = 0x2;
constexpr uint32_t kCarContact = 0x1;

// Race entry flags.
constexpr uint32_t kPlayerRacer = 0x04;
constexpr uint32_t kOpponentRacer = 0x08;
constexpr uint32_t kOut = 0x4000;

constexpr uint32_t kHitCountingBits = rp::rule_b::kCountHitsA | rp::rule_b::kCountHitsB;
constexpr int32_t kHitCountdown = 15;
constexpr int32_t kHitCountLimit = 999;
constexpr uint32_t kLossLimit = 500;
constexpr int32_t kCarContactEnergy = 3001;  // below it a car contact costs nothing
constexpr int32_t kFullEnergy = static_cast<int32_t>(racer::kFullEnergy);

// Calls and their return addresses.
constexpr uint32_t kContactsAfterVehicle = 0x82164290u;
constexpr uint32_t kContactsAfterObject = 0x821642E0u;
constexpr uint32_t kContactsAfterStrength = 0x821642ECu;
constexpr uint32_t kHitsAfterVehicle = 0x82164F60u;
constexpr uint32_t kDrainAfterVehicleI = 0x82165100u;
constexpr uint32_t kDrainAfterVehicleJ = 0x82165160u;
constexpr uint32_t kDrainAfterVehicleOut = 0x82165318u;
constexpr uint32_t kRivalAfterVehicle = 0x82165450u;
constexpr uint32_t kRivalAfterItem = 0x82165480u;

constexpr uint32_t kDataTablesItem = 0x82117178u;
static_assert(kDataTablesItem == 0x82117178u);

void StoreResult(PPCContext& ctx, uint8_t* base, uint32_t result, uint32_t code, uint32_t parameter) {
    ctx.r11 = code;
    ctx.r10 = parameter;
    PPC_STORE_U32(result + 0, ctx.r11);
    PPC_STORE_U32(result + 4, ctx.r10);
}

// r3 := Vehicle::Get of the vehicle index of racer r-index's race entry.
void VehicleOf(PPCContext& ctx, uint8_t* base, uint64_t progress, uint64_t index, uint32_t return_address) {
    ctx.r11 = Mulli(index, slot::kSize);
    ctx.r11 = U32(ctx.r11 + progress);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rp::kSlots + slot::kRaceEntry);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + racer_entry::kVehicle);
    ctx.lr = return_address;
    sub_820C0468(ctx, base);  // Vehicle::Get
}

// The address of racer r-index's RacerProgress.
uint32_t RacerAt(uint64_t progress, uint64_t index) { return U32(Mulli(index, racer::kSize) + progress + rp::kRacers); }

// energy -= loss, or 0 when that is not above 0.
void Spend(PPCContext& ctx, uint8_t* base, uint32_t racer_address, uint64_t loss) {
    ctx.r11 = PPC_LOAD_U32(racer_address + racer::kEnergy);
    ctx.r11 = U32(ctx.r11 - loss);
    if (S32(ctx.r11) <= 0) ctx.r11 = 0;  // cmpwi r11,0; bgt
    PPC_STORE_U32(racer_address + racer::kEnergy, ctx.r11);
}

// fctidz; stfd r1 + 80; lwz r1 + 84: the low word of the 64-bit truncation.
uint64_t TruncatedLowWord(PPCContext& ctx, uint8_t* base, double value) {
    ctx.f0 = Fctidz(value);
    PPC_STORE_U64(U32(ctx.r1) + 80, std::bit_cast<uint64_t>(ctx.f0));
    return PPC_LOAD_U32(U32(ctx.r1) + 84);
}

}  // namespace

// sub_82164228 RaceRules::CheckContacts(r3 result, r4 progress, r5 racer).
// A car of neither local player that is below a quarter of its start energy
// loses nothing; otherwise the first contact of the vehicle costs twice the
// scaled strength x base (500 at most, compared without sign), the base
// taken from the wall or the car damage factor (the car's only from 3,001
// energy on). Result {0, 0}.
PPC_FUNC_IMPL(__imp__sub_82164228) {
    constexpr uint32_t kFrame = 176;
    // r31 result, r30 progress, r29 racer, r28 its progress record, r27 the
    // vehicle, r26 the contact, r25 the loss, r24 the contact's other object.
    constexpr unsigned kSaved = 8;
    constexpr unsigned kSavedFloats = 1;  // f31 the strength
    static_assert(80 + 8 <= kFrame - 8 - 8 * (kSaved + kSavedFloats));
    guest_frames::Open(ctx, base, kFrame, kSaved, kSavedFloats);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    StoreResult(ctx, base, U32(ctx.r31), 0, 0);
    ctx.r28 = RacerAt(ctx.r30, ctx.r29);
    VehicleOf(ctx, base, ctx.r30, ctx.r29, kContactsAfterVehicle);
    ctx.r27 = ctx.r3;
    const uint32_t vehicle = U32(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(vehicle + kCarFlags);
    if ((U32(ctx.r11) & kLocalPlayers) == 0) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r28) + racer::kStartEnergy);
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r28) + racer::kEnergy);
        ctx.r10 = Divw(Mulli(ctx.r10, 25), 100);
        if (S32(ctx.r10) > S32(ctx.r9)) {  // cmpw cr6,r10,r9; ble
            guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
            return;
        }
    }
    ctx.r11 = PPC_LOAD_U32(vehicle + kCollisionObject);
    ctx.r26 = PPC_LOAD_U32(U32(ctx.r11) + kFirstContact);
    ctx.r25 = 0;  // the loss
    if (U32(ctx.r26) != 0) {
        ctx.r3 = ctx.r26;
        ctx.lr = kContactsAfterObject;
        sub_820B8CC0(ctx, base);  // Contact::Object
        ctx.r24 = ctx.r3;
        ctx.r3 = ctx.r26;
        ctx.lr = kContactsAfterStrength;
        sub_820B8D08(ctx, base);  // Contact::Strength
        ctx.f31 = ctx.f1;
        if (U32(ctx.r24) == 0) {
            ctx.f13 = Lfs(base, U32(ctx.r30) + rp::kWallDamageFactor);
            ctx.r11 = High(kWallBaseScale);
            ctx.f12 = Lfs(base, U32(ctx.r11 + Low(kWallBaseScale)));
            ctx.f0 = Fmuls(ctx.f13, ctx.f12);
            ctx.r11 = TruncatedLowWord(ctx, base, ctx.f0);
        } else {
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r28) + racer::kEnergy);
            ctx.r11 = 0;
            if (S32(ctx.r10) >= kCarContactEnergy) {  // cmpwi cr6,r10,3000; ble
                ctx.f13 = Lfs(base, U32(ctx.r30) + rp::kCarDamageFactor);
                ctx.r11 = High(kCarBaseScale);
                ctx.f12 = Lfs(base, U32(ctx.r11 + Low(kCarBaseScale)));
                ctx.f0 = Fmuls(ctx.f13, ctx.f12);
                ctx.r11 = TruncatedLowWord(ctx, base, ctx.f0);
            }
        }
        // The base back to a single, times the strength, times the scale.
        ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + 80, ctx.r11);
        ctx.f0 = Fmuls(ctx.f31, ctx.f0);
        ctx.r11 = High(kLossScale);
        ctx.f13 = Lfs(base, U32(ctx.r11 + Low(kLossScale)));
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
        ctx.r11 = TruncatedLowWord(ctx, base, ctx.f0);
        ctx.r25 = U32(ctx.r11 << 1);                          // slwi r25,r11,1
        if (U32(ctx.r25) > kLossLimit) ctx.r25 = kLossLimit;  // cmplwi cr6,r25,500; ble
    }
    Spend(ctx, base, U32(ctx.r28), ctx.r25);
    guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
}

namespace {

// One kind of hit: while the vehicle's contact flags have `contact_bit`, a
// speed not below the threshold marks the racer and an idle countdown starts
// at 15; a running countdown steps down, and the step that ends it counts a
// hit of the lap (the counting bits permitting; 999 at most) and copies the
// count into the racer's word.
void CountOneKind(PPCContext& ctx, uint8_t* base, uint32_t contact_bit, uint32_t countdown, uint32_t lap_count,
                  uint32_t racer_copy) {
    const uint32_t vehicle = U32(ctx.r27);
    ctx.r11 = PPC_LOAD_U32(vehicle + kContactFlags);
    if ((U32(ctx.r11) & contact_bit) != 0) {
        ctx.f0 = Lfs(base, vehicle + kContactSpeed);
        if (!(ctx.f0 < ctx.f31)) {  // fcmpu cr6,f0,f31; blt: NaN marks the racer
            ctx.r10 = 1;
            PPC_STORE_U32(U32(ctx.r28) + racer::kHit, ctx.r10);
        }
        ctx.r11 = PPC_LOAD_U32(countdown);
        if (U32(ctx.r11) == 0) {
            ctx.r11 = kHitCountdown;
            PPC_STORE_U32(countdown, ctx.r11);
        }
    }
    ctx.r11 = PPC_LOAD_U32(countdown);
    if (S32(ctx.r11) <= 0) return;  // cmpwi cr6,r11,0; ble
    ctx.r10 = U32(ctx.r11 - 1);
    PPC_STORE_U32(countdown, ctx.r10);
    if (U32(ctx.r11) != 1) return;
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r30) + rp::kRuleFlagsB);
    if ((U32(ctx.r9) & kHitCountingBits) == 0) return;
    ctx.r11 = PPC_LOAD_U32(lap_count);
    if (S32(ctx.r11) < kHitCountLimit) {
        ctx.r11 = U32(ctx.r11 + 1);
        PPC_STORE_U32(lap_count, ctx.r11);
    }
    PPC_STORE_U32(racer_copy, ctx.r11);
}

}  // namespace

// sub_82164F08 RaceRules::CountHits(r3 result, r4 progress, r5 racer): the
// wall hits, then the car hits, of the lap record in use (the racer's lap
// index in lap mode, else 0). Result {0, 0}.
PPC_FUNC_IMPL(__imp__sub_82164F08) {
    constexpr uint32_t kFrame = 128;
    constexpr unsigned kSaved = 6;  // r31 result, r30 progress, r29 racer, r28 record, r27 vehicle, r26 lap record
    constexpr unsigned kSavedFloats = 1;  // f31 the threshold
    guest_frames::Open(ctx, base, kFrame, kSaved, kSavedFloats);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    StoreResult(ctx, base, U32(ctx.r31), 0, 0);
    ctx.r28 = RacerAt(ctx.r30, ctx.r29);
    // The lap record in use, through the shared lap guard (qel-fix there:
    // a lap index outside 0..9 counts into lap record 0, with an error line).
    ctx.r26 = race_lap_record::Address(base, U32(ctx.r30), U32(ctx.r28));
    VehicleOf(ctx, base, ctx.r30, ctx.r29, kHitsAfterVehicle);
    ctx.r27 = ctx.r3;
    ctx.r11 = High(kHitThreshold);
    ctx.f31 = Lfs(base, U32(ctx.r11 + Low(kHitThreshold)));
    const uint32_t lap_address = U32(ctx.r26);
    const uint32_t slot_address = U32(Mulli(ctx.r29, slot::kSize) + ctx.r30 + rp::kSlots);
    CountOneKind(ctx, base, kCourseContact, slot_address + slot::kWallHitDebounce, lap_address + lap::kWallHits,
                 U32(ctx.r28) + racer::kWallHits);
    CountOneKind(ctx, base, kCarContact, slot_address + slot::kCarHitDebounce, lap_address + lap::kCarHits,
                 U32(ctx.r28) + racer::kCarHits);
    guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
}

// sub_821650A0 RaceRules::DrainTrailers(r3 result, r4 progress): every racer
// that trails a racer of its pair with energy left loses energy by the gap;
// then who is out, and the outcome: the player out {1, 2} (both out {1, 3}),
// the opponent out or all but one out {1, 1}, else {0, 0}.
PPC_FUNC_IMPL(__imp__sub_821650A0) {
    constexpr uint32_t kFrame = 192;
    // r31 result, r30 progress, r29 i, r28 j (later the race entry), r27 i's
    // record, r26 i's car flags, r25 the racer count, r24 the player's
    // energy, r23 the opponent's, r22 the racers out.
    constexpr unsigned kSaved = 10;
    static_assert(80 + 8 <= kFrame - 8 - 8 * kSaved);
    guest_frames::Open(ctx, base, kFrame, kSaved);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r25 = PPC_LOAD_U32(U32(ctx.r30) + rp::kRacerCount);
    for (ctx.r29 = 0; S32(ctx.r29) < S32(ctx.r25); ctx.r29 = U32(ctx.r29 + 1)) {
        ctx.r27 = RacerAt(ctx.r30, ctx.r29);
        VehicleOf(ctx, base, ctx.r30, ctx.r29, kDrainAfterVehicleI);
        ctx.r26 = PPC_LOAD_U32(U32(ctx.r3) + kCarFlags);
        for (ctx.r28 = 0; S32(ctx.r28) < S32(ctx.r25); ctx.r28 = U32(ctx.r28 + 1)) {
            if (U32(ctx.r28) == U32(ctx.r29)) continue;
            const uint32_t other = RacerAt(ctx.r30, ctx.r28);
            ctx.r11 = PPC_LOAD_U32(other + racer::kEnergy);
            if (S32(ctx.r11) <= 0) continue;
            ctx.f13 = Lfs(base, other + racer::kDistanceCovered);
            ctx.f12 = Lfs(base, U32(ctx.r27) + racer::kDistanceCovered);
            if (!(ctx.f13 > ctx.f12)) continue;  // fcmpu cr6,f13,f12; ble
            VehicleOf(ctx, base, ctx.r30, ctx.r28, kDrainAfterVehicleJ);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + kCarFlags);
            // i trails j as a player trails the opponent: the first player
            // and the opponent, or the two local players, either way round.
            ctx.r9 = 0;
            if ((U32(ctx.r26) & kFirstLocal) != 0 && (U32(ctx.r11) & kOpponent) != 0) {
                ctx.r9 = 1;
            } else if ((U32(ctx.r26) & kSecondLocal) != 0 && (U32(ctx.r11) & kFirstLocal) != 0) {
                ctx.r9 = 1;
            } else if ((U32(ctx.r26) & kFirstLocal) != 0 && (U32(ctx.r11) & kSecondLocal) != 0) {
                ctx.r9 = 1;
            } else if ((U32(ctx.r26) & kOpponent) != 0 && (U32(ctx.r11) & kFirstLocal) != 0) {
                ctx.r9 = 1;
            }
            if (U32(ctx.r9) == 0) continue;  // cmpwi cr6,r9,0; beq
            ctx.f13 = Lfs(base, other + racer::kDistanceCovered);
            ctx.f12 = Lfs(base, U32(ctx.r27) + racer::kDistanceCovered);
            ctx.f0 = Fsubs(ctx.f13, ctx.f12);
            ctx.r11 = High(kGapLimit);
            ctx.f11 = Lfs(base, U32(ctx.r11 + Low(kGapLimit)));
            if (ctx.f0 > ctx.f11) ctx.f0 = ctx.f11;  // fcmpu cr6,f0,f11; ble
            ctx.r11 = High(kGapThreshold);
            ctx.f10 = Lfs(base, U32(ctx.r11 + Low(kGapThreshold)));
            if (!(ctx.f0 > ctx.f10)) continue;  // fcmpu cr6,f0,f10; ble
            ctx.f0 = Fsubs(ctx.f0, ctx.f10);
            ctx.r11 = High(kGapScale);
            ctx.f9 = Lfs(base, U32(ctx.r11 + Low(kGapScale)));
            ctx.f0 = Fmuls(ctx.f0, ctx.f9);
            ctx.r11 = High(kDrainScale);
            ctx.f8 = Lfs(base, U32(ctx.r11 + Low(kDrainScale)));
            ctx.r11 = High(kDrainOffset);
            ctx.f7 = Lfs(base, U32(ctx.r11 + Low(kDrainOffset)));
            ctx.f0 = Fmadds(ctx.f0, ctx.f8, ctx.f7);
            ctx.f0 = Fctiwz(ctx.f0);
            PPC_STORE_U64(U32(ctx.r1) + 80, std::bit_cast<uint64_t>(ctx.f0));
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + 84);
            ctx.r10 = Mulli(ctx.r29, slot::kSize);
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r30) + rp::kSlots + slot::kLevel);
            // The multiplier by the level: 6, 5, 4, 3 for levels 0 to 3, else 2.
            ctx.r9 = 2;                     // li r9,2
            if (S32(ctx.r10) == 0) {        // cmpwi cr6,r10,0; bne
                ctx.r9 = 6;
            } else if (S32(ctx.r10) == 1) { // cmpwi cr6,r10,1; bne
                ctx.r9 = 5;
            } else if (S32(ctx.r10) == 2) { // cmpwi cr6,r10,2; bne
                ctx.r9 = 4;
            } else if (S32(ctx.r10) == 3) { // cmpwi cr6,r10,3; bne
                ctx.r9 = 3;
            }
            ctx.r11 = Mullw(ctx.r11, ctx.r9);
            ctx.r11 = Divw(ctx.r11, 4);  // srawi r11,r11,2; addze r11,r11
            Spend(ctx, base, U32(ctx.r27), ctx.r11);
        }
    }
    ctx.r24 = kFullEnergy;
    ctx.r23 = kFullEnergy;
    ctx.r22 = 0;
    for (ctx.r29 = 0; S32(ctx.r29) < S32(ctx.r25); ctx.r29 = U32(ctx.r29 + 1)) {
        const uint32_t record = RacerAt(ctx.r30, ctx.r29);
        ctx.r11 = Mulli(ctx.r29, slot::kSize);
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r30) + rp::kSlots + slot::kRaceEntry);
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r28) + racer_entry::kFlags);
        ctx.r9 = PPC_LOAD_U32(record + racer::kEnergy);
        if ((U32(ctx.r10) & kPlayerRacer) != 0) ctx.r24 = ctx.r9;
        if ((U32(ctx.r10) & kOpponentRacer) != 0) ctx.r23 = ctx.r9;
        if (S32(ctx.r9) <= 0) {
            ctx.r22 = U32(ctx.r22 + 1);
            ctx.r10 = U32(ctx.r10) | kOut;
            PPC_STORE_U32(U32(ctx.r28) + racer_entry::kFlags, ctx.r10);
        }
    }
    if (S32(ctx.r24) <= 0) {
        StoreResult(ctx, base, U32(ctx.r31), 1, S32(ctx.r23) <= 0 ? 3 : 2);
    } else if (S32(ctx.r23) <= 0) {
        StoreResult(ctx, base, U32(ctx.r31), 1, 1);
    } else if (S32(ctx.r22) >= S32(U32(ctx.r25 - 1))) {
        StoreResult(ctx, base, U32(ctx.r31), 1, 1);
    } else {
        StoreResult(ctx, base, U32(ctx.r31), 0, 0);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_821653E8 RaceRules::CheckRivalEnergy(r3 result, r4 progress): with the
// race data's set-up origin 1, the first racer marked as the opponent whose
// car entry's data-table item has the half +88 equal to 1 and whose energy is
// at most half of full fills the challenge list with -1, puts its item id
// first and gives {9, 4}; else {0, 0}.
PPC_FUNC_IMPL(__imp__sub_821653E8) {
    constexpr uint32_t kFrame = 128;
    constexpr unsigned kSaved = 5;  // r31 result, r30 progress, r29 racer, r28 the count, r27 the item id
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    StoreResult(ctx, base, U32(ctx.r31), 0, 0);
    ctx.r11 = High(race_data::kPointer);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(race_data::kPointer)));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + race_data::kSetupOrigin);
    if (U32(ctx.r11) == 1) {
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r30) + rp::kRacerCount);
        for (ctx.r29 = 0; S32(ctx.r29) < S32(ctx.r28); ctx.r29 = U32(ctx.r29 + 1)) {
            VehicleOf(ctx, base, ctx.r30, ctx.r29, kRivalAfterVehicle);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + kCarFlags);
            if ((U32(ctx.r11) & kOpponent) == 0) continue;
            const uint32_t record = RacerAt(ctx.r30, ctx.r29);
            ctx.r10 = PPC_LOAD_U32(record + racer::kKey);
            ctx.r11 = High(race_data::kPointer);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(race_data::kPointer)));
            ctx.r10 = Mulli(ctx.r10, race_data::car_entry::kSize);
            ctx.r11 = U32(ctx.r10 + ctx.r11);
            ctx.r27 = PPC_LOAD_U32(U32(ctx.r11) + race_data::kRacers + race_data::car_entry::kRacerId);
            if (U32(ctx.r27) == 0xFFFFFFFFu) continue;
            ctx.r3 = ctx.r27;
            ctx.lr = kRivalAfterItem;
            sub_82117178(ctx, base);  // DataTables::Item
            ctx.r11 = PPC_LOAD_U16(U32(ctx.r3) + 88);
            if (U32(ctx.r11) != 1) continue;
            ctx.r11 = PPC_LOAD_U32(record + racer::kEnergy);
            ctx.r11 = Divw(Mulli(ctx.r11, 100), racer::kFullEnergy);
            if (S32(ctx.r11) > 50) continue;
            ctx.r11 = 0xFFFFFFFFu;
            for (uint32_t w = 0; w < rp::kChallengeListWords; ++w)
                PPC_STORE_U32(U32(ctx.r30) + rp::kChallengeList + 4 * w, ctx.r11);
            PPC_STORE_U32(U32(ctx.r30) + rp::kChallengeList, ctx.r27);
            StoreResult(ctx, base, U32(ctx.r31), 9, 4);
            break;
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
