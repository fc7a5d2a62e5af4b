// Translated functions: the extra racers around the followed car
// (sub_821724F8 ActiveRacers::Place, sub_82171070 ExtraRacers::PickCarCode)
// and the race object's per-section lists (sub_82170CB8 SectionLists::Build).
//
// Place keeps the extra racers (entries 77, 78, 79) that are still within
// the far distance of the followed car or of the second reference car, drops
// the others, and every 90 ticks tries to spawn one: a free extra entry and
// vehicle record, a car from the extra-car table through the 42-step car
// pattern, a point on the route ahead of or behind the followed car that no
// active racer's body is near.
//
// Register use in Place: r31 the race object, r30 entry A, r29 entry B (or
// 0), r28 the extra entry, r27 its number (0..2), r26 A's vehicle, r25 the
// vehicle index, r24 and r23 the track positions of A and B, r22 the extra
// entry's vehicle, r21 the spawn's starting position, r20 the active slot,
// r19 the pattern counter, r18 the code, r17 the car entry index, r16 the
// lane side; f31 the near distance, f30 the far distance, f29 the slice
// length, f28 and f27 the distances from A and B. The frame (400 bytes, r31
// to r16 and f31 to f27 saved below the caller's r1) holds the slice points of A (+80), of B
// (+96) and of the racer or spawn point (+112), the difference vector
// (+128), the normalised output (+144), the spawn position (+160), the item
// and mode words of AiDriver::Setup (+164, +168), the cleared car input
// (+176) and a body position (+200).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/vehicle.h"

using namespace ppc_ops;

// Vehicle::Get, Vehicle::Identity, RigidBody::Position, Vehicle::GetSpeedKmh,
// Vehicle::DestroyCollision, Vehicle::Build, Vehicle::Rebuild,
// Vehicle::PlaceOnRoute, Vehicle::SpeedRecord, Vehicle::Step,
// Vehicle::UpdateRouteHeading, CarInput::Clear, TrackRoute::SlicePoint,
// Vec3::Sub, Vec3::Normalize, Vec3::Direction, Race::RacerCount,
// Race::AdvancePositionForRacer, AiDriver::Setup.
PPC_FUNC(sub_820C0468);
PPC_FUNC(sub_820C0168);
PPC_FUNC(sub_820B67D8);
PPC_FUNC(sub_820C0128);
PPC_FUNC(sub_820C20E0);
PPC_FUNC(sub_820C3150);
PPC_FUNC(sub_820C33B8);
PPC_FUNC(sub_820C3608);
PPC_FUNC(sub_820C0590);
PPC_FUNC(sub_820B6498);
PPC_FUNC(sub_820C23E8);
PPC_FUNC(sub_820C96E8);
PPC_FUNC(sub_820F9768);
PPC_FUNC(sub_82294068);
PPC_FUNC(sub_822941B0);
PPC_FUNC(sub_82294200);
PPC_FUNC(sub_821705F8);
PPC_FUNC(sub_82170F18);
PPC_FUNC(sub_82170FF8);
PPC_FUNC(sub_82171070);

