// Translated functions: giving racers vehicles and AI drivers.
// sub_821706E8 Racers::SetUpRacer gives a racer entry the first vehicle
// record whose slot word is -1 (built afresh) or 0 (rebuilt in place),
// places it on the route, clears its car input and runs one physics step;
// sub_82171718 Racers::RebuildVehicles rebuilds the vehicle and the AI driver
// of every entry that holds a vehicle and lists them as the active racers
// again; sub_82170FF8 AiDriver::Setup resets a vehicle's AI driver, sets its
// parameters from a data-table item and starts it or holds it. Setup has an
// override (src/racer_controllers/), so it gets no forward here.
//
// A car input is cleared through CarInput::Clear, whose override runs the AI
// drivers' native under native_ai_drivers, on a record of the caller's frame
// (+18 and +19 are not cleared and copied as the frame holds them). The race
// data's car entry of racer entry e is RaceData + 48 + 3,936 x e's car entry
// index; vehicle v's car input is the table word at 0x826C5B30 + 4 x (v & 0xFF).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "racer_controllers/setup.h"
#include "records/race_data.h"
#include "records/race_object.h"

using namespace ppc_ops;

// Vehicle::Get, Vehicle::Build, Vehicle::Rebuild, Vehicle::PlaceOnRoute,
// Vehicle::SpeedRecord, Vehicle::Step, Vehicle::UpdateRouteHeading,
// CarInput::Clear; AiDriver::Of, AiDriver::Reset, DataTables::Item,
// AiDriver::SetParams, AiDriver::StartRace, AiDriver::ResetControl.
PPC_FUNC(sub_820C0468);
PPC_FUNC(sub_820C3150);
PPC_FUNC(sub_820C33B8);
PPC_FUNC(sub_820C3608);
PPC_FUNC(sub_820C0590);
PPC_FUNC(sub_820B6498);
PPC_FUNC(sub_820C23E8);
PPC_FUNC(sub_820C96E8);
PPC_FUNC(sub_82139728);
PPC_FUNC(sub_8213AAA8);
PPC_FUNC(sub_82117178);
PPC_FUNC(sub_82138D00);
PPC_FUNC(sub_82139DA0);
PPC_FUNC(sub_82139580);
PPC_FUNC(sub_82170FF8);

namespace {

namespace ro = race_object;
namespace re = racer_entry;
namespace rd = race_data;
namespace ce = race_data::car_entry;

// lis r11,-32148: the race data's pointer (0x826C5B2C) and the car-input
// table (0x826C5B30).
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceDataLow = static_cast<int32_t>(rd::kPointer & 0xFFFFu);
constexpr int32_t kInputTableLow = static_cast<int32_t>(rd::kCarInputTable & 0xFFFFu);
static_assert((rd::kPointer & 0xFFFF0000u) == 0x826C0000u && kRaceDataLow < 0x8000);
static_assert((rd::kCarInputTable & 0xFFFF0000u) == 0x826C0000u && kInputTableLow < 0x8000);

// K34 (lis r11,-32256; lfs 2612(r11)); the route value of an entry placed
// from its own position, 0x82009974 (lis r11,-32255; lfs -26252(r11)); the
// settling step's time step, 0x826193C8 (lis r11,-32158; lfs -27704(r11)).
constexpr int32_t kKZero = 0x0A34;
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t kKOwnPositionValue = -26252;
constexpr uint64_t kStepTimeHigh = 0xFFFFFFFF82620000ull;
constexpr int32_t kKStepTime = -27704;
static_assert(0x82010000u - 26252u == 0x82009974u && 0x82620000u - 27704u == 0x826193C8u);

// The vehicle record's stage byte and its speed record.
constexpr int32_t kVehicleStageByte = 2384;
constexpr int32_t kVehicleSpeedRecord = 6160;

constexpr int32_t kEntryFlags = re::kFlags, kEntryPosition = re::kSection, kEntryVehicle = re::kVehicle,
                  kEntryCarEntry = re::kCarEntry;
constexpr int32_t kSlots = ro::kSlots, kActive = ro::kActive, kRacerCount = ro::kRacerCount,
                  kMainCount = ro::kMainCount, kActiveMain = ro::kActiveMain, kActiveExtra = ro::kActiveExtra;
constexpr int32_t kCarPosition = ce::kStartSection, kCarFloat = ce::kStartFloat, kCarRacerId = ce::kRacerId;
constexpr int32_t kCarEntrySize = rd::car_entry::kSize, kRacers = rd::kRacers;

// Racers::SetUpRacer's frame, 160 bytes: r31 entry, r30 race, r29 v, r28 the
// vehicle, r27 the car entry; the position copy at +80, the car input at +88.
constexpr uint32_t kSetUpFrame = 160;
constexpr unsigned kSetUpSaved = 5;
constexpr int32_t kSetUpPosition = 80, kSetUpInput = 88;

// Racers::RebuildVehicles's frame, 176 bytes: r31 race, r30 the set-up flag,
// r29 the entry index, r28 the entry, r27 the vehicle, r26 the car entry; the
// car input at +80, the mode word at +100.
constexpr uint32_t kRebuildFrame = 176;
constexpr unsigned kRebuildSaved = 6;
constexpr int32_t kRebuildInput = 80, kRebuildMode = 100;

// out := the car entry of the entry at `entry` (lis r11,-32148; lwz
// r11,23340(r11); lwz r10,24(entry); mulli r10,r10,3936; add r11,r10,r11;
// addi out,r11,48).
void CarEntryOf(PPCContext& ctx, uint8_t* base, uint64_t entry, uint64_t& out) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceDataLow);
    ctx.r10 = PPC_LOAD_U32(entry + kEntryCarEntry);
    ctx.r10 = Mullw(ctx.r10, kCarEntrySize);
    ctx.r11 = U32(ctx.r10 + ctx.r11);
    out = U32(ctx.r11 + kRacers);
}

