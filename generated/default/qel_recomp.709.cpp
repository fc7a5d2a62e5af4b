// Translated function: the race rules' free-roaming tick (sub_82166658
// RaceRules::UpdateFreeRoam), which state 7's tick runs in game kind 2. It
// counts the roaming ticks (and the slow ones of vehicle 0), then turns what
// the player's car does into at most one message: 8 when it drives into a
// special route section, 17 or 19 when it challenges a rival within reach in
// front of it, else 17 when the progress conditions offer a race here.
//
// Frame of 368 bytes (LR at the caller's r1 - 8, r31 to r22 and f31 to f29
// saved below it): r31 the module, r30 the queue, r29 the race data, r28 the
// race object, r27 the player's slot, r26 the player's vehicle index, r25 the
// player's vehicle, r24 the slot, r23 the rival's vehicle, r22 the player's
// section; f31 the player's speed, f30 the cosine of the challenge angle, f29
// the rival's dot with the heading (kept across the cos call). The
// player's route position copy at r1 + 80, the heading at r1 + 96, the
// player's position at r1 + 112, the rival's at r1 + 128, the difference at
// r1 + 144 and the rival's track position copy at r1 + 160 (84 bytes).
//
// The vector steps call the math library's functions by their callable
// names, so that its switches decide between the native and the translated
// forms. Return addresses of the calls are assumed inside the function's
// range (0x82166658 to 0x82166E4F).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_route_sections.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/vehicle.h"

using namespace ppc_ops;

PPC_FUNC(sub_820C0468);  // Vehicle::Get
PPC_FUNC(sub_820C0128);  // Vehicle::GetSpeedKmh
PPC_FUNC(sub_820C0168);  // Vehicle::Identity
PPC_FUNC(sub_820C2150);  // TrackPosition::Copy
PPC_FUNC(sub_82106540);  // EmptyDestructor
PPC_FUNC(sub_821705F8);  // Race::RacerCount
PPC_FUNC(sub_820F8D38);  // TrackRoute::SpecialSection
PPC_FUNC(sub_820F89F0);  // TrackRoute::Link
PPC_FUNC(sub_82105620);  // SaveData::Of
PPC_FUNC(sub_82293DF0);  // Quaternion::XAxis
PPC_FUNC(sub_822941B0);  // Vec3::Normalize
PPC_FUNC(sub_82294068);  // Vec3::Sub
PPC_FUNC(sub_82294170);  // Vec3::Dot
PPC_FUNC(sub_825A8978);  // cos
PPC_FUNC(sub_821634D8);  // RaceRules::SetUpChallenge
PPC_FUNC(sub_821434A0);  // ProgressConditions::EvaluateRecordIfCreated
PPC_FUNC(sub_82101900);  // Stages::ResetKeepingWord1220
PPC_FUNC(sub_82112DB0);  // RaceData::SetUpFromItem