namespace {

namespace ro = race_object;
namespace re = racer_entry;

// The title's float words.
constexpr uint32_t kK0 = 0x82000A34u;  // the height put into distance vectors, the lane threshold
constexpr uint32_t kK2 = 0x82000A30u;  // a spawn step behind is counted from it
constexpr uint32_t kS0 = 0x820027A8u;  // factor on the followed car's speed
constexpr uint32_t kS1 = 0x82009974u;  // speed threshold ahead/behind; the placement's first float
constexpr uint32_t kD0 = 0x82002568u;  // least distance of a spawn point from an active racer
constexpr uint32_t kT0 = 0x826193C8u;  // time step of the settling physics step

// Globals.
constexpr uint32_t kRouteObject = 0x826C5B10u;
constexpr uint32_t kRouteSliceLength = 8;   // f32 in the route record
constexpr uint32_t kRouteSections = 12;     // table of section record addresses
constexpr uint32_t kSectionRoadKind = 3;    // byte of a section record

// Race data words read here.
constexpr uint32_t kPatternBase = race_data::kRandomTenth;  // added to an extra entry's pattern counter
constexpr uint32_t kHoldExtras = 0x4000;    // race flags: no extra racers, drop them all
constexpr uint32_t kNoSpawn = 0x2000;       // race flags: keep, but spawn none
constexpr uint32_t kSpawnAhead = 0x1000;    // race flags: always spawn ahead

// Vehicle words read here.
constexpr uint32_t kSpawnBehindWord = 6168;  // non-zero: spawn behind at the far distance
constexpr uint32_t kLaneSide = 6224;         // f32: below K0 gives lane side 0

constexpr uint32_t kSpawnTimerLimit = 90;
constexpr uint32_t kSpawnedFlags = 0x242;  // extra, has a vehicle, set up
constexpr uint32_t kPatternLength = 42;

// The frame.
constexpr uint32_t kFrame = 400;
constexpr unsigned kSavedGprs = 16;  // r31..r16
constexpr unsigned kSavedFprs = 5;   // f31..f27
constexpr int32_t kPointA = 80, kPointB = 96, kPoint = 112, kDiff = 128, kOut = 144, kSpawnPos = 160,
                  kItemWord = 164, kModeWord = 168, kInput = 176, kBodyPos = 200;

// Return addresses of the calls.
constexpr uint32_t kRetIdentityA = 0x82172540, kRetIdentityB = 0x82172558, kRetHoldGet = 0x821725A4,
                   kRetHoldDestroy = 0x821725AC, kRetSliceA = 0x821725E8, kRetSliceB = 0x82172604,
                   kRetExtraGet = 0x82172628, kRetExtraIdentity = 0x82172660, kRetExtraSlice = 0x82172678,
                   kRetSubA = 0x82172694, kRetNormA = 0x8217269C, kRetSubB = 0x821726B8,
                   kRetNormB = 0x821726C0, kRetDropDestroy = 0x82172708, kRetSpeed = 0x821727F4,
                   kRetAdvance = 0x82172880, kRetSpawnSlice = 0x8217289C, kRetCount = 0x821728B0,
                   kRetRacerGet = 0x821728CC, kRetBodyPos = 0x821728D8, kRetDirection = 0x82172900,
                   kRetPick = 0x82172960, kRetNewGet = 0x821729D8, kRetBuild = 0x821729F8,
                   kRetRebuild = 0x82172A04, kRetPlace = 0x82172A30, kRetClear = 0x82172A3C,
                   kRetSpeedRecord = 0x82172A7C, kRetStep = 0x82172A90, kRetHeading = 0x82172AA8,
                   kRetSetup = 0x82172AC4;

uint64_t Call(PPCContext& ctx, uint8_t* base, void (*f)(PPCContext&, uint8_t*), uint32_t ret) {
    ctx.lr = ret;
    f(ctx, base);
    return ctx.r3;
}

// r11 := the race data record (lis r11,-32148; lwz r11,23340(r11)).
void LoadRaceData(PPCContext& ctx, uint8_t* base) { ctx.r11 = PPC_LOAD_U32(race_data::kPointer); }

// r3 := the address of vehicle r3's record through Vehicle::Get.
void GetVehicle(PPCContext& ctx, uint8_t* base, uint64_t index, uint32_t ret) {
    ctx.r3 = index;
    Call(ctx, base, sub_820C0468, ret);
}

// TrackRoute::SlicePoint(out = r1 + frame, lane side 0, the position's
// section and slice) for the position at `position`.
void SlicePointOf(PPCContext& ctx, uint8_t* base, uint64_t position, int32_t frame, uint32_t ret) {
    ctx.r6 = SignHalf(PPC_LOAD_U16(position + 2));
    ctx.r5 = SignHalf(PPC_LOAD_U16(position + 0));
    ctx.r4 = 0;
    ctx.r3 = ctx.r1 + frame;
    Call(ctx, base, sub_820F9768, ret);
}

// The length of (r1 + a) - (r1 + b) with the y taken from K0: Vec3::Sub into
// the difference, the K0 word into its y, Vec3::Normalize of it; f1.
void FlatDistance(PPCContext& ctx, uint8_t* base, int32_t a, int32_t b, uint32_t ret_sub, uint32_t ret_norm) {
    ctx.r5 = ctx.r1 + b;
    ctx.r4 = ctx.r1 + a;
    ctx.r3 = ctx.r1 + kDiff;
    Call(ctx, base, sub_82294068, ret_sub);
    ctx.r11 = PPC_LOAD_U32(kK0);
    PPC_STORE_U32(ctx.r1 + kDiff + 4, ctx.r11);
    ctx.r4 = ctx.r1 + kDiff;
    ctx.r3 = ctx.r1 + kOut;
    Call(ctx, base, sub_822941B0, ret_norm);
}

// Entry r3 into the active racer table at the active racer count; the count
// and the extra count grow by one.
void ListExtra(PPCContext& ctx, uint8_t* base, uint64_t entry) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + ro::kRacerCount);
    ctx.r10 = U32(ctx.r11 << 2);
    PPC_STORE_U32(U32(ctx.r10 + ctx.r31) + ro::kActive, entry);
    ctx.r11 = U32(ctx.r11 + 1);
    PPC_STORE_U32(ctx.r31 + ro::kRacerCount, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + ro::kActiveExtra);
    ctx.r11 = U32(ctx.r11 + 1);
    PPC_STORE_U32(ctx.r31 + ro::kActiveExtra, ctx.r11);
}