// The cleared record at r1 + at into vehicle v's car input: r3 = the record;
// CarInput::Clear; then the five words through r11 to r7 into the table's
// record of (v & 0xFF).
void ClearAndCopyInput(PPCContext& ctx, uint8_t* base, int32_t at, uint64_t v, uint32_t return_address) {
    ctx.r3 = U32(ctx.r1 + at);
    ctx.lr = return_address;
    sub_820C96E8(ctx, base);  // CarInput::Clear
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = U32(ctx.r11 + kInputTableLow);
    ctx.r10 = Rlwinm(v, 2, 22, 29);  // (v & 0xFF) x 4
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));
    for (int32_t word = 0; word < 20; word += 4) {
        ctx.r9 = PPC_LOAD_U32(ctx.r1 + at + word);
        PPC_STORE_U32(U32(ctx.r10 + word), ctx.r9);
    }
}

// Racers::RebuildVehicles's work on the entry at r28 (its vehicle index not
// -1): the vehicle rebuilt, the set-up bit, the slot word, the car input, the
// AI driver set up, and the entry appended to the active racers, counted in
// the word at r31 + part.
void RebuildEntry(PPCContext& ctx, uint8_t* base, int32_t part, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(ctx.r28 + kEntryVehicle);
    ctx.lr = return_address;
    sub_820C0468(ctx, base);  // Vehicle::Get
    ctx.r27 = ctx.r3;
    CarEntryOf(ctx, base, ctx.r28, ctx.r26);
    ctx.r11 = PPC_LOAD_U32(ctx.r28 + kEntryVehicle);
    ctx.r10 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r10 = U32(ctx.r10 + ctx.r31);
    ctx.r9 = PPC_LOAD_U32(ctx.r10 + kSlots);
    ctx.r4 = ctx.r26;
    ctx.r3 = ctx.r27;
    if (S32(ctx.r9) == ro::kSlotBuild) {
        ctx.lr = return_address + 0x30;
        sub_820C3150(ctx, base);  // Vehicle::Build
    } else {
        ctx.lr = return_address + 0x38;
        sub_820C33B8(ctx, base);  // Vehicle::Rebuild
    }
    if (U32(ctx.r30) != 0) {
        ctx.r11 = PPC_LOAD_U32(ctx.r28 + kEntryFlags);
        ctx.r11 = ctx.r11 | re::kSetUp;
        PPC_STORE_U32(ctx.r28 + kEntryFlags, ctx.r11);
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r28 + kEntryVehicle);
    ctx.r10 = ro::kSlotGiven;
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r11 = U32(ctx.r11 + ctx.r31);
    PPC_STORE_U32(ctx.r11 + kSlots, ctx.r10);
    ctx.r11 = PPC_LOAD_U32(ctx.r28 + kEntryVehicle);
    ClearAndCopyInput(ctx, base, kRebuildInput, ctx.r11, return_address + 0x6C);
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r1 + kRebuildMode, ctx.r11);
    ctx.r5 = U32(ctx.r1 + kRebuildMode);
    ctx.r4 = U32(ctx.r26 + kCarRacerId);
    ctx.r3 = U32(ctx.r28 + kEntryVehicle);
    ctx.lr = return_address + 0xB8;
    sub_82170FF8(ctx, base);  // AiDriver::Setup
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kRacerCount);
    ctx.r10 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r10 = U32(ctx.r10 + ctx.r31);
    PPC_STORE_U32(ctx.r10 + kActive, ctx.r28);
    ctx.r11 = ctx.r11 + 1;
    PPC_STORE_U32(ctx.r31 + kRacerCount, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + part);
    ctx.r11 = ctx.r11 + 1;
    PPC_STORE_U32(ctx.r31 + part, ctx.r11);
}

}  // namespace

