// Translated functions: the racers' driving module's handlers that work on
// the race object, and its two per-racer vehicle loops.
//
//   sub_82170550 RacerDriving::LoadCollision  TrackCollision::Load, a tail call
//   sub_82170560 RacerDriving::DebugPrint     the (empty) debug text, a tail call
//   sub_82171250 RacerDriving::EndRace        save totals, then the tear-down with the collision
//   sub_82171308 RacerDriving::Abandon        the tear-down, then state 2
//   sub_82171360 Racers::ClearStageFlags      every active racer's stage byte 0
//   sub_821713C0 Racers::MarkStageRacers      cleared, then the current stage's racers marked
//   sub_821714D8 Racers::UpdateVehicles       Vehicle::Update of every active racer
//   sub_82171560 Racers::SyncVehicles         Vehicle::RefreshContacts of every active racer
//
// The handlers take the module record in r3; the loops take nothing. Every
// racer loop walks the active table from slot 0, reading the race object's
// address again for each racer and asking Race::RacerCount again after every
// racer (a callee may change the count); a count of 0 or less runs no racer.
// A racer's vehicle is Vehicle::Get of its entry's vehicle index.
//
// Integer code but for EndRace's lfs of the distance figure; the flush bits
// are left as they came, apart from what the callees' overrides do (that of
// Race::RacerCount clears them while native_collision_world is on).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "racers_refusal.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/race_object.h"
#include "records/racer_driving.h"

using namespace ppc_ops;

// operator delete.
PPC_FUNC(sub_825A70E8);

namespace {

namespace rd = race_data;
namespace ro = race_object;
namespace re = racer_entry;
namespace veh = race_flow::vehicle;
namespace drv = racer_driving;
namespace halves = race_data_halves;

// lis r11,-32148: the page of the race data's pointer (23340), the course
// collision object's (23336) and the vehicle table's (11828).
constexpr uint64_t kGlobalsHigh = halves::kGlobalsHigh;
constexpr int32_t kRaceDataLow = halves::kPointer;
constexpr int32_t kCollisionLow = halves::Lo(drv::kCourseCollisionWord);
constexpr int32_t kVehicleTableLow = halves::Lo(veh::kTableWord);
static_assert(U32(kGlobalsHigh + kCollisionLow) == drv::kCourseCollisionWord);
static_assert(U32(kGlobalsHigh + kVehicleTableLow) == veh::kTableWord);

// lis r11,-32146; lwz r11,-32012(r11): the race object.
constexpr uint64_t kRaceObjectHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceObjectLow = halves::Lo(ro::kPointer);
static_assert(U32(kRaceObjectHigh + kRaceObjectLow) == ro::kPointer);

// lis r11,-32255; addi r6,r11,-26196: the debug text's format.
constexpr uint64_t kFormatHigh = 0xFFFFFFFF82010000ull;
constexpr int32_t kFormatLow = halves::Lo(drv::kDebugTextFormat);
static_assert(U32(kFormatHigh + kFormatLow) == drv::kDebugTextFormat);

// The race data's offsets as addis and a displacement.
constexpr int64_t kStagesHigh = halves::Ha(rd::kStages);  // addis 6
constexpr int32_t kStagesLow = halves::Lo(rd::kStages);   // -27104
constexpr int64_t kOriginHigh = halves::Ha(rd::kSetupOrigin);  // addis 10
constexpr int32_t kOriginLow = halves::Lo(rd::kSetupOrigin);   // 15088
constexpr int32_t kModeLow = halves::Lo(rd::kRaceMode);        // 15092
static_assert(kStagesHigh + kStagesLow == rd::kStages && kOriginHigh + kOriginLow == rd::kSetupOrigin);
static_assert(kOriginHigh + kModeLow == rd::kRaceMode);

constexpr uint64_t kCurrentStage = ~uint64_t{0};  // li rX,-1
constexpr uint32_t kOnlineOrigin = 6;
constexpr uint32_t kStageTypeOne = 1;
constexpr uint32_t kNoVehicle = 0xFFFFFFFFu;

// Frames: the loops and Abandon keep r31 (and r30); MarkStageRacers copies
// the current stage to its +80.
constexpr uint32_t kLoopFrame = 112;
constexpr uint32_t kAbandonFrame = 96;
constexpr uint32_t kEndRaceFrame = 112;
constexpr uint32_t kMarkFrame = 192;
constexpr int32_t kStageCopy = 80;
static_assert(kStageCopy + rd::stages::kRecordSize + 8 * 3 + 8 <= kMarkFrame);

// r3 := Race::RacerCount.
void AskCount(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.lr = return_address;
    sub_821705F8(ctx, base);  // Race::RacerCount
}

// lis r11,-32146; slwi r10,r31,2; lwz r11,-32012(r11); add r11,r10,r11;
// lwz r30,2308(r11): r30 := the entry of active racer r31.
void LoadEntry(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kRaceObjectHigh;
    ctx.r10 = Rlwinm(ctx.r31, 2, 0, 29);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceObjectLow);
    ctx.r11 = U32(ctx.r10 + ctx.r11);
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r11) + ro::kActive);
}