// r10 := the address of vehicle slot word `index` (slwi; add; addi).
uint64_t SlotWordOf(PPCContext& ctx, uint64_t index) {
    ctx.r10 = U32(U32(index) << 2);
    ctx.r10 = U32(ctx.r10 + ctx.r31 + ro::kSlots);
    return ctx.r10;
}

// The converted step: fctiwz of f0, its low word in r11 (stfiwx; lwz).
void TruncateStep(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = Fctiwz(ctx.f0);
    Stfiwx(base, ctx.r1 + kOut, ctx.f0);
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + kOut);
}

// The step behind: K2 - single(distance / L), in f0.
void StepBehind(PPCContext& ctx, uint8_t* base, double distance) {
    ctx.f0 = Fdivs(distance, ctx.f29);
    ctx.f13 = Lfs(base, kK2);
    ctx.f0 = Fsubs(ctx.f13, ctx.f0);
    TruncateStep(ctx, base);
}

// The step ahead: single(distance / L), in f0.
void StepAhead(PPCContext& ctx, uint8_t* base, double distance) {
    ctx.f0 = Fdivs(distance, ctx.f29);
    TruncateStep(ctx, base);
}

}  // namespace

// ExtraRacers::PickCarCode(r3 counter, r4 road kind): the code at position
// counter mod 42 of pattern B (road kinds 7, 8, 13, 14) or A (the others).
// The pattern is laid out in the frame as 42 words from +80.
PPC_FUNC_IMPL(__imp__sub_82171070) {
    static constexpr uint8_t kPatternA[kPatternLength] = {0, 7, 1, 9, 2, 3, 4, 5, 6,  2, 7, 8, 5, 14,
                                                          0, 1, 2, 3, 4, 5, 6, 0, 7,  8, 2, 9, 13, 14,
                                                          0, 1, 2, 3, 4, 0, 5, 6, 7,  8, 10, 13, 7, 1};
    static constexpr uint8_t kPatternB[kPatternLength] = {0, 1,  2, 3, 4, 5, 6,  7,  8,  9,  12, 13, 14, 0,
                                                          2, 3,  10, 4, 5, 1, 6,  7,  15, 8,  10, 13, 14, 1,
                                                          2, 3,  4, 5, 6, 0, 11, 7,  8,  10, 13, 0,  1,  4};
    constexpr uint32_t kCodeFrame = 256;
    constexpr int32_t kCodes = 80;
    const uint32_t caller_r1 = U32(ctx.r1);
    ctx.r1 = caller_r1 - kCodeFrame;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r11 = ctx.r4 & 0xFF;  // clrlwi r11,r4,24
    const bool kind_b = U32(ctx.r11) == 7 || U32(ctx.r11) == 8 || U32(ctx.r11) == 13 || U32(ctx.r11) == 14;
    const uint8_t* pattern = kind_b ? kPatternB : kPatternA;
    for (uint32_t k = 0; k < kPatternLength; ++k) {
        ctx.r10 = pattern[k];
        PPC_STORE_U32(ctx.r1 + kCodes + 4 * k, ctx.r10);
    }
    // divw r10,r3,42; mulli r10,r10,42; subf r10,r10,r3.
    ctx.r9 = kPatternLength;
    ctx.r10 = U32(Divw(ctx.r3, ctx.r9));
    ctx.r10 = U32(U32(ctx.r10) * kPatternLength);
    ctx.r10 = U32(U32(ctx.r3) - U32(ctx.r10));
    // qel-fix: the counter is the race data word +670,432 plus the entry's
    // counter, and a saved race sets that word; a negative counter gives a
    // negative remainder, which read a word before the pattern. The
    // non-negative remainder is used.
    if (S32(ctx.r10) < 0) ctx.r10 = U32(ctx.r10 + kPatternLength);
    ctx.r10 = U32(ctx.r10 << 2);
    ctx.r3 = PPC_LOAD_U32(ctx.r1 + kCodes + ctx.r10);
    ctx.r1 = ctx.r1 + kCodeFrame;
}