// Racers::SetUpRacer(r3 race, r4 entry), frame 160. r3 = 1 when the entry got
// vehicle record v (the first whose slot word is -1 or 0), else 0.
PPC_FUNC_IMPL(__imp__sub_821706E8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r30 = ctx.r3;
    ctx.r31 = ctx.r4;
    ctx.r29 = 0;
    ctx.r11 = U32(ctx.r30 + kSlots);
    for (;;) {
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0);
        if (S32(ctx.r10) == ro::kSlotBuild || S32(ctx.r10) == ro::kSlotFree) break;
        ctx.r29 = ctx.r29 + 1;
        ctx.r11 = ctx.r11 + 4;
        if (S32(ctx.r29) >= static_cast<int32_t>(ro::kVehicleCount)) {
            ctx.r3 = 0;
            guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
            return;
        }
    }
    PPC_STORE_U32(ctx.r31 + kEntryVehicle, ctx.r29);
    ctx.r3 = ctx.r29;
    ctx.lr = 0x82170740;
    sub_820C0468(ctx, base);  // Vehicle::Get
    ctx.r28 = ctx.r3;
    CarEntryOf(ctx, base, ctx.r31, ctx.r27);
    ctx.r11 = Rlwinm(ctx.r29, 2, 0, 29);
    ctx.r11 = U32(ctx.r11 + ctx.r30);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kSlots);
    ctx.r4 = ctx.r27;
    ctx.r3 = ctx.r28;
    if (S32(ctx.r10) == ro::kSlotBuild) {
        ctx.lr = 0x82170778;
        sub_820C3150(ctx, base);  // Vehicle::Build
    } else if (S32(ctx.r10) == ro::kSlotFree) {
        ctx.lr = 0x82170788;
        sub_820C33B8(ctx, base);  // Vehicle::Rebuild
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kEntryFlags);
    if ((ctx.r11 & re::kFromCarEntry) != 0) {
        ctx.r11 = PPC_LOAD_U32(ctx.r27 + kCarPosition);
        PPC_STORE_U32(ctx.r1 + kSetUpPosition, ctx.r11);
        ctx.f1 = Lfs(base, ctx.r27 + kCarFloat);
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kKZero);
        Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
        if (ctx.cr6.eq) {
            ctx.r11 = 1;
            PPC_STORE_U8(ctx.r28 + kVehicleStageByte, ctx.r11);
        }
    } else {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kEntryPosition);
        PPC_STORE_U32(ctx.r1 + kSetUpPosition, ctx.r11);
        ctx.r11 = kConstantsHigh2;
        ctx.f1 = Lfs(base, ctx.r11 + kKOwnPositionValue);
    }
    ctx.r11 = kConstantsHigh;
    ctx.f2 = Lfs(base, ctx.r11 + kKZero);
    ctx.r7 = 1;
    ctx.r6 = 0;  // lane side
    ctx.r4 = U32(ctx.r1 + kSetUpPosition);
    ctx.r3 = ctx.r28;
    ctx.lr = 0x821707F4;
    sub_820C3608(ctx, base);  // Vehicle::PlaceOnRoute
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kEntryVehicle);
    ClearAndCopyInput(ctx, base, kSetUpInput, ctx.r11, 0x82170800);
    ctx.r4 = ctx.r28;
    ctx.r3 = U32(ctx.r28 + kVehicleSpeedRecord);
    ctx.lr = 0x82170848;
    sub_820C0590(ctx, base);  // Vehicle::SpeedRecord
    ctx.r11 = kStepTimeHigh;
    ctx.f1 = Lfs(base, ctx.r11 + kKStepTime);
    ctx.r3 = ctx.r28;
    ctx.lr = 0x82170858;
    sub_820B6498(ctx, base);  // Vehicle::Step
    ctx.r6 = 1;
    ctx.r5 = 0;
    ctx.r4 = ctx.r28;
    ctx.r3 = U32(ctx.r28 + kVehicleSpeedRecord);
    ctx.lr = 0x8217086C;
    sub_820C23E8(ctx, base);  // Vehicle::UpdateRouteHeading
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kEntryFlags);
    ctx.r11 = ctx.r11 | (re::kSetUp | re::kHasVehicle);
    PPC_STORE_U32(ctx.r31 + kEntryFlags, ctx.r11);
    ctx.r10 = ro::kSlotGiven;
    ctx.r11 = Rlwinm(ctx.r29, 2, 0, 29);
    ctx.r11 = U32(ctx.r11 + ctx.r30);
    PPC_STORE_U32(ctx.r11 + kSlots, ctx.r10);
    ctx.r3 = 1;
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}

