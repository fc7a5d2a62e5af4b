// Translated functions: the racers' set-up and warm-up (sub_82173A90
// RacerDriving::SetUpAndUpdate) and the online layer's seed of the remote
// racer's position (sub_82172F90 OnlineRacers::SeedPosition).
//
// SetUpAndUpdate builds the seven vehicle records, the AI drivers and the
// race object, has Racers::SetUpForStart lay out the racers, rebuilds and
// places the active racers' vehicles on the route, runs 30 ticks of AI
// driving, vehicle updates and car contacts so that the cars settle, then
// orders the active racers nearest first and seeds the online layer. It runs
// on every message 3 in state 2 and builds everything afresh each time.
//
// Every racer loop walks the active table from slot 0, reading the race
// object's address again for each racer and asking Race::RacerCount again
// after every racer; a count of 0 or less runs no racer. A racer's car entry
// is race data + 48 + 3,936 x its entry's +24, its vehicle Vehicle::Get of
// its entry's +20.
//
// SetUpAndUpdate's frame (256 bytes; LR at the caller's r1 - 8, r31 to r25
// below it, the lowest at the caller's r1 - 64): the stage copy at +80 (80
// bytes), the AI driver's car input at +160 (20 bytes), the clamped route
// position at +184. r31 the module, r30 the slot (the vehicle index while
// the vehicles are built), r29 the race data, r28 the stage flag, r27 the
// slot's entry, r26 the vehicle, r25 the warm-up ticks left. SeedPosition's
// frame is 112 bytes: r31 the slot, r30 its entry.
//
// No arithmetic on floats: the floats are copied through lfs/stfs, which
// keep every word (a denormal, a signalling NaN) only while the host's flush
// bits are clear. The warm-up's physics leaves vector mode on, and so may any
// callee, so each copy enters scalar mode first, as the guest's scalar unit
// never flushes; the placing's lfs into f1 and f2 reads its words by integer
// steps and needs no mode.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "racers_setup_refusal.h"
#include "records/online_racers.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/race_object.h"
#include "records/racer_driving.h"
#include "records/vehicle.h"

using namespace ppc_ops;

PPC_FUNC(sub_820FFD88);  // Stages::Copy
PPC_FUNC(sub_820FFC30);  // Stages::IsType2Or3
PPC_FUNC(sub_820FFCF8);  // Stages::HasRacer
PPC_FUNC(sub_820C3BD0);  // Vehicles::Create
PPC_FUNC(sub_820C0468);  // Vehicle::Get
PPC_FUNC(sub_820C3150);  // Vehicle::Build
PPC_FUNC(sub_820C33B8);  // Vehicle::Rebuild
PPC_FUNC(sub_820C20E0);  // Vehicle::DestroyCollision
PPC_FUNC(sub_820C3608);  // Vehicle::PlaceOnRoute
PPC_FUNC(sub_820C3020);  // Vehicle::Update
PPC_FUNC(sub_8213B1E0);  // AiDrivers::Create
PPC_FUNC(sub_82139628);  // AiDrivers::UpdateAll
PPC_FUNC(sub_8215F678);  // AiDriver::DriveCar
PPC_FUNC(sub_821715B8);  // Race::Create
PPC_FUNC(sub_821705F8);  // Race::RacerCount
PPC_FUNC(sub_82173050);  // Racers::SetUpForStart
PPC_FUNC(sub_820F8420);  // TrackRoute::ClampPosition
PPC_FUNC(sub_820FF050);  // Racers::UpdateCarContacts
PPC_FUNC(sub_82171E50);  // ActiveRacers::Reorder
PPC_FUNC(sub_82172F90);  // OnlineRacers::SeedPosition