// lwz r3,20(r30); bl Vehicle::Get: r3 := the vehicle of entry r30.
void GetVehicle(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30) + re::kVehicle);
    ctx.lr = return_address;
    sub_820C0468(ctx, base);  // Vehicle::Get
}

// The active racer loop: r31 the slot, r30 its entry. `first` is the return
// address of the count asked before the first racer; the count after each
// racer is asked from `again`. body(ctx, base) runs for each racer with r30 set.
void EachRacer(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t again, void (*body)(PPCContext&, uint8_t*)) {
    AskCount(ctx, base, first);
    if (S32(ctx.r3) <= 0) return;  // cmpwi cr6,r3,0; ble cr6
    ctx.r31 = 0;                    // li r31,0
    do {
        LoadEntry(ctx, base);
        body(ctx, base);
        AskCount(ctx, base, again);
        ctx.r31 = ctx.r31 + 1;                 // addi r31,r31,1
    } while (S32(ctx.r31) < S32(ctx.r3));      // cmpw cr6,r31,r3; blt cr6
}

// bl Vehicle::Get; li r11,0; stb r11,2384(r3): the racer's stage byte 0.
void ClearStageByte(PPCContext& ctx, uint8_t* base, uint32_t get_return) {
    GetVehicle(ctx, base, get_return);
    ctx.r11 = 0;
    PPC_STORE_U8(U32(ctx.r3) + veh::kStageByte, static_cast<uint8_t>(ctx.r11));
}

// The tear-down both end handlers share: Vehicles::Destroy, AiDrivers::Destroy
// (its override tries the AI drivers' native first), then, in EndRace,
// TrackCollision::Unload (its override tries the collision world's native
// first).
void DestroyVehiclesAndDrivers(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.lr = return_address;
    sub_820C3B78(ctx, base);  // Vehicles::Destroy
    ctx.lr = return_address + 4;
    sub_8213B2B8(ctx, base);  // AiDrivers::Destroy
}

// lis r11,-32146; lwz r3,-32012(r11); bl operator delete; lis r11,-32146;
// li r10,0; stw r10,-32012(r11): the race object freed, its pointer 0.
void FreeRaceObject(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = kRaceObjectHigh;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + kRaceObjectLow);
    ctx.lr = return_address;
    sub_825A70E8(ctx, base);  // operator delete
    ctx.r11 = kRaceObjectHigh;
    ctx.r10 = 0;
    PPC_STORE_U32(U32(ctx.r11) + kRaceObjectLow, ctx.r10);
}

// The loops' bodies, entered with r30 the racer's entry.
void ClearStageFlagsBody(PPCContext& ctx, uint8_t* base) { ClearStageByte(ctx, base, 0x82171394); }
void MarkStageRacersClearBody(PPCContext& ctx, uint8_t* base) { ClearStageByte(ctx, base, 0x821713FC); }

// Vehicle::Update(r3 the vehicle, r4 its index, r5 the car entry, r6 1).
void UpdateVehicleBody(PPCContext& ctx, uint8_t* base) {
    GetVehicle(ctx, base, 0x8217150C);
    ctx.r11 = kGlobalsHigh;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + re::kCarEntry);  // lwz r10,24(r30)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + re::kVehicle);    // lwz r4,20(r30)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);   // lwz r11,23340(r11)
    ctx.r10 = Mulli(ctx.r10, rd::racers::kEntrySize);      // mulli r10,r10,3936
    ctx.r11 = U32(ctx.r10 + ctx.r11);                      // add r11,r10,r11
    ctx.r5 = U32(ctx.r11 + rd::kRacers);                   // addi r5,r11,48
    ctx.r6 = 1;                                            // li r6,1
    ctx.lr = 0x82171530;
    sub_820C3020(ctx, base);  // Vehicle::Update
}

// Vehicle::RefreshContacts(r3 the vehicle).
void SyncVehicleBody(PPCContext& ctx, uint8_t* base) {
    GetVehicle(ctx, base, 0x82171590);
    ctx.lr = 0x82171594;
    sub_820C0118(ctx, base);  // Vehicle::RefreshContacts
}

}  // namespace

// sub_82170550 RacerDriving::LoadCollision(r3 module): lis r11,-32148;
// lwz r3,23336(r11); b TrackCollision::Load.
PPC_FUNC_IMPL(__imp__sub_82170550) {
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + kCollisionLow);
    sub_820FF368(ctx, base);  // b TrackCollision::Load
}