// AiDriver::Setup(r3 vehicle index word, r4 item index word, r5 mode word),
// frame 128: r31 the item word, r30 the mode word, r29 the driver; the
// vehicle index copied to +80 for AiDriver::Of. r3 = what StartRace (mode 0)
// or ResetControl leaves.
PPC_FUNC_IMPL(__imp__sub_82170FF8) {
    guest_frames::Open(ctx, base, racer_controllers::kSetupFrame, 3);
    ctx.r31 = ctx.r4;
    ctx.r30 = ctx.r5;
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    PPC_STORE_U32(ctx.r1 + racer_controllers::kSetupIndexCopy, ctx.r11);
    ctx.r3 = U32(ctx.r1 + racer_controllers::kSetupIndexCopy);
    ctx.lr = 0x82171028;
    sub_82139728(ctx, base);  // AiDriver::Of
    ctx.r29 = ctx.r3;
    ctx.lr = 0x82171030;
    sub_8213AAA8(ctx, base);  // AiDriver::Reset
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0);
    if (S32(ctx.r11) < 0) {
        ctx.r4 = 0;
    } else if (!racer_controllers::ItemIndexInTable(S32(ctx.r11))) {
        // qel-fix: the title hands any non-negative index to DataTables::Item,
        // and SetParams then reads 3,008 bytes wherever that address falls;
        // an index at or past the table's item count is taken as no item,
        // with a warning.
        racer_controllers::ReportItemPastTable(S32(ctx.r11));
        ctx.r4 = 0;
    } else {
        ctx.r3 = ctx.r11;
        ctx.lr = 0x82171044;
        sub_82117178(ctx, base);  // DataTables::Item
        ctx.r4 = ctx.r3;
    }
    ctx.r3 = ctx.r29;
    ctx.lr = 0x82171058;
    sub_82138D00(ctx, base);  // AiDriver::SetParams
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0);
    ctx.r3 = ctx.r29;
    if (U32(ctx.r11) == 0) {
        ctx.lr = 0x8217106C;
        sub_82139DA0(ctx, base);  // AiDriver::StartRace
    } else {
        ctx.lr = 0x82171074;
        sub_82139580(ctx, base);  // AiDriver::ResetControl
    }
    guest_frames::Close(ctx, base, racer_controllers::kSetupFrame, 3);
}

// Racers::RebuildVehicles(r3 race, r4 set-up flag), frame 176: the active
// racers counted afresh from the main entries (the main count read again
// after each) and then the three extra entries, each entry with a vehicle
// rebuilt and its driver set up in held control; nothing is placed.
PPC_FUNC_IMPL(__imp__sub_82171718) {
    guest_frames::Open(ctx, base, kRebuildFrame, kRebuildSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + kRacerCount, ctx.r11);
    PPC_STORE_U32(ctx.r31 + kActiveMain, ctx.r11);
    PPC_STORE_U32(ctx.r31 + kActiveExtra, ctx.r11);
    ctx.r29 = 0;
    ctx.r28 = U32(ctx.r31 + ro::kEntries);
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kMainCount);
        if (S32(ctx.r29) >= S32(ctx.r11)) break;
        ctx.r10 = PPC_LOAD_U32(ctx.r28 + kEntryVehicle);
        if (S32(ctx.r10) != -1) RebuildEntry(ctx, base, kActiveMain, 0x82171780);
        ctx.r29 = ctx.r29 + 1;
        ctx.r28 = ctx.r28 + re::kSize;
    }
    ctx.r29 = ro::kMainEntryCount;
    ctx.r28 = U32(ctx.r31 + ro::kExtraEntries);
    for (;;) {
        ctx.r10 = PPC_LOAD_U32(ctx.r28 + kEntryVehicle);
        if (S32(ctx.r10) != -1) RebuildEntry(ctx, base, kActiveExtra, 0x82171860);
        ctx.r29 = ctx.r29 + 1;
        ctx.r28 = ctx.r28 + re::kSize;
        if (S32(ctx.r29) >= static_cast<int32_t>(ro::kEntryCount)) break;
    }
    guest_frames::Close(ctx, base, kRebuildFrame, kRebuildSaved);
}