namespace {

namespace rd = race_data;
namespace ro = race_object;
namespace re = racer_entry;
namespace ce = race_data::car_entry;
namespace veh = race_flow::vehicle;
namespace drv = racer_driving;
namespace online = online_racers;
using race_data_halves::Ha;
using race_data_halves::Lo;

// lis r11,-32148: the race data's pointer (23340), the course collision
// object's (23336) and the car-input table (23344).
constexpr uint64_t kGlobalsHigh = race_data_halves::kGlobalsHigh;
constexpr int32_t kRaceDataLow = race_data_halves::kPointer;
constexpr int32_t kCollisionLow = Lo(drv::kCourseCollisionWord);
constexpr int32_t kInputTableLow = Lo(rd::kCarInputTable);
static_assert(U32(kGlobalsHigh + kCollisionLow) == drv::kCourseCollisionWord);
static_assert(U32(kGlobalsHigh + kInputTableLow) == rd::kCarInputTable);

// lis r11,-32146; -32012(r11): the race object's pointer word.
constexpr uint64_t kRaceObjectHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceObjectLow = Lo(ro::kPointer);
static_assert(U32(kRaceObjectHigh + kRaceObjectLow) == ro::kPointer);

// lis r11,-32148; 24996(r11): the online layer's received position.
constexpr int32_t kReceivedPositionLow = Lo(online::kReceivedPosition);
static_assert(U32(kGlobalsHigh + kReceivedPositionLow) == online::kReceivedPosition);

constexpr uint64_t kCurrentStage = ~uint64_t{0};  // li rX,-1
constexpr uint32_t kOnlineOrigin = 6;
constexpr uint32_t kStageTypeOne = 1;
constexpr uint32_t kSharedLaneModes = 1;  // race modes 0 and 1 put every car on lane side -1
constexpr uint32_t kNoExtras = 0x2000;    // race flags: no extra racers (set for a stage race)
constexpr uint32_t kSetUp = 0x200;        // race flags: the racers are set up
constexpr uint32_t kWarmUpTicks = 30;
constexpr uint32_t kRemoteRacer = 0x400;  // car entry flags: the online peer's racer
constexpr uint32_t kBodyPosition = 208;   // the rigid body's position (x, y, z)

// The vehicle record's float copied from the car entry's +3920.
constexpr uint32_t kVehicleAddFloat = veh::kDistanceFigure;  // +6244

constexpr uint32_t kFrame = 256;
constexpr unsigned kSavedGprs = 7;  // r31..r25
constexpr int32_t kStageCopy = 80, kInput = 160, kClamped = 184;
static_assert(kStageCopy + rd::stages::kRecordSize <= kInput && kClamped + 4 <= kFrame - 8 * (1 + kSavedGprs));
constexpr uint32_t kSeedFrame = 112;
constexpr unsigned kSeedSaved = 2;

// Return addresses, in code order.
constexpr uint32_t kRetStagesCopy = 0x82173AC8u;
constexpr uint32_t kRetIsType2Or3 = 0x82173AD4u;
constexpr uint32_t kRetVehiclesCreate = 0x82173B1Cu;
constexpr uint32_t kRetBuildGet = 0x82173B28u;
constexpr uint32_t kRetBuild = 0x82173B40u;
constexpr uint32_t kRetDestroy = 0x82173B48u;
constexpr uint32_t kRetAiCreate = 0x82173B58u;
constexpr uint32_t kRetRaceCreate = 0x82173B5Cu;
constexpr uint32_t kRetSetUpForStart = 0x82173B70u;
constexpr uint32_t kRetRebuildFirst = 0x82173B78u, kRetRebuildGet = 0x82173B98u, kRetRebuild = 0x82173BB8u,
                   kRetRebuildAgain = 0x82173BBCu;
constexpr uint32_t kRetPlaceFirst = 0x82173BD0u, kRetPlaceGet = 0x82173BF0u, kRetHasRacer = 0x82173C0Cu,
                   kRetClamp = 0x82173C48u, kRetPlace = 0x82173C80u, kRetPlaceAgain = 0x82173C84u;
constexpr uint32_t kRetUpdateAll = 0x82173CA0u;
constexpr uint32_t kRetDriveFirst = 0x82173CA4u, kRetDrive = 0x82173CD0u, kRetDriveGet = 0x82173D08u,
                   kRetUpdate = 0x82173D1Cu, kRetDriveAgain = 0x82173D20u;
constexpr uint32_t kRetContacts = 0x82173D40u;
constexpr uint32_t kRetCopyFirst = 0x82173D50u, kRetCopyGet = 0x82173D6Cu, kRetCopyAgain = 0x82173D90u;
constexpr uint32_t kRetReorder = 0x82173DA4u;
constexpr uint32_t kRetSeed = 0x82173DC8u;
constexpr uint32_t kRetSeedFirst = 0x82172FA4u, kRetSeedGet = 0x82172FE4u, kRetSeedAgain = 0x82173014u;

void Call(PPCContext& ctx, uint8_t* base, PPCFunc* f, uint32_t return_address) {
    ctx.lr = return_address;
    f(ctx, base);
}

// r11 := the race object (lis r11,-32146; lwz r11,-32012(r11)).
void LoadRace(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kRaceObjectHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceObjectLow);
}