// SectionLists::Build(r3 the race object's section lists (race + 2392), r4
// the first car entry, f1 the route's slice length): a leaf. Every one of
// the 300 lists is left empty: the count words after the lists (race +
// 362,392) are stored 0, section 0 first; the list words, the car entries and
// the route are not read.
//
// qel-fix: the title filled each list of a section (road kind neither 0 nor
// 29) with route positions on other sections whose end-to-end line passes
// near its own, measured by SectionLists::Measure (guest 0x82170BC0); how
// near is not known. The only reader of the lists is a second way of choosing an
// extra racer's spawn point, from the followed racer's list when it holds two
// or more words, behind a condition that never holds (a count of kept extra
// racers below zero); ActiveRacers::Place is built without it. Empty lists
// keep that rule safe were the condition ever to hold: a count of 0 takes
// the ordinary spawn point. Measure is therefore never called.
PPC_FUNC_IMPL(__imp__sub_82170CB8) {
    static_assert(ro::kSectionListCounts - ro::kSectionLists == 5 * 65536 + 32320);
    ctx.r11 = U32(ctx.r3 + 5 * 65536);  // addis r11,r3,5
    ctx.r11 = U32(ctx.r11 + 32320);     // addi r11,r11,32320: the count of section 0
    ctx.r10 = 0;                        // li r10,0
    ctx.r9 = ro::kSectionCount;         // li r9,300
    ctx.ctr = ctx.r9;                   // mtctr r9
    do {
        PPC_STORE_U32(U32(ctx.r11), ctx.r10);  // stw r10,0(r11)
        ctx.r11 = U32(ctx.r11 + 4);            // addi r11,r11,4
        ctx.ctr = ctx.ctr - 1;                 // bdnz
    } while (U32(ctx.ctr) != 0);
}