namespace {

namespace rd = race_data;
namespace ce = race_data::car_entry;
namespace re = racer_entry;
namespace ro = race_object;
namespace rm = race_rules_module;
namespace rp = race_progress;
namespace vr = vehicles::record;

constexpr uint32_t kFrame = 368;
constexpr unsigned kSavedGprs = 10;  // r31 to r22
constexpr unsigned kSavedFprs = 3;   // f31 to f29
constexpr int32_t kPosition = 80;    // the player's route position word
constexpr int32_t kHeading = 96;
constexpr int32_t kPlayerPoint = 112;
constexpr int32_t kRivalPoint = 128;
constexpr int32_t kDifference = 144;
constexpr int32_t kRivalTrack = 160;
constexpr uint32_t kTrackPositionSize = 84;
static_assert(kRivalTrack + kTrackPositionSize + 8 * (kSavedGprs + kSavedFprs) + 8 <= kFrame);

// The title's words.
constexpr uint32_t kSlowSpeed = 0x820021F4u;        // f32 km/h
constexpr uint32_t kFlatHeight = 0x82000A34u;       // f32, the y of the heading and the positions
constexpr uint32_t kReach = 0x820029D0u;            // f32, exclusive
constexpr uint32_t kAngle = 0x82009850u;            // f64 radians
constexpr uint32_t kDiffUpper = 0x82000D44u;        // f32 km/h, exclusive
constexpr uint32_t kDiffLower = 0x82008E48u;        // f32 km/h, exclusive
constexpr uint32_t kLeastSpeed = 0x82002564u;       // f32 km/h, inclusive
constexpr uint32_t kMostSpeed = 0x8200825Cu;        // f32 km/h, inclusive
constexpr uint32_t kEmptyArgument = 0x82009858u;    // the empty routine's fourth argument

// Race data and record words.
constexpr uint32_t kRoamTicks = rd::kWord670416;    // +1 every free-roaming tick
constexpr uint32_t kSlowTicks = rd::kTailZeros;     // +1 every tick vehicle 0 is slow
static_assert(kRoamTicks == 670416 && kSlowTicks == 670420);
constexpr uint32_t kSaveRaceKind = 6112;             // the save data's word written on a special section
constexpr uint32_t kSpecialKindBase = 14;
constexpr uint32_t kLeaveClears = 0x08;              // race flags
constexpr uint32_t kLeaveSets = 0x10;
constexpr uint32_t kNeverChallenged = 0x04;          // of a vehicle's car flags
constexpr uint32_t kChallengeInput = 0x100;          // of the car input's first word
constexpr uint32_t kPlayerBlockWord = vr::kRouteState + 8;  // must be 0 for a challenge
constexpr uint32_t kBodyPosition = 208;
constexpr uint32_t kBodyQuaternion = 80;
constexpr uint32_t kPositionWord = 4;                // of a TrackPosition: section, offset
constexpr uint32_t kSectionLinks = 12;
constexpr uint32_t kStageRaceKind = 48;
constexpr uint32_t kLeaveMessage = 8;
constexpr uint32_t kStageMessage = 17;
constexpr uint32_t kResetMessage = 19;
static_assert(rd::kRaceMode == 670452 && rd::kRaceFlags == 367332 && ce::kRacerId == 3912);
static_assert(rp::kChallengeItem == 7240 && rm::kProgress == 9624);
static_assert(kPlayerBlockWord == 6168 && vr::kCarFlags == 6148 && vr::kBody == 336 && vr::kTrackPosition == 5232);
static_assert(ro::kActive == 2308 && re::kVehicle == 20 && re::kCarEntry == 24);

// Return addresses (assumed).
constexpr uint32_t kAfterVehicle0 = 0x821666C4u, kAfterSpeed0 = 0x821666CCu, kAfterEmpty = 0x821666FCu;
constexpr uint32_t kAfterCount = 0x82166708u, kAfterPlayerGet = 0x82166738u, kAfterPlayerAgain = 0x8216676Cu;
constexpr uint32_t kAfterIdentity = 0x82166780u, kAfterSpecial = 0x82166798u, kAfterSaveOf = 0x821667ACu;
constexpr uint32_t kAfterPlayerSpeed = 0x82166810u, kAfterXAxis = 0x82166828u, kAfterHeading = 0x8216683Cu;
constexpr uint32_t kAfterRivalCount = 0x82166870u, kAfterRivalGet = 0x821668A0u, kAfterRivalIdentity = 0x821668C0u;
constexpr uint32_t kAfterCopy = 0x821668CCu, kAfterLink = 0x82166938u, kAfterSub = 0x82166980u;
constexpr uint32_t kAfterNormalize = 0x8216698Cu, kAfterDot = 0x821669B0u, kAfterCos = 0x821669BCu;
constexpr uint32_t kAfterRivalSpeed = 0x821669E0u, kAfterChallenge = 0x82166AC0u, kAfterRivalAgain = 0x82166B14u;
constexpr uint32_t kAfterEvaluate = 0x82166B2Cu, kAfterReset = 0x82166B44u, kAfterSetUp = 0x82166B5Cu;

void Call(PPCContext& ctx, uint8_t* base, PPCFunc* f, uint32_t return_address) {
    ctx.lr = return_address;
    f(ctx, base);
}

void Post(PPCContext& ctx, uint8_t* base, uint32_t id) { game_core::PostMessage(base, U32(ctx.r30), id, 0, 0); }

uint32_t SlotEntry(PPCContext& ctx, uint8_t* base, uint32_t slot) {
    return PPC_LOAD_U32(U32(ctx.r28 + ro::kActive + 4 * slot));
}

uint32_t VehicleOf(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(U32(entry + re::kVehicle));
    Call(ctx, base, sub_820C0468, return_address);  // Vehicle::Get
    return U32(ctx.r3);
}

// The rigid body's position into the frame at `offset`, its y the flat height.
void FlatPoint(PPCContext& ctx, uint8_t* base, uint32_t vehicle, int32_t offset) {
    const uint32_t body = PPC_LOAD_U32(U32(vehicle + vr::kBody));
    const uint32_t to = U32(ctx.r1 + offset);
    PPC_STORE_U32(to + 0, PPC_LOAD_U32(U32(body + kBodyPosition + 0)));
    PPC_STORE_U32(to + 4, PPC_LOAD_U32(kFlatHeight));
    PPC_STORE_U32(to + 8, PPC_LOAD_U32(U32(body + kBodyPosition + 8)));
}

// Whether the rival's section is the player's or one of the twelve links of
// the player's section.
bool SectionsMeet(PPCContext& ctx, uint8_t* base, int32_t rival_section) {
    if (rival_section == S32(ctx.r22)) return true;
    for (uint32_t n = 0; n < kSectionLinks; ++n) {
        ctx.r3 = race_route_sections::kRouteWord;
        ctx.r4 = U32(ctx.r22);
        ctx.r5 = n;
        Call(ctx, base, sub_820F89F0, kAfterLink);  // TrackRoute::Link
        if (static_cast<int16_t>(U32(ctx.r3)) == rival_section) return true;
    }
    return false;
}

// The challenge's conditions, in the title's order.
bool ChallengeAllowed(PPCContext& ctx, uint8_t* base, double diff) {
    const uint32_t input = PPC_LOAD_U32(U32(rd::kCarInputTable + 4 * U32(ctx.r26)));
    if ((PPC_LOAD_U32(input) & kChallengeInput) == 0) return false;
    if (PPC_LOAD_U32(U32(ctx.r25 + kPlayerBlockWord)) != 0) return false;
    if (!(diff < Lfs(base, kDiffUpper))) return false;
    if (!(diff > Lfs(base, kDiffLower))) return false;
    if (!(ctx.f31 >= Lfs(base, kLeastSpeed))) return false;
    return ctx.f31 <= Lfs(base, kMostSpeed);
}

// The rival search from the player's slot r27: true when a challenge was
// posted and the tick ends.
bool SearchRivals(PPCContext& ctx, uint8_t* base) {
    ctx.r26 = PPC_LOAD_U32(U32(SlotEntry(ctx, base, U32(ctx.r27)) + re::kVehicle));
    ctx.r3 = U32(ctx.r25);
    Call(ctx, base, sub_820C0128, kAfterPlayerSpeed);  // Vehicle::GetSpeedKmh
    ctx.f31 = ctx.f1;
    const uint32_t body = PPC_LOAD_U32(U32(ctx.r25 + vr::kBody));
    ctx.r3 = U32(ctx.r1 + kHeading);
    ctx.r4 = U32(body + kBodyQuaternion);
    Call(ctx, base, sub_82293DF0, kAfterXAxis);  // Quaternion::XAxis
    PPC_STORE_U32(U32(ctx.r1 + kHeading + 4), PPC_LOAD_U32(kFlatHeight));
    ctx.r3 = U32(ctx.r1 + kHeading);
    ctx.r4 = U32(ctx.r1 + kHeading);
    Call(ctx, base, sub_822941B0, kAfterHeading);  // Vec3::Normalize (in place)
    FlatPoint(ctx, base, U32(ctx.r25), kPlayerPoint);
    ctx.r22 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r1 + kPosition)))));

    for (ctx.r24 = 0;; ctx.r24 = U32(ctx.r24 + 1)) {
        Call(ctx, base, sub_821705F8, ctx.r24 == 0 ? kAfterRivalCount : kAfterRivalAgain);  // Race::RacerCount
        if (!(S32(ctx.r24) < S32(ctx.r3))) return false;
        const uint32_t entry = SlotEntry(ctx, base, U32(ctx.r24));
        if (PPC_LOAD_U32(U32(entry + re::kVehicle)) == U32(ctx.r26)) continue;
        ctx.r23 = VehicleOf(ctx, base, entry, kAfterRivalGet);
        if ((PPC_LOAD_U32(U32(ctx.r23 + vr::kCarFlags)) & kNeverChallenged) != 0) continue;
        ctx.r3 = U32(ctx.r23);
        Call(ctx, base, sub_820C0168, kAfterRivalIdentity);  // Vehicle::Identity
        ctx.r4 = U32(ctx.r3);
        ctx.r3 = U32(ctx.r1 + kRivalTrack);
        Call(ctx, base, sub_820C2150, kAfterCopy);  // TrackPosition::Copy
        FlatPoint(ctx, base, U32(ctx.r23), kRivalPoint);
        const int32_t section = static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r1 + kRivalTrack + kPositionWord)));
        if (!SectionsMeet(ctx, base, section)) continue;

        ctx.r3 = U32(ctx.r1 + kDifference);
        ctx.r4 = U32(ctx.r1 + kRivalPoint);
        ctx.r5 = U32(ctx.r1 + kPlayerPoint);
        Call(ctx, base, sub_82294068, kAfterSub);  // Vec3::Sub
        ctx.r3 = U32(ctx.r1 + kDifference);
        ctx.r4 = U32(ctx.r1 + kDifference);
        Call(ctx, base, sub_822941B0, kAfterNormalize);  // Vec3::Normalize (in place): f1 = the distance
        if (!(ctx.f1 < Lfs(base, kReach))) continue;
        ctx.r3 = U32(ctx.r1 + kDifference);
        ctx.r4 = U32(ctx.r1 + kHeading);
        Call(ctx, base, sub_82294170, kAfterDot);  // Vec3::Dot
        ctx.f29 = ctx.f1;  // fmr f29,f1: the dot outlives the cos call
        ctx.f1 = Lfd(base, kAngle);
        Call(ctx, base, sub_825A8978, kAfterCos);  // cos
        ctx.f30 = Frsp(ctx.f1);
        if (!(ctx.f29 > ctx.f30)) continue;

        // The first rival in reach and in front decides the tick.
        ctx.r3 = U32(ctx.r23);
        Call(ctx, base, sub_820C0128, kAfterRivalSpeed);  // Vehicle::GetSpeedKmh
        const double diff = Fsubs(ctx.f31, ctx.f1);
        const uint32_t key = PPC_LOAD_U32(U32(entry + re::kCarEntry));
        const uint32_t item = PPC_LOAD_U32(U32(ctx.r29 + rd::kRacers + ce::kSize * key + ce::kRacerId));
        PPC_STORE_U32(U32(PPC_LOAD_U32(U32(ctx.r31 + rm::kProgress)) + rp::kChallengeItem), item);
        if (!ChallengeAllowed(ctx, base, diff)) return false;
        ctx.r3 = U32(ctx.r31);
        ctx.r4 = U32(ctx.r27);
        ctx.r5 = U32(ctx.r24);
        Call(ctx, base, sub_821634D8, kAfterChallenge);  // RaceRules::SetUpChallenge
        Post(ctx, base, U32(ctx.r3) != 0 ? kStageMessage : kResetMessage);
        return true;
    }
}

}  // namespace