// r11 := the race data (lis r11,-32148; lwz r11,23340(r11)).
void LoadRaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
}

// r11 := the car entry of the entry at `entry`.
void CarEntryOf(PPCContext& ctx, uint8_t* base, uint64_t entry) {
    LoadRaceData(ctx, base);
    ctx.r10 = PPC_LOAD_U32(U32(entry) + re::kCarEntry);  // lwz r10,24(entry)
    ctx.r10 = Mulli(ctx.r10, ce::kSize);                  // mulli r10,r10,3936
    ctx.r11 = U32(ctx.r10 + ctx.r11);                     // add r11,r10,r11
    ctx.r11 = U32(ctx.r11 + rd::kRacers);                 // addi r11,r11,48
}

// r3 := the vehicle of entry `entry`.
void VehicleOf(PPCContext& ctx, uint8_t* base, uint64_t entry, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(U32(entry) + re::kVehicle);  // lwz r3,20(entry)
    Call(ctx, base, sub_820C0468, return_address);      // Vehicle::Get
}

// The word +1220 of the stage list (race data +367,332) or'ed with `bits`.
void SetRaceFlags(PPCContext& ctx, uint8_t* base, uint32_t bits) {
    LoadRaceData(ctx, base);
    ctx.r11 = U32(ctx.r11 + Ha(rd::kRaceFlags));             // addis r11,r11,6
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + Lo(rd::kRaceFlags));  // lwz r10,-25820(r11)
    ctx.r10 = ctx.r10 | bits;                                 // ori r10,r10,bits
    PPC_STORE_U32(U32(ctx.r11) + Lo(rd::kRaceFlags), ctx.r10);
}

// The active racer loop: `slot` and `entry` the registers of the slot and
// its entry; Race::RacerCount asked from `first` before the first racer and
// from `again` after each. body returns false to leave the loop.
template <typename Body>
void EachRacer(PPCContext& ctx, uint8_t* base, uint64_t PPCContext::*slot, uint64_t PPCContext::*entry,
               uint32_t first, uint32_t again, Body body) {
    Call(ctx, base, sub_821705F8, first);  // Race::RacerCount
    if (S32(ctx.r3) <= 0) return;          // cmpwi cr6,r3,0; ble cr6
    ctx.*slot = 0;
    do {
        LoadRace(ctx, base);
        ctx.r10 = Rlwinm(ctx.*slot, 2, 0, 29);               // slwi r10,slot,2
        ctx.r11 = U32(ctx.r10 + ctx.r11);                    // add r11,r10,r11
        ctx.*entry = PPC_LOAD_U32(U32(ctx.r11) + ro::kActive);  // lwz entry,2308(r11)
        if (!body()) return;
        Call(ctx, base, sub_821705F8, again);                // Race::RacerCount
        ctx.*slot = U32(ctx.*slot + 1);
    } while (S32(ctx.*slot) < S32(ctx.r3));                  // cmpw cr6,slot,r3; blt cr6
}