// sub_82170560 RacerDriving::DebugPrint(r3 module): li r3,400; li r4,400;
// li r5,0; the format in r6; b to the title's debug text function, which
// is empty in this build.
PPC_FUNC_IMPL(__imp__sub_82170560) {
    ctx.r11 = kFormatHigh;
    ctx.r3 = drv::kDebugTextX;
    ctx.r4 = drv::kDebugTextY;
    ctx.r5 = 0;
    ctx.r6 = U32(ctx.r11 + kFormatLow);
    sub_82106540(ctx, base);  // b the debug text (EmptyDestructor)
}

// sub_82171250 RacerDriving::EndRace(r3 module), frame 112: r31 the race
// data, r30 the save data. With set-up origin 1 and race mode 2 or 3 the
// race's distance (f32 +6244 of vehicle record 0) goes to slot 0's totals;
// then the vehicles, the AI drivers and the course collision are destroyed
// and the race object freed. The module's state is left to its table.
PPC_FUNC_IMPL(__imp__sub_82171250) {
    guest_frames::Open(ctx, base, kEndRaceFrame, 2);
    ctx.r11 = kGlobalsHigh;
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);     // lwz r31,23340(r11)
    ctx.r11 = ctx.r31 + kOriginHigh;                           // addis r11,r31,10
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + kOriginLow);        // lwz r10,15088(r11)
    if (U32(ctx.r10) == drv::kTotalsOrigin) {                  // cmpwi cr6,r10,1; bne cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kModeLow);       // lwz r11,15092(r11)
        ctx.r11 = U32(ctx.r11 - drv::kTotalsFirstMode);        // addi r11,r11,-2
        if (U32(ctx.r11) <= drv::kTotalsLastMode - drv::kTotalsFirstMode) {  // cmplwi cr6,r11,1; bgt cr6
            ctx.r3 = 0;  // li r3,0
            ctx.lr = 0x82171294;
            sub_82105620(ctx, base);  // SaveData::Of
            ctx.r11 = kGlobalsHigh;
            ctx.r4 = ctx.r31;                                           // mr r4,r31
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kVehicleTableLow);    // lwz r11,11828(r11)
            ctx.f1 = Lfs(base, U32(ctx.r11) + veh::kDistanceFigure);    // lfs f1,6244(r11)
            ctx.lr = 0x821712A8;
            sub_82116C38(ctx, base);  // SaveData::AddToCarTotals
        }
    }
    DestroyVehiclesAndDrivers(ctx, base, 0x821712AC);
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + kCollisionLow);  // lwz r3,23336(r11)
    ctx.lr = 0x821712BC;
    sub_820FEFB0(ctx, base);  // TrackCollision::Unload
    FreeRaceObject(ctx, base, 0x821712C8);
    guest_frames::Close(ctx, base, kEndRaceFrame, 2);
}

// sub_82171308 RacerDriving::Abandon(r3 module), frame 96: r31 the module.
// The vehicles and the AI drivers destroyed, the race object freed, then the
// module's state 2.
PPC_FUNC_IMPL(__imp__sub_82171308) {
    guest_frames::Open(ctx, base, kAbandonFrame, 1);
    ctx.r31 = ctx.r3;  // mr r31,r3
    DestroyVehiclesAndDrivers(ctx, base, 0x82171320);
    FreeRaceObject(ctx, base, 0x82171330);
    ctx.r11 = drv::module::kAbandonedState;                           // li r11,2
    PPC_STORE_U32(U32(ctx.r31) + drv::module::kState, ctx.r11);       // stw r11,9604(r31)
    guest_frames::Close(ctx, base, kAbandonFrame, 1);
}

// sub_82171360 Racers::ClearStageFlags(r3 module), frame 112: r31 the slot,
// r30 its entry. Every active racer's stage byte 0. r3 the count last read.
PPC_FUNC_IMPL(__imp__sub_82171360) {
    guest_frames::Open(ctx, base, kLoopFrame, 2);
    EachRacer(ctx, base, 0x82171370, 0x821713A0, &ClearStageFlagsBody);
    guest_frames::Close(ctx, base, kLoopFrame, 2);
}