// ActiveRacers::Place(r3 race, r4 entry A, r5 entry B or 0, f1 near
// distance, f2 far distance).
PPC_FUNC_IMPL(__imp__sub_821724F8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, kSavedGprs, kSavedFprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.f31 = ctx.f1;
    ctx.f30 = ctx.f2;

    // A's vehicle and its track position; B's.
    GetVehicle(ctx, base, SignWord(PPC_LOAD_U32(ctx.r30 + re::kVehicle)), kRetIdentityA - 8);
    ctx.r26 = ctx.r3;
    Call(ctx, base, sub_820C0168, kRetIdentityA);
    ctx.r24 = U32(ctx.r3 + 4);  // PA
    ctx.r23 = 0;                // PB
    if (U32(ctx.r29) != 0) {
        GetVehicle(ctx, base, SignWord(PPC_LOAD_U32(ctx.r29 + re::kVehicle)), kRetIdentityB - 8);
        Call(ctx, base, sub_820C0168, kRetIdentityB);
        ctx.r23 = U32(ctx.r3 + 4);
    }
    ctx.r11 = PPC_LOAD_U32(kRouteObject);
    ctx.f29 = Lfs(base, ctx.r11 + kRouteSliceLength);

    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + ro::kActiveExtra, ctx.r11);

    LoadRaceData(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + race_data::kRaceFlags);
    if ((ctx.r11 & kHoldExtras) != 0) {
        for (ctx.r27 = 0; U32(ctx.r27) < ro::kExtraEntryCount; ctx.r27 = ctx.r27 + 1) {
            ctx.r28 = U32(ctx.r31 + ro::kExtraEntries + re::kSize * U32(ctx.r27));
            ctx.r11 = PPC_LOAD_U32(ctx.r28 + re::kFlags);
            if (U32(ctx.r11) == 0) continue;
            if ((ctx.r11 & re::kHasVehicle) != 0) {
                ctx.r25 = SignWord(PPC_LOAD_U32(ctx.r28 + re::kVehicle));
                GetVehicle(ctx, base, ctx.r25, kRetHoldGet);
                Call(ctx, base, sub_820C20E0, kRetHoldDestroy);
                ctx.r11 = 0;
                PPC_STORE_U32(SlotWordOf(ctx, ctx.r25), ctx.r11);
            }
            ctx.r11 = 0;
            PPC_STORE_U32(ctx.r28 + re::kFlags, ctx.r11);
            ctx.r11 = 0xFFFFFFFFu;
            PPC_STORE_U32(ctx.r28 + re::kVehicle, ctx.r11);
        }
        guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
        return;
    }

    SlicePointOf(ctx, base, ctx.r24, kPointA, kRetSliceA);
    if (U32(ctx.r29) != 0) SlicePointOf(ctx, base, ctx.r23, kPointB, kRetSliceB);

    // Keep or drop the extra racers.
    for (ctx.r27 = 0; U32(ctx.r27) < ro::kExtraEntryCount; ctx.r27 = ctx.r27 + 1) {
        ctx.r28 = U32(ctx.r31 + ro::kExtraEntries + re::kSize * U32(ctx.r27));
        ctx.r11 = PPC_LOAD_U32(ctx.r28 + re::kFlags);
        if (U32(ctx.r11) == 0) continue;
        ctx.r25 = SignWord(PPC_LOAD_U32(ctx.r28 + re::kVehicle));
        GetVehicle(ctx, base, ctx.r25, kRetExtraGet);
        ctx.r22 = ctx.r3;  // V
        SlotWordOf(ctx, ctx.r25);
        ctx.r11 = PPC_LOAD_U32(ctx.r10);
        ctx.r11 = U32(ctx.r11 + 1);
        if (S32(ctx.r11) > ro::kSlotWrapAbove) ctx.r11 = ro::kSlotWrapTo;
        PPC_STORE_U32(ctx.r10, ctx.r11);
        ctx.r3 = ctx.r22;
        Call(ctx, base, sub_820C0168, kRetExtraIdentity);
        SlicePointOf(ctx, base, U32(ctx.r3 + 4), kPoint, kRetExtraSlice);
        FlatDistance(ctx, base, kPoint, kPointA, kRetSubA, kRetNormA);
        ctx.f28 = ctx.f1;  // dA
        ctx.f27 = ctx.f1;  // dB
        if (U32(ctx.r29) != 0) {
            FlatDistance(ctx, base, kPoint, kPointB, kRetSubB, kRetNormB);
            ctx.f27 = ctx.f1;
        }
        Fcmpu(ctx.cr6, ctx.f28, ctx.f30);
        if (ctx.cr6.gt) {
            Fcmpu(ctx.cr6, ctx.f27, ctx.f30);
            if (ctx.cr6.gt) {
                SlotWordOf(ctx, ctx.r25);
                ctx.r11 = PPC_LOAD_U32(ctx.r10);
                if (S32(ctx.r11) > 0) {
                    ctx.r3 = ctx.r22;
                    Call(ctx, base, sub_820C20E0, kRetDropDestroy);
                    ctx.r11 = 0;
                    PPC_STORE_U32(ctx.r28 + re::kFlags, ctx.r11);
                    PPC_STORE_U32(SlotWordOf(ctx, ctx.r25), ctx.r11);
                    ctx.r11 = 0xFFFFFFFFu;
                    PPC_STORE_U32(ctx.r28 + re::kVehicle, ctx.r11);
                    continue;
                }
            }
        }
        ListExtra(ctx, base, ctx.r28);
    }

    LoadRaceData(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + race_data::kRaceFlags);
    if ((ctx.r11 & kNoSpawn) != 0) {
        guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
        return;
    }

    // The spawn timer.
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + ro::kSpawnTimer);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + ro::kActiveExtra);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + ro::kExtraLimit);
    if (!(S32(ctx.r11) < S32(ctx.r9) && U32(ctx.r10) >= kSpawnTimerLimit)) {
        if (U32(ctx.r10) < kSpawnTimerLimit) PPC_STORE_U32(ctx.r31 + ro::kSpawnTimer, U32(ctx.r10 + 1));
        guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
        return;
    }
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + ro::kSpawnTimer, ctx.r11);

    // A free extra entry and a free vehicle record.
    for (ctx.r27 = 0; U32(ctx.r27) < ro::kExtraEntryCount; ctx.r27 = ctx.r27 + 1) {
        ctx.r28 = U32(ctx.r31 + ro::kExtraEntries + re::kSize * U32(ctx.r27));
        if (PPC_LOAD_U32(ctx.r28 + re::kFlags) == 0) break;
    }
    if (U32(ctx.r27) >= ro::kExtraEntryCount) {
        guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
        return;
    }
    for (ctx.r25 = 0; U32(ctx.r25) < ro::kVehicleCount; ctx.r25 = ctx.r25 + 1) {
        ctx.r11 = PPC_LOAD_U32(SlotWordOf(ctx, ctx.r25));
        if (S32(ctx.r11) == ro::kSlotBuild || S32(ctx.r11) == ro::kSlotFree) break;
    }
    if (U32(ctx.r25) >= ro::kVehicleCount) {
        guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
        return;
    }

    // The spawn point: its start (r21) and the step (r11).
    ctx.r21 = ctx.r24;
    ctx.r11 = PPC_LOAD_U32(ctx.r26 + kSpawnBehindWord);
    if (U32(ctx.r11) != 0) {
        if (U32(ctx.r29) != 0) ctx.r21 = ctx.r23;
        StepBehind(ctx, base, ctx.f30);
    } else {
        LoadRaceData(ctx, base);
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + race_data::kRaceFlags);
        if ((ctx.r11 & kSpawnAhead) != 0) {
            StepAhead(ctx, base, ctx.f31);
        } else {
            ctx.r3 = ctx.r26;
            Call(ctx, base, sub_820C0128, kRetSpeed);
            ctx.f0 = Lfs(base, kS0);
            ctx.f0 = Fmuls(ctx.f1, ctx.f0);
            ctx.f13 = Lfs(base, kS1);
            Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
            if (ctx.cr6.lt) {
                if (U32(ctx.r29) != 0) ctx.r21 = ctx.r23;
                StepBehind(ctx, base, ctx.f31);
            } else {
                StepAhead(ctx, base, ctx.f31);
            }
        }
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r21);
    PPC_STORE_U32(ctx.r1 + kSpawnPos, ctx.r10);
    ctx.r5 = 0xFFFFFFFFFFFFFFFFull;  // li r5,-1
    ctx.r4 = SignHalf(ctx.r11);      // extsh r4,r11
    ctx.r3 = ctx.r1 + kSpawnPos;
    Call(ctx, base, sub_82170F18, kRetAdvance);
    SlicePointOf(ctx, base, ctx.r1 + kSpawnPos, kPoint, kRetSpawnSlice);
    ctx.r11 = PPC_LOAD_U32(kK0);
    PPC_STORE_U32(ctx.r1 + kPoint + 4, ctx.r11);

    // No active racer's body nearer than D0.
    ctx.r20 = 0;
    for (;;) {
        Call(ctx, base, sub_821705F8, kRetCount);
        if (S32(ctx.r20) >= S32(ctx.r3)) break;
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + ro::kActive + 4 * U32(ctx.r20)));
        GetVehicle(ctx, base, SignWord(PPC_LOAD_U32(ctx.r11 + re::kVehicle)), kRetRacerGet);
        ctx.r3 = PPC_LOAD_U32(ctx.r3 + vehicles::record::kBody);
        Call(ctx, base, sub_820B67D8, kRetBodyPos);
        guest_frames::CopyWords(ctx, base, ctx.r1 + kBodyPos, ctx.r3);
        ctx.r11 = PPC_LOAD_U32(kK0);
        PPC_STORE_U32(ctx.r1 + kBodyPos + 4, ctx.r11);
        ctx.r5 = ctx.r1 + kPoint;
        ctx.r4 = ctx.r1 + kBodyPos;
        ctx.r3 = ctx.r1 + kOut;
        Call(ctx, base, sub_82294200, kRetDirection);
        ctx.f0 = Lfs(base, kD0);
        Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
        if (ctx.cr6.lt) {
            guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
            return;
        }
        ctx.r20 = U32(ctx.r20 + 1);
    }

    // The car: the pattern counter and the road kind of the spawn position.
    LoadRaceData(ctx, base);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kPatternBase);
    ctx.r9 = PPC_LOAD_U32(ctx.r28 + re::kPatternCounter);
    ctx.r19 = U32(ctx.r10 + ctx.r9 + ctx.r27);  // c
    ctx.r11 = PPC_LOAD_U32(kRouteObject);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRouteSections);
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r1 + kSpawnPos));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + U32(ctx.r10 << 2)));
    ctx.r4 = PPC_LOAD_U8(ctx.r11 + kSectionRoadKind);
    ctx.r3 = ctx.r19;
    Call(ctx, base, sub_82171070, kRetPick);
    ctx.r18 = ctx.r3;  // code
    ctx.r17 = SignWord(PPC_LOAD_U32(U32(ctx.r31 + ro::kExtraCars + U32(ctx.r18 << 2))));
    // qel-fix: the extra-car table holds only as many words as its count at
    // +2,384 and -1 in the rest, and the code reaches 15; a word of -1 named a
    // "car entry" 3,888 bytes before the race data record, which the build
    // read as a car. A word that is negative or not below the racer count
    // names no car: nothing is spawned.
    LoadRaceData(ctx, base);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + race_data::kRacerCount);
    if (S32(ctx.r17) < 0 || S32(ctx.r17) >= S32(ctx.r10)) {
        guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
        return;
    }
    PPC_STORE_U32(ctx.r28 + re::kCode, ctx.r18);
    ctx.r11 = kSpawnedFlags;
    PPC_STORE_U32(ctx.r28 + re::kFlags, ctx.r11);
    PPC_STORE_U32(ctx.r28 + re::kCarEntry, ctx.r17);

    // The lane side.
    ctx.f0 = Lfs(base, ctx.r26 + kLaneSide);
    ctx.f13 = Lfs(base, kK0);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    ctx.r16 = ctx.cr6.lt ? 0 : 1;

    // The pattern counter.
    while (S32(ctx.r19) >= static_cast<int32_t>(kPatternLength + 1)) ctx.r19 = U32(ctx.r19 - kPatternLength);
    PPC_STORE_U32(ctx.r28 + re::kPatternCounter, ctx.r19);

    // The vehicle.
    PPC_STORE_U32(ctx.r28 + re::kVehicle, ctx.r25);
    GetVehicle(ctx, base, ctx.r25, kRetNewGet);
    ctx.r22 = ctx.r3;
    LoadRaceData(ctx, base);
    ctx.r4 = U32(ctx.r11 + race_data::kRacers + race_data::car_entry::kSize * U32(ctx.r17));
    ctx.r3 = ctx.r22;
    ctx.r11 = PPC_LOAD_U32(SlotWordOf(ctx, ctx.r25));
    if (S32(ctx.r11) == ro::kSlotBuild) {
        Call(ctx, base, sub_820C3150, kRetBuild);
    } else {
        Call(ctx, base, sub_820C33B8, kRetRebuild);
    }
    ctx.r11 = ro::kSlotGiven;
    PPC_STORE_U32(SlotWordOf(ctx, ctx.r25), ctx.r11);

    ctx.f2 = Lfs(base, kK0);
    ctx.f1 = Lfs(base, kS1);
    ctx.r7 = 1;
    ctx.r6 = ctx.r16;
    ctx.r4 = ctx.r1 + kSpawnPos;
    ctx.r3 = ctx.r22;
    Call(ctx, base, sub_820C3608, kRetPlace);

    // A cleared car input into the vehicle's, then one settling step.
    ctx.r3 = ctx.r1 + kInput;
    Call(ctx, base, sub_820C96E8, kRetClear);
    ctx.r11 = U32(ctx.r25) & 0xFF;
    ctx.r11 = PPC_LOAD_U32(U32(race_data::kCarInputTable + (ctx.r11 << 2)));
    guest_frames::CopyWords(ctx, base, ctx.r11, ctx.r1 + kInput);
    ctx.r11 = PPC_LOAD_U32(U32(race_data::kCarInputTable + ((U32(ctx.r25) & 0xFF) << 2)));
    ctx.r10 = PPC_LOAD_U32(ctx.r1 + kInput + 16);
    PPC_STORE_U32(ctx.r11 + 16, ctx.r10);
    ctx.r4 = ctx.r22;
    ctx.r3 = U32(ctx.r22 + vehicles::record::kRouteState);
    Call(ctx, base, sub_820C0590, kRetSpeedRecord);
    ctx.f1 = Lfs(base, kT0);
    ctx.r3 = ctx.r22;
    Call(ctx, base, sub_820B6498, kRetStep);
    ctx.r6 = 1;
    ctx.r5 = 0;
    ctx.r4 = ctx.r22;
    ctx.r3 = U32(ctx.r22 + vehicles::record::kRouteState);
    Call(ctx, base, sub_820C23E8, kRetHeading);

    // The AI driver: no item, reset control only.
    ctx.r11 = 0xFFFFFFFFu;
    PPC_STORE_U32(ctx.r1 + kItemWord, ctx.r11);
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r1 + kModeWord, ctx.r11);
    ctx.r5 = ctx.r1 + kModeWord;
    ctx.r4 = ctx.r1 + kItemWord;
    ctx.r3 = U32(ctx.r28 + re::kVehicle);
    Call(ctx, base, sub_82170FF8, kRetSetup);

    ListExtra(ctx, base, ctx.r28);
    guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
}