// The current stage copied (Stages::Copy's override wraps it
// in the per-frame state hooks as a draw step) and the stage flag in r28.
void StageFlag(PPCContext& ctx, uint8_t* base) {
    ctx.r29 = U32(ctx.r11);
    ctx.r5 = kCurrentStage;
    ctx.r4 = U32(ctx.r29 + Ha(rd::kStages));   // addis r4,r29,6
    ctx.r4 = U32(ctx.r4 + Lo(rd::kStages));    // addi r4,r4,-27104
    ctx.r3 = U32(ctx.r1 + kStageCopy);         // addi r3,r1,80
    Call(ctx, base, sub_820FFD88, kRetStagesCopy);  // Stages::Copy
    ctx.r4 = kCurrentStage;
    ctx.r3 = U32(ctx.r29 + Ha(rd::kStages));
    ctx.r3 = U32(ctx.r3 + Lo(rd::kStages));
    Call(ctx, base, sub_820FFC30, kRetIsType2Or3);  // Stages::IsType2Or3
    ctx.r28 = 1;
    if (U32(ctx.r3) == 0) {
        ctx.r11 = U32(ctx.r29 + Ha(rd::kSetupOrigin));
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Lo(rd::kSetupOrigin));  // lwz r11,15088(r11)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r1) + kStageCopy + rd::stage::kType);  // lwz r10,80(r1)
        if (U32(ctx.r11) != kOnlineOrigin || U32(ctx.r10) == kStageTypeOne) ctx.r28 = 0;
    }
    if (U32(ctx.r28) != 0) SetRaceFlags(ctx, base, kNoExtras);
}

// The vehicles, the AI drivers, the race object and the racers' start.
void BuildRace(PPCContext& ctx, uint8_t* base) {
    Call(ctx, base, sub_820C3BD0, kRetVehiclesCreate);  // Vehicles::Create
    for (ctx.r30 = 0; U32(ctx.r30) < vehicles::kRecordCount; ctx.r30 = U32(ctx.r30 + 1)) {
        ctx.r3 = ctx.r30;
        Call(ctx, base, sub_820C0468, kRetBuildGet);    // Vehicle::Get
        ctx.r26 = ctx.r3;
        LoadRaceData(ctx, base);
        ctx.r4 = U32(ctx.r11 + rd::kRacers);            // addi r4,r11,48
        Call(ctx, base, sub_820C3150, kRetBuild);       // Vehicle::Build
        ctx.r3 = ctx.r26;
        Call(ctx, base, sub_820C20E0, kRetDestroy);     // Vehicle::DestroyCollision
    }
    // AiDrivers::Create's override tries the AI drivers' native first under
    // native_ai_drivers and runs the title's form when it declines.
    Call(ctx, base, sub_8213B1E0, kRetAiCreate);        // AiDrivers::Create
    Call(ctx, base, sub_821715B8, kRetRaceCreate);      // Race::Create: r3 the race object
    LoadRaceData(ctx, base);
    ctx.r4 = U32(ctx.r11 + rd::kRacers);
    Call(ctx, base, sub_82173050, kRetSetUpForStart);   // Racers::SetUpForStart
}

// The lane side of slot r30: -1 in race modes 0 and 1, else the slot's
// parity.
void LaneSide(PPCContext& ctx, uint8_t* base) {
    LoadRaceData(ctx, base);
    ctx.r11 = U32(ctx.r11 + Ha(rd::kRaceMode));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Lo(rd::kRaceMode));  // lwz r11,15092(r11)
    if (U32(ctx.r11) <= kSharedLaneModes) {                     // cmplwi cr6,r11,1; bgt cr6
        ctx.r6 = ~0ull;                                         // li r6,-1
    } else {
        uint8_t carry = 0;
        ctx.r11 = Srawi(ctx.r30, 1, carry);                     // srawi r11,r30,1
        ctx.r11 = SignWord(ctx.r11 + carry);                    // addze r11,r11
        ctx.r11 = Rlwinm(ctx.r11, 1, 0, 30);                    // slwi r11,r11,1
        ctx.r6 = SignWord(U32(ctx.r30) - U32(ctx.r11));         // subf r6,r11,r30
    }
}

}  // namespace