// sub_821713C0 Racers::MarkStageRacers(r3 module), frame 192: r31 the slot
// (then the race data), r30 the entry (then the stage slot), r29 the race
// data's stage list. Every active racer's stage byte cleared; the current
// stage copied to +80; unless its type is 2 or 3, the marks need an online
// race (origin 6) whose copied stage is not of type 1. Then each stage slot
// below the current stage's racer count (asked again after every slot): the
// main entry carrying the slot's racer id, when it holds a vehicle, has its
// vehicle's stage byte set to 1.
PPC_FUNC_IMPL(__imp__sub_821713C0) {
    guest_frames::Open(ctx, base, kMarkFrame, 3);
    EachRacer(ctx, base, 0x821713D8, 0x82171408, &MarkStageRacersClearBody);

    ctx.r11 = kGlobalsHigh;
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);  // lwz r31,23340(r11)
    ctx.r29 = ctx.r31 + kStagesHigh;                        // addis r29,r31,6
    ctx.r29 = ctx.r29 + kStagesLow;                         // addi r29,r29,-27104
    ctx.r5 = kCurrentStage;                                 // li r5,-1
    ctx.r4 = ctx.r29;                                       // mr r4,r29
    ctx.r3 = ctx.r1 + kStageCopy;                           // addi r3,r1,80
    ctx.lr = 0x82171438;
    sub_820FFD88(ctx, base);  // Stages::Copy (the wrapped draw step)
    ctx.r4 = kCurrentStage;   // li r4,-1
    ctx.r3 = ctx.r29;         // mr r3,r29
    ctx.lr = 0x82171444;
    sub_820FFC30(ctx, base);  // Stages::IsType2Or3
    if (S32(ctx.r3) == 0) {   // cmpwi cr6,r3,0; bne cr6
        ctx.r11 = ctx.r31 + kOriginHigh;                     // addis r11,r31,10
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kOriginLow);   // lwz r11,15088(r11)
        if (S32(ctx.r11) != static_cast<int32_t>(kOnlineOrigin) ||
            S32(PPC_LOAD_U32(U32(ctx.r1) + kStageCopy)) == static_cast<int32_t>(kStageTypeOne)) {
            guest_frames::Close(ctx, base, kMarkFrame, 3);
            return;
        }
    }

    ctx.r30 = 0;  // li r30,0
    for (;;) {
        ctx.r4 = kCurrentStage;  // li r4,-1
        ctx.r3 = ctx.r29;        // mr r3,r29
        ctx.lr = 0x82171474;
        sub_820FFC70(ctx, base);  // Stages::Word76: the racer count
        if (S32(ctx.r30) >= S32(ctx.r3)) break;  // cmpw cr6,r30,r3; bge cr6
        // qel-fix: the title walks as many slots as the count word says, and
        // a stage has four. A count above four (a saved race sets the word)
        // took the count word itself and the next stage's words as racer ids
        // and marked whichever vehicles they named. The walk stops after the
        // fourth slot, with one line per race object (racers_refusal.h).
        if (U32(ctx.r30) >= rd::stage::kSlotCount) {
            racers_refusal::RefuseStageRacers(S32(ctx.r3), rd::stage::kSlotCount);
            break;
        }
        ctx.r5 = kCurrentStage;  // li r5,-1
        ctx.r4 = ctx.r30;        // mr r4,r30
        ctx.r3 = ctx.r29;        // mr r3,r29
        ctx.lr = 0x82171490;
        sub_820FFC98(ctx, base);  // Stages::Racer: the slot's racer id
        ctx.lr = 0x82171494;
        sub_821705A8(ctx, base);  // Race::FindRacerEntry
        if (U32(ctx.r3) != 0) {   // cmplwi cr6,r3,0; beq cr6
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + re::kVehicle);  // lwz r3,20(r3)
            if (U32(ctx.r3) != kNoVehicle) {                    // cmpwi cr6,r3,-1; beq cr6
                ctx.lr = 0x821714A8;
                sub_820C0468(ctx, base);  // Vehicle::Get
                ctx.r11 = 1;              // li r11,1
                PPC_STORE_U8(U32(ctx.r3) + veh::kStageByte, static_cast<uint8_t>(ctx.r11));  // stb r11,2384(r3)
            }
        }
        ctx.r30 = ctx.r30 + 1;  // addi r30,r30,1
    }
    guest_frames::Close(ctx, base, kMarkFrame, 3);
}

// sub_821714D8 Racers::UpdateVehicles(), frame 112: r31 the slot, r30 its
// entry. Vehicle::Update of every active racer with its vehicle, its vehicle
// index, its race data car entry (race data + 48 + 3,936 x the entry's car
// index, a 32-bit sum) and 1. r3 the count last read.
PPC_FUNC_IMPL(__imp__sub_821714D8) {
    guest_frames::Open(ctx, base, kLoopFrame, 2);
    EachRacer(ctx, base, 0x821714E8, 0x82171540, &UpdateVehicleBody);
    guest_frames::Close(ctx, base, kLoopFrame, 2);
}

// sub_82171560 Racers::SyncVehicles(), frame 112: r31 the slot, r30 its
// entry. Vehicle::RefreshContacts of every active racer's vehicle. r3 the
// count last read.
PPC_FUNC_IMPL(__imp__sub_82171560) {
    guest_frames::Open(ctx, base, kLoopFrame, 2);
    EachRacer(ctx, base, 0x82171570, 0x8217159C, &SyncVehicleBody);
    guest_frames::Close(ctx, base, kLoopFrame, 2);
}