// sub_82166658 RaceRules::UpdateFreeRoam(r3 module, r4 queue). No result.
PPC_FUNC_IMPL(__imp__sub_82166658) {
    guest_frames::Open(ctx, base, kFrame, kSavedGprs, kSavedFprs);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    ctx.r29 = PPC_LOAD_U32(rd::kPointer);
    ctx.r28 = PPC_LOAD_U32(ro::kPointer);

    // 1-3. The challenge item cleared, the roaming and slow tick counts.
    PPC_STORE_U32(U32(PPC_LOAD_U32(U32(ctx.r31 + rm::kProgress)) + rp::kChallengeItem), 0xFFFFFFFFu);
    PPC_STORE_U32(U32(ctx.r29 + kRoamTicks), U32(PPC_LOAD_U32(U32(ctx.r29 + kRoamTicks)) + 1));
    ctx.r3 = 0;
    Call(ctx, base, sub_820C0468, kAfterVehicle0);  // Vehicle::Get
    Call(ctx, base, sub_820C0128, kAfterSpeed0);    // Vehicle::GetSpeedKmh
    if (Lfs(base, kSlowSpeed) > ctx.f1)
        PPC_STORE_U32(U32(ctx.r29 + kSlowTicks), U32(PPC_LOAD_U32(U32(ctx.r29 + kSlowTicks)) + 1));

    // 4. The empty routine, as the title calls it.
    ctx.r3 = 500;
    ctx.r4 = 100;
    ctx.r5 = 3;
    ctx.r6 = kEmptyArgument;
    Call(ctx, base, sub_82106540, kAfterEmpty);  // EmptyDestructor

    // 5. The player: the first slot whose vehicle carries the first-player flag.
    bool found = false;
    for (ctx.r27 = 0;; ctx.r27 = U32(ctx.r27 + 1)) {
        Call(ctx, base, sub_821705F8, ctx.r27 == 0 ? kAfterCount : kAfterPlayerAgain);  // Race::RacerCount
        if (!(S32(ctx.r27) < S32(ctx.r3))) break;
        ctx.r25 = VehicleOf(ctx, base, SlotEntry(ctx, base, U32(ctx.r27)), kAfterPlayerGet);
        found = (PPC_LOAD_U32(U32(ctx.r25 + vr::kCarFlags)) & rd::racer_flags::kFirstPlayer) != 0;
        if (found) break;
    }

    // qel-fix: without a player there is no route position to test: the title
    // handed the offered-race test the frame's uninitialised word, so a stale
    // position could start a race. No race is offered then.
    if (!found) {
        guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
        return;
    }

    ctx.r3 = U32(ctx.r25);
    Call(ctx, base, sub_820C0168, kAfterIdentity);  // Vehicle::Identity
    PPC_STORE_U32(U32(ctx.r1 + kPosition), PPC_LOAD_U32(U32(ctx.r3 + kPositionWord)));

    // 5.1. A special section leaves free roaming.
    ctx.r3 = race_route_sections::kRouteWord;
    ctx.r4 = U32(ctx.r1 + kPosition);
    Call(ctx, base, sub_820F8D38, kAfterSpecial);  // TrackRoute::SpecialSection
    if (S32(ctx.r3) != -1) {
        const uint32_t kind = U32(ctx.r3 + kSpecialKindBase);
        ctx.r3 = 0;
        Call(ctx, base, sub_82105620, kAfterSaveOf);  // SaveData::Of
        PPC_STORE_U32(U32(ctx.r3 + kSaveRaceKind), kind);
        Post(ctx, base, kLeaveMessage);
        const uint32_t flags = U32(ctx.r29 + rd::kRaceFlags);
        PPC_STORE_U32(flags, (PPC_LOAD_U32(flags) & ~kLeaveClears) | kLeaveSets);
        guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
        return;
    }

    // 6. The rival search.
    if (SearchRivals(ctx, base)) {
        guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
        return;
    }

    // 7. The race the progress conditions offer at the player's position.
    ctx.r3 = U32(ctx.r1 + kPosition);
    Call(ctx, base, sub_821434A0, kAfterEvaluate);  // ProgressConditions::EvaluateRecordIfCreated
    if (S32(ctx.r3) >= 0) {
        const uint32_t item = U32(ctx.r3);
        ctx.r3 = U32(ctx.r29 + rd::kStages);
        Call(ctx, base, sub_82101900, kAfterReset);  // Stages::ResetKeepingWord1220
        ctx.r3 = kStageRaceKind;
        ctx.r4 = item;
        ctx.r5 = 0;
        Call(ctx, base, sub_82112DB0, kAfterSetUp);  // RaceData::SetUpFromItem
        Post(ctx, base, kStageMessage);
    }
    guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
}