// sub_82173A90 RacerDriving::SetUpAndUpdate(r3 module), frame 256.
PPC_FUNC_IMPL(__imp__sub_82173A90) {
    guest_frames::Open(ctx, base, kFrame, kSavedGprs);
    ctx.r31 = ctx.r3;
    LoadRace(ctx, base);
    if (U32(ctx.r11) != 0) {
        // qel-fix: the title builds a new race object, vehicle table and AI
        // driver table on every set-up and frees none of the old ones (a
        // second message 3 in state 2 leaks 363,592 bytes, both tables and
        // any collision object the old vehicles left in the world). The
        // rebuild is kept as the title's code relies on it; the set-up says
        // so once per process (a new race object does not re-arm the line).
        racers_setup_refusal::ReportRaceObjectReplaced(U32(ctx.r11));
    }
    LoadRaceData(ctx, base);
    StageFlag(ctx, base);
    BuildRace(ctx, base);

    // Every active racer's vehicle rebuilt from its car entry.
    EachRacer(ctx, base, &PPCContext::r30, &PPCContext::r27, kRetRebuildFirst, kRetRebuildAgain, [&] {
        VehicleOf(ctx, base, ctx.r27, kRetRebuildGet);
        CarEntryOf(ctx, base, ctx.r27);
        ctx.r4 = ctx.r11;
        Call(ctx, base, sub_820C33B8, kRetRebuild);  // Vehicle::Rebuild
        return true;
    });

    // The stage byte, then the vehicle placed at its clamped position.
    EachRacer(ctx, base, &PPCContext::r30, &PPCContext::r27, kRetPlaceFirst, kRetPlaceAgain, [&] {
        VehicleOf(ctx, base, ctx.r27, kRetPlaceGet);
        ctx.r26 = ctx.r3;
        ctx.r11 = 0;
        if (U32(ctx.r28) != 0) {
            ctx.r5 = kCurrentStage;
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r27) + re::kCarEntry);  // lwz r4,24(r27)
            LoadRaceData(ctx, base);
            ctx.r3 = U32(ctx.r11 + Ha(rd::kStages));
            ctx.r3 = U32(ctx.r3 + Lo(rd::kStages));
            Call(ctx, base, sub_820FFCF8, kRetHasRacer);           // Stages::HasRacer
            ctx.r11 = U32(ctx.r3) != 0 ? 1 : 0;
        }
        PPC_STORE_U8(U32(ctx.r26) + veh::kStageByte, static_cast<uint8_t>(ctx.r11));  // stb r11,2384(r26)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r27) + re::kSection);       // lwz r4,8(r27)
        ctx.r3 = U32(ctx.r1 + kClamped);                           // addi r3,r1,184
        Call(ctx, base, sub_820F8420, kRetClamp);                  // TrackRoute::ClampPosition
        LaneSide(ctx, base);
        CarEntryOf(ctx, base, ctx.r27);
        ctx.f1 = Lfs(base, U32(ctx.r11) + ce::kStartFloat);        // lfs f1,3908(r11)
        ctx.f2 = Lfs(base, kConstantsHigh + kZero);                // lfs f2,2612(r10)
        ctx.r7 = 1;
        ctx.r4 = U32(ctx.r1 + kClamped);
        ctx.r3 = ctx.r26;
        Call(ctx, base, sub_820C3608, kRetPlace);                  // Vehicle::PlaceOnRoute
        return true;
    });

    // The warm-up.
    for (ctx.r25 = kWarmUpTicks; U32(ctx.r25) != 0; ctx.r25 = U32(ctx.r25 - 1)) {
        Call(ctx, base, sub_82139628, kRetUpdateAll);  // AiDrivers::UpdateAll
        EachRacer(ctx, base, &PPCContext::r30, &PPCContext::r27, kRetDriveFirst, kRetDriveAgain, [&] {
            ctx.r5 = 1;
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r27) + re::kVehicle);    // lwz r4,20(r27)
            ctx.r3 = U32(ctx.r1 + kInput);
            Call(ctx, base, sub_8215F678, kRetDrive);              // AiDriver::DriveCar
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + re::kVehicle);
            ctx.r10 = U32(kGlobalsHigh + kInputTableLow);
            ctx.r11 = Rlwinm(ctx.r11, 2, 22, 29);                  // (v & 0xFF) x 4
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));        // lwzx r11,r11,r10
            for (uint32_t word = 0; word < rd::car_input::kSize; word += 4) {
                ctx.r9 = PPC_LOAD_U32(U32(ctx.r1) + kInput + word);
                PPC_STORE_U32(U32(ctx.r11) + word, ctx.r9);
            }
            VehicleOf(ctx, base, ctx.r27, kRetDriveGet);
            ctx.r6 = 1;
            ctx.r5 = 0;
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r27) + re::kVehicle);
            Call(ctx, base, sub_820C3020, kRetUpdate);             // Vehicle::Update
            return true;
        });
        ctx.r11 = kGlobalsHigh;
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + kCollisionLow);       // lwz r3,23336(r11)
        Call(ctx, base, sub_820FF050, kRetContacts);               // Racers::UpdateCarContacts
    }

    // The car entry's float +3920 into the vehicle's +6244.
    EachRacer(ctx, base, &PPCContext::r30, &PPCContext::r27, kRetCopyFirst, kRetCopyAgain, [&] {
        VehicleOf(ctx, base, ctx.r27, kRetCopyGet);
        CarEntryOf(ctx, base, ctx.r27);
        EnterScalar(ctx);
        ctx.f0 = Lfs(base, U32(ctx.r11) + ce::kAddFloat);           // lfs f0,3920(r11)
        Stfs(base, U32(ctx.r3) + kVehicleAddFloat, ctx.f0);        // stfs f0,6244(r3)
        return true;
    });

    LoadRace(ctx, base);
    ctx.r3 = ctx.r11;
    Call(ctx, base, sub_82171E50, kRetReorder);  // ActiveRacers::Reorder
    SetRaceFlags(ctx, base, kSetUp);
    ctx.r3 = ctx.r31;
    Call(ctx, base, sub_82172F90, kRetSeed);     // OnlineRacers::SeedPosition
    guest_frames::Close(ctx, base, kFrame, kSavedGprs);
}

// sub_82172F90 OnlineRacers::SeedPosition(r3 module, not read), frame 112:
// the first active racer whose car entry has flag 0x400 gives its rigid
// body's x, y and z to the online layer's received position; without one
// nothing is written.
PPC_FUNC_IMPL(__imp__sub_82172F90) {
    guest_frames::Open(ctx, base, kSeedFrame, kSeedSaved);
    EachRacer(ctx, base, &PPCContext::r31, &PPCContext::r30, kRetSeedFirst, kRetSeedAgain, [&] {
        CarEntryOf(ctx, base, ctx.r30);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + ce::kFlags);         // lwz r11,3888(r11)
        if ((U32(ctx.r11) & kRemoteRacer) == 0) return true;       // rlwinm. r11,r11,0,21,21; beq
        VehicleOf(ctx, base, ctx.r30, kRetSeedGet);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + vehicles::record::kBody);  // lwz r11,336(r3)
        ctx.r10 = U32(kGlobalsHigh + kReceivedPositionLow);
        EnterScalar(ctx);
        for (uint32_t axis = 0; axis < 12; axis += 4) {
            ctx.f0 = Lfs(base, U32(ctx.r11) + kBodyPosition + axis);  // lfs f0,208(r11)
            Stfs(base, U32(ctx.r10) + axis, ctx.f0);                 // stfs f0,0(r10)
        }
        return false;
    });
    guest_frames::Close(ctx, base, kSeedFrame, kSeedSaved);
}
