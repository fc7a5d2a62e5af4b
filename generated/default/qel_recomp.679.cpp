// Translated function: the racers' set-up for the start (sub_82173050
// Racers::SetUpForStart). The race data's car entries become the race
// object's racer entries with their start positions (the player's own, a
// place beside the player for the current stage's racers, a start point of
// the progress conditions, or 30 slices more along the route for each other
// car), the racers nearest the player get vehicles and AI drivers, and up to
// three extra racers are spread behind the player from the extra-car table.
//
// Registers: r31 the race object, r30 the first car entry, r29 the race
// data, r28 the player's car entry, r27 the car entry index j (later the
// list node, then the extra number k), r26 car entry j, r25 the offset
// direction d, r24 the stage racers' count a, r23 the pushes' step (30, 60,
// ...), r22 the stage list, r21 the racer entry, r20 the player's road kind,
// r19 the extra-car word, r18 the previous car code, r17 s, r16 s / 2, r15
// s / 4, r14 the race data word +670,432; f31 R (K30 / the slice length),
// f30 the distance limit for a vehicle.
//
// The frame (1,984 bytes; LR at the caller's r1 - 8, r31 to r14 below it,
// then f31 and f30, the lowest at the caller's r1 - 168):
//   r1 + 80    the distance list (nodes, head +1600, cursor +1604, count +1608)
//   r1 + 1696  a CarInput cleared for a racer given a vehicle
//   r1 + 1720  the player's slice point
//   r1 + 1736  the racer's slice point
//   r1 + 1752  their difference, its y the K34 word
//   r1 + 1768  the difference normalised (Vec3::Normalize's output)
//   r1 + 1784  the route position being moved (section, slice)
//   r1 + 1788  the extra racers' base position
//   r1 + 1792  the mode word handed to AiDriver::Setup (1)
//   r1 + 1796  the item word handed to AiDriver::Setup for an extra racer (-1)
//   r1 + 1800  the conversion doubleword (fctiwz results, the limit as a float)
//
// Scalar floating-point code: the flush bits are cleared on entry. The
// steps are single precision as the guest's fdivs, fmuls and fmsubs round
// them; the conversions are fctiwz (toward zero, NaN 0x80000000, 2^31 and
// above 0x7FFFFFFF).
#include "qel_pch.h"

#include "ai_drivers/flags.h"
#include "ai_drivers/reading.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "racer_controllers/setup.h"
#include "racers_setup_refusal.h"
#include "records/data_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"

using namespace ppc_ops;

PPC_FUNC(sub_82170CB8);  // SectionLists::Build
PPC_FUNC(sub_821434E8);  // ProgressConditions::Instance
PPC_FUNC(sub_82144A38);  // ProgressConditions::PlaceStart
PPC_FUNC(sub_82105620);  // SaveData::Of
PPC_FUNC(sub_820FFCF8);  // Stages::HasRacer
PPC_FUNC(sub_82117178);  // DataTables::Item
PPC_FUNC(sub_82170F18);  // Race::AdvancePositionForRacer
PPC_FUNC(sub_82170F90);  // Race::NormalizePositionForRacer
PPC_FUNC(sub_820F9768);  // TrackRoute::SlicePoint
PPC_FUNC(sub_82170860);  // RoadKinds::Compatible
PPC_FUNC(sub_82294068);  // Vec3::Sub
PPC_FUNC(sub_822941B0);  // Vec3::Normalize
PPC_FUNC(sub_82170AA0);  // SortedList::Insert
PPC_FUNC(sub_82170FF8);  // AiDriver::Setup
PPC_FUNC(sub_82171070);  // ExtraRacers::PickCarCode

namespace {

namespace ro = race_object;
namespace re = racer_entry;
namespace rd = race_data;
namespace ce = race_data::car_entry;
namespace rf = race_data::racer_flags;
using race_data_halves::Ha;
using race_data_halves::Lo;

// lis r11,-32148: the route object (0x826C5B10), the race data's pointer
// (0x826C5B2C) and the car-input table (0x826C5B30).
constexpr uint64_t kGlobalsHigh = race_data_halves::kGlobalsHigh;
constexpr int32_t kRouteLow = 0x5B10;
constexpr int32_t kRaceDataLow = race_data_halves::kPointer;
constexpr int32_t kInputTableLow = Lo(rd::kCarInputTable);
static_assert(U32(kGlobalsHigh + kInputTableLow) == rd::kCarInputTable);

// The route record: its slice length and its table of section records,
// whose byte +3 is the section's road kind.
constexpr uint32_t kRouteSliceLength = 8;
constexpr uint32_t kRouteSections = 12;
constexpr uint32_t kSectionRoadKind = 3;

// The title's float words: K30 and K34 (lis r11,-32256; 2608 and 2612), the
// extra racers' stretch and the vehicle distance limit after it (lis
// r11,-32255; -26264 and -26260), and the step taken off the base (lis
// r11,-32256; 10704).
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t kExtraSpanLow = -26264;
constexpr int32_t kVehicleLimitLow = -26260;
constexpr int32_t kBaseStepLow = 0x29D0;
static_assert(U32(kConstantsHigh2 + kExtraSpanLow) == 0x82009968u);
static_assert(U32(kConstantsHigh2 + kVehicleLimitLow) == 0x8200996Cu);

// The race data words read here beyond the records.
constexpr uint32_t kPatternBase = rd::kRandomTenth;  // added to an extra entry's pattern counter
constexpr uint32_t kDirectionOrigin = 1;  // the set-up origin of the offset direction and the start-place step
constexpr uint32_t kStartPlaceMode = 2;
constexpr uint32_t kNoExtras = 0x2000;   // race flags: no extra racers

// The save data's words.
constexpr uint32_t kSaveDirection = 6100;
constexpr uint32_t kSaveStartPlace = 6108;

// The progress conditions' start point table (12-byte records from the
// pointer at +156; section +4, slice +6).
constexpr uint32_t kStartPoints = 156;
constexpr uint32_t kStartPointSize = 12;
constexpr uint32_t kStartPointSection = 4;
constexpr uint32_t kStartPointSlice = 6;

// A data-table item's kind byte.
constexpr uint32_t kItemKind = 36;

// The racer flags of a car entry this function tests.
constexpr uint32_t kRacing = rf::kFirstPlayer | rf::kStageRacer | rf::kSecondPlayer;
constexpr uint32_t kOwnPosition = rf::kFirstPlayer | rf::kSecondPlayer;
constexpr uint32_t kLeftOut = 0x100;

// Racer entry flags written.
constexpr uint32_t kEntryRacer = 0x1;
constexpr uint32_t kExtraFlags = re::kExtra | re::kHasVehicle;  // 0x42

constexpr uint32_t kPushStep = 30;
constexpr uint32_t kStartRacers = 4;
constexpr int32_t kPlacementMargin = 15;
constexpr uint32_t kPatternLength = 42;
constexpr int32_t kPatternSpread = 10;

// The list's words.
constexpr uint32_t kNodeValue = 0;
constexpr uint32_t kNodeKey = 4;
constexpr uint32_t kNodeNext = 12;
constexpr uint32_t kListHead = 1600;
constexpr uint32_t kListCursor = 1604;
constexpr uint32_t kListCount = 1608;

// The frame.
constexpr uint32_t kFrame = 1984;
constexpr unsigned kSavedGprs = 18;  // r31..r14
constexpr unsigned kSavedFprs = 2;   // f31, f30
constexpr int32_t kList = 80, kInput = 1696, kPlayerPoint = 1720, kPoint = 1736, kDifference = 1752,
                  kNormalised = 1768, kPosition = 1784, kBasePosition = 1788, kMode = 1792, kItem = 1796,
                  kConversion = 1800;
static_assert(kList + kListCount + 4 <= kInput);
static_assert(kConversion + 8 <= kFrame - 8 * (1 + kSavedGprs + kSavedFprs));

// Return addresses, in code order.
constexpr uint32_t kRetBuildLists = 0x82173094u;
constexpr uint32_t kRetInstance = 0x82173104u;
constexpr uint32_t kRetSaveForPlace = 0x82173110u;
constexpr uint32_t kRetPlaceStart = 0x82173120u;
constexpr uint32_t kRetSaveForDirection = 0x82173140u;
constexpr uint32_t kRetHasRacer = 0x821731E4u;
constexpr uint32_t kRetItem = 0x82173210u;
constexpr uint32_t kRetNormalize = 0x82173248u;
constexpr uint32_t kRetAdvanceBehind = 0x82173260u;
constexpr uint32_t kRetPointInstance = 0x82173284u;
constexpr uint32_t kRetPush = 0x821732D0u;
constexpr uint32_t kRetPlayerPoint = 0x821733B0u;
constexpr uint32_t kRetInsertPlayer = 0x82173408u;
constexpr uint32_t kRetCompatible = 0x82173440u;
constexpr uint32_t kRetRacerPoint = 0x82173460u;
constexpr uint32_t kRetSub = 0x82173474u;
constexpr uint32_t kRetNormalise = 0x8217348Cu;
constexpr uint32_t kRetInsertRacer = 0x8217349Cu;
constexpr uint32_t kRetMainSetup = 0x82173590u;
constexpr uint32_t kRetBaseAdvance = 0x82173698u;
constexpr uint32_t kRetExtraAdvance = 0x821737ACu;
constexpr uint32_t kRetPick = 0x82173820u;
constexpr uint32_t kRetExtraSetup = 0x82173930u;

void Call(PPCContext& ctx, uint8_t* base, PPCFunc* f, uint32_t return_address) {
    ctx.lr = return_address;
    f(ctx, base);
}

// r11 := the race data word at `offset` (addis r11,r29,Ha; lwz r11,Lo(r11)).
uint64_t RaceWord(PPCContext& ctx, uint8_t* base, uint32_t offset) {
    ctx.r11 = U32(ctx.r29 + Ha(offset));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Lo(offset));
    return ctx.r11;
}

// r11 := the route record (lis r11,-32148; lwz r11,23312(r11)).
void LoadRoute(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + kRouteLow));
}

// r3 := the road kind of the section half-word at `position`.
void RoadKindAt(PPCContext& ctx, uint8_t* base, uint64_t position) {
    LoadRoute(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRouteSections);        // lwz r11,12(r11)
    ctx.r10 = SignHalf(PPC_LOAD_U16(U32(position)));              // lha r10,0(position)
    ctx.r10 = Rlwinm(ctx.r10, 2, 0, 29);                          // slwi r10,r10,2
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));               // lwzx r11,r10,r11
    ctx.r3 = PPC_LOAD_U8(U32(ctx.r11) + kSectionRoadKind);        // lbz r3,3(r11)
}

// r26 := car entry r27 (mulli r11,r27,3936; add r26,r11,r30).
void CarEntryAtIndex(PPCContext& ctx) {
    ctx.r11 = Mulli(ctx.r27, ce::kSize);
    ctx.r26 = U32(ctx.r11 + ctx.r30);
}

// TrackRoute::SlicePoint(r1 + out, lane 0, the position at `position`).
void SlicePointOf(PPCContext& ctx, uint8_t* base, uint64_t position, int32_t out, uint32_t return_address) {
    ctx.r6 = SignHalf(PPC_LOAD_U16(U32(position) + 2));  // lha r6,2(position)
    ctx.r5 = SignHalf(PPC_LOAD_U16(U32(position) + 0));  // lha r5,0(position)
    ctx.r4 = 0;                                           // li r4,0
    ctx.r3 = U32(ctx.r1 + out);
    Call(ctx, base, sub_820F9768, return_address);
}

// SortedList::Insert(the frame's list, r21, f1).
void Insert(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r4 = ctx.r21;
    ctx.r3 = U32(ctx.r1 + kList);
    Call(ctx, base, sub_82170AA0, return_address);
}

// The frame's CarInput cleared and copied into the car input of vehicle
// index `index` (the table's record of index & 0xFF): the AI drivers' native
// under native_ai_drivers, else the title's 20 zero bytes.
void ClearCarInput(PPCContext& ctx, uint8_t* base, uint64_t index) {
    ctx.r3 = U32(ctx.r1 + kInput);  // addi r3,r1,1696
    if (FLAGS_native_ai_drivers_storage_().get()) {
        ai_drivers::ClearCarInput(base, U32(ctx.r3));
    } else {
        ctx.r11 = 0;  // li r11,0
        for (uint32_t word = 0; word < rd::car_input::kSize; word += 4) PPC_STORE_U32(U32(ctx.r3) + word, ctx.r11);
    }
    ctx.r11 = U32(kGlobalsHigh + kInputTableLow);       // addi r11,r11,23344
    ctx.r10 = Rlwinm(index, 2, 22, 29);                 // rlwinm r10,index,2,22,29: (index & 0xFF) x 4
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));     // lwzx r10,r10,r11
    for (uint32_t word = 0; word < rd::car_input::kSize; word += 4) {
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r1) + kInput + word);
        PPC_STORE_U32(U32(ctx.r10) + word, ctx.r9);
    }
}

// Entry r21 takes the next active slot: its vehicle index, the slot's entry
// pointer and vehicle slot word 1. r11 := the slot.
void TakeSlot(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ro::kRacerCount);     // lwz r11,2364(r31)
    PPC_STORE_U32(U32(ctx.r21) + re::kVehicle, ctx.r11);        // stw r11,20(r21)
    ctx.r10 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r10 = U32(ctx.r10 + ctx.r31);
    PPC_STORE_U32(U32(ctx.r10) + ro::kActive, ctx.r21);         // stw r21,2308(r10)
    ctx.r9 = ro::kSlotGiven;                                    // li r9,1
    PPC_STORE_U32(U32(ctx.r10) + ro::kSlots, ctx.r9);           // stw r9,2336(r10)
}

// The word at r31 + offset up by one.
void CountUp(PPCContext& ctx, uint8_t* base, uint32_t offset) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + offset);
    ctx.r11 = U32(ctx.r11 + 1);
    PPC_STORE_U32(U32(ctx.r31) + offset, ctx.r11);
}

// fctiwz f0; stfiwx to the conversion slot; lwz: r11 := trunc(f0).
void Truncate(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = Fctiwz(ctx.f0);
    Stfiwx(base, ctx.r1 + kConversion, ctx.f0);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kConversion);
}

// The section lists, the player, the start-place step and the
// offset direction. False without a player.
bool FindPlayer(PPCContext& ctx, uint8_t* base) {
    LoadRoute(ctx, base);
    ctx.f1 = Lfs(base, U32(ctx.r11) + kRouteSliceLength);    // lfs f1,8(r11)
    ctx.r4 = ctx.r30;
    ctx.r3 = U32(ctx.r31 + ro::kSectionLists);                // addi r3,r31,2392
    Call(ctx, base, sub_82170CB8, kRetBuildLists);            // SectionLists::Build

    ctx.r28 = 0;
    for (ctx.r27 = 0;; ctx.r27 = U32(ctx.r27 + 1)) {
        if (S32(ctx.r27) >= S32(RaceWord(ctx, base, rd::kRacerCount))) break;  // cmpw r27,r11; bge
        CarEntryAtIndex(ctx);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r26) + ce::kFlags);     // lwz r11,3888(r26)
        if ((U32(ctx.r11) & rf::kFirstPlayer) != 0) {          // clrlwi. r11,r11,31; bne
            ctx.r28 = ctx.r26;
            break;
        }
    }
    if (U32(ctx.r28) == 0) {
        // qel-fix: without a car entry with flag 0x1 the title took the
        // player's start position from guest 3,904 (its car entry pointer 0)
        // and placed every racer from it. No racer entries are made: the race
        // has no racers to place, and the set-up goes on with none.
        racers_setup_refusal::RefuseNoPlayer(U32(RaceWord(ctx, base, rd::kRacerCount)));
        return false;
    }

    if (U32(RaceWord(ctx, base, rd::kSetupOrigin)) == kDirectionOrigin &&
        U32(RaceWord(ctx, base, rd::kRaceMode)) == kStartPlaceMode) {
        Call(ctx, base, sub_821434E8, kRetInstance);            // ProgressConditions::Instance
        if (U32(ctx.r3) != 0) {                                 // cmplwi r3,0; beq
            ctx.r3 = 0;
            Call(ctx, base, sub_82105620, kRetSaveForPlace);    // SaveData::Of
            ctx.r4 = U32(ctx.r28 + ce::kStartSection);          // addi r4,r28,3904
            ctx.r3 = U32(ctx.r3 + kSaveStartPlace);             // addi r3,r3,6108
            Call(ctx, base, sub_82144A38, kRetPlaceStart);      // ProgressConditions::PlaceStart
        }
    }

    ctx.r25 = 0;  // li r25,0
    if (U32(RaceWord(ctx, base, rd::kSetupOrigin)) == kDirectionOrigin) {
        ctx.r3 = 0;
        Call(ctx, base, sub_82105620, kRetSaveForDirection);    // SaveData::Of
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + kSaveDirection);   // lwz r11,6100(r3)
        if (U32(ctx.r11) == 1) ctx.r25 = 1;                     // cmpwi r11,1; bne
    }
    return true;
}

// The start position of a stage racer or another car (r26), from
// the frame's position word back into the car entry.
void PlaceOtherCar(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r26) + ce::kStartSection);  // lhz r11,3904(r26)
    if (U32(ctx.r11) == 0xFFFFu) {                             // cmplwi r11,65535; bne
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + ce::kStartSection);  // lwz r11,3904(r28)
        PPC_STORE_U32(U32(ctx.r26) + ce::kStartSection, ctx.r11);  // stw r11,3904(r26)
    }
    ctx.r5 = ~0ull;                                            // li r5,-1
    ctx.r4 = ctx.r27;
    ctx.r3 = ctx.r22;
    Call(ctx, base, sub_820FFCF8, kRetHasRacer);               // Stages::HasRacer
    if (U32(ctx.r3) != 0) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + ce::kStartSection);
        PPC_STORE_U32(U32(ctx.r1) + kPosition, ctx.r11);       // the player's start position
        ctx.r24 = U32(ctx.r24 + 1);                            // addi r24,r24,1
        ctx.r5 = ~0ull;                                        // li r5,-1
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r26) + ce::kRacerId);   // lwz r11,3912(r26)
        if (S32(ctx.r11) >= 0) {                               // cmpwi r11,0; blt
            if (!racer_controllers::ItemIndexInTable(S32(ctx.r11))) {
                // qel-fix: the title read the kind byte of any non-negative
                // item index, an address wherever index x 3,008 falls past
                // the 400 items. Such an index is taken as no item (kind -1),
                // with a line.
                racers_setup_refusal::ReportItemPastTable(S32(ctx.r11), data_tables::kLoadedItemCount);
            } else {
                ctx.r3 = ctx.r11;
                Call(ctx, base, sub_82117178, kRetItem);       // DataTables::Item
                ctx.r5 = PPC_LOAD_U8(U32(ctx.r3) + kItemKind);  // lbz r5,36(r3)
            }
        }
        ctx.r3 = U32(ctx.r1 + kPosition);
        if (U32(ctx.r25) == 0) {
            ctx.r4 = ctx.r24;                                  // mr r4,r24
            Call(ctx, base, sub_82170F90, kRetNormalize);      // Race::NormalizePositionForRacer
        } else {
            ctx.r4 = U32(0 - U32(ctx.r24));                    // neg r4,r24
            Call(ctx, base, sub_82170F18, kRetAdvanceBehind);  // Race::AdvancePositionForRacer
        }
    } else {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r26) + ce::kRacerId);   // lwz r11,3912(r26)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r26) + ce::kSecondId);  // lwz r10,3916(r26)
        if (S32(ctx.r11) >= 0 && S32(ctx.r10) >= 0) {
            ctx.r23 = U32(ctx.r23 + kPushStep);                // addi r23,r23,30
            Call(ctx, base, sub_821434E8, kRetPointInstance);  // ProgressConditions::Instance
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + kStartPoints);      // lwz r11,156(r3)
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r26) + ce::kSecondId);    // lwz r10,3916(r26)
            ctx.r10 = Mulli(ctx.r10, kStartPointSize);               // mulli r10,r10,12
            ctx.r11 = U32(ctx.r10 + ctx.r11);                        // add r11,r10,r11
            ctx.r10 = PPC_LOAD_U16(U32(ctx.r11) + kStartPointSection);
            ctx.r9 = PPC_LOAD_U16(U32(ctx.r11) + kStartPointSlice);
            PPC_STORE_U16(U32(ctx.r1) + kPosition, static_cast<uint16_t>(ctx.r10));
            PPC_STORE_U16(U32(ctx.r1) + kPosition + 2, static_cast<uint16_t>(ctx.r9));
        } else {
            ctx.r23 = U32(ctx.r23 + kPushStep);                // addi r23,r23,30
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r26) + ce::kStartSection);
            PPC_STORE_U32(U32(ctx.r1) + kPosition, ctx.r11);   // its own start position
            ctx.r5 = ~0ull;                                    // li r5,-1
            ctx.r4 = ctx.r23;
            ctx.r3 = U32(ctx.r1 + kPosition);
            Call(ctx, base, sub_82170F18, kRetPush);           // Race::AdvancePositionForRacer
        }
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kPosition);
    PPC_STORE_U32(U32(ctx.r26) + ce::kStartSection, ctx.r11);  // stw r11,3904(r26)
}

// Every car entry, the car entry count read again after each.
void MakeRacerEntries(PPCContext& ctx, uint8_t* base) {
    ctx.r22 = U32(ctx.r29 + Ha(rd::kStages));      // addis r22,r29,6
    ctx.r22 = U32(ctx.r22 + Lo(rd::kStages));      // addi r22,r22,-27104
    ctx.r24 = 0;
    ctx.r23 = 0;
    for (ctx.r27 = 0;; ctx.r27 = U32(ctx.r27 + 1)) {
        if (S32(ctx.r27) >= S32(RaceWord(ctx, base, rd::kRacerCount))) return;
        CarEntryAtIndex(ctx);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r26) + ce::kFlags);   // lwz r11,3888(r26)
        if ((U32(ctx.r11) & kRacing) == 0) {
            if ((U32(ctx.r11) & rf::kReserveCar) != 0) {
                ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + ro::kExtraCarWords);  // lwz r10,2384(r31)
                // qel-fix: the title appended without a bound, so a 17th
                // extra car overwrote the active racer table after the 16
                // words. The table stops at 16, with one line.
                if (U32(ctx.r10) >= ro::kExtraCarCount) {
                    racers_setup_refusal::RefuseExtraCar(U32(ctx.r27), ro::kExtraCarCount);
                    continue;
                }
                ctx.r9 = Rlwinm(ctx.r10, 2, 0, 29);
                ctx.r9 = U32(ctx.r9 + ctx.r31);
                PPC_STORE_U32(U32(ctx.r9) + ro::kExtraCars, ctx.r27);       // stw r27,2244(r9)
                ctx.r10 = U32(ctx.r10 + 1);
                PPC_STORE_U32(U32(ctx.r31) + ro::kExtraCarWords, ctx.r10);
            }
            continue;
        }
        // qel-fix: the title made racer entry n for every racing car, and a
        // 78th wrote over the extra entries, the extra-car table and the
        // active racers. Entries stop at the 77 main ones, with one line;
        // the cars past them keep their start positions as they are.
        if (U32(PPC_LOAD_U32(U32(ctx.r31) + ro::kMainCount)) >= ro::kMainEntryCount) {
            racers_setup_refusal::RefuseRacerEntry(U32(ctx.r27), ro::kMainEntryCount);
            continue;
        }
        if ((U32(ctx.r11) & kOwnPosition) == 0) PlaceOtherCar(ctx, base);

        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + ro::kMainCount);    // lwz r10,2368(r31)
        ctx.r21 = Mulli(ctx.r10, re::kSize);                       // mulli r21,r10,28
        ctx.r21 = U32(ctx.r21 + ctx.r31 + ro::kEntries);           // add; addi r21,r21,4
        PPC_STORE_U32(U32(ctx.r21) + re::kCarEntry, ctx.r27);      // stw r27,24(r21)
        PPC_STORE_U32(U32(ctx.r21) + re::kCode, ctx.r10);          // stw r10,4(r21)
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r26) + ce::kStartSection);   // lwz r9,3904(r26)
        PPC_STORE_U32(U32(ctx.r21) + re::kSection, ctx.r9);        // stw r9,8(r21)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r26) + ce::kFlags);
        if ((U32(ctx.r11) & rf::kFirstPlayer) != 0) {
            ctx.r9 = re::kFollowed;                                // li r9,4
        } else if ((U32(ctx.r11) & rf::kSecondPlayer) != 0) {
            ctx.r9 = re::kChosenFirst;                             // li r9,8
        } else {
            ctx.r9 = kEntryRacer;                                  // li r9,1
        }
        if ((U32(ctx.r11) & kLeftOut) != 0) ctx.r9 = ctx.r9 | re::kExcludedA;  // ori r9,r9,32
        PPC_STORE_U32(U32(ctx.r21) + re::kFlags, ctx.r9);
        ctx.r10 = U32(ctx.r10 + 1);
        PPC_STORE_U32(U32(ctx.r31) + ro::kMainCount, ctx.r10);     // stw r10,2368(r31)
    }
}

// The racers not left out listed by their distance from the player.
void ListByDistance(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r1) + kList + kListHead, ctx.r11);
    PPC_STORE_U32(U32(ctx.r1) + kList + kListCursor, ctx.r11);
    PPC_STORE_U32(U32(ctx.r1) + kList + kListCount, ctx.r11);
    SlicePointOf(ctx, base, ctx.r28 + ce::kStartSection, kPlayerPoint, kRetPlayerPoint);
    RoadKindAt(ctx, base, ctx.r28 + ce::kStartSection);
    ctx.r20 = ctx.r3;
    for (ctx.r27 = 0;; ctx.r27 = U32(ctx.r27 + 1)) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ro::kMainCount);
        if (S32(ctx.r27) >= S32(ctx.r11)) return;
        ctx.r21 = U32(Mulli(ctx.r27, re::kSize) + ctx.r31 + ro::kEntries);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r21) + re::kFlags);
        if ((U32(ctx.r11) & re::kExcludedA) != 0) continue;
        if ((U32(ctx.r11) & re::kFollowed) != 0) {
            ctx.f1 = Lfs(base, kConstantsHigh + kZero);            // lfs f1,2612(r11)
            Insert(ctx, base, kRetInsertPlayer);
            continue;
        }
        RoadKindAt(ctx, base, ctx.r21 + re::kSection);
        ctx.r4 = ctx.r3;
        ctx.r3 = ctx.r20;
        Call(ctx, base, sub_82170860, kRetCompatible);              // RoadKinds::Compatible
        if (U32(ctx.r3) == 0) continue;
        SlicePointOf(ctx, base, ctx.r21 + re::kSection, kPoint, kRetRacerPoint);
        ctx.r5 = U32(ctx.r1 + kPlayerPoint);
        ctx.r4 = U32(ctx.r1 + kPoint);
        ctx.r3 = U32(ctx.r1 + kDifference);
        Call(ctx, base, sub_82294068, kRetSub);                     // Vec3::Sub
        ctx.r11 = PPC_LOAD_U32(U32(kConstantsHigh + kZero));        // lwz r11,2612(r11)
        PPC_STORE_U32(U32(ctx.r1) + kDifference + 4, ctx.r11);      // its y
        ctx.r4 = U32(ctx.r1 + kDifference);
        ctx.r3 = U32(ctx.r1 + kNormalised);
        Call(ctx, base, sub_822941B0, kRetNormalise);               // Vec3::Normalize: f1 the length
        Insert(ctx, base, kRetInsertRacer);
    }
}

// The nearest racers below the limit get vehicles; the others none.
void GiveVehicles(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31) + ro::kActiveMain, ctx.r11);        // stw r11,2372(r31)
    ctx.f30 = Lfs(base, kConstantsHigh2 + kVehicleLimitLow);       // lfs f30,-26260(r11)
    ctx.r11 = 1;
    PPC_STORE_U32(U32(ctx.r1) + kMode, ctx.r11);                   // the mode word 1
    for (ctx.r27 = PPC_LOAD_U32(U32(ctx.r1) + kList + kListHead); U32(ctx.r27) != 0;
         ctx.r27 = PPC_LOAD_U32(U32(ctx.r27) + kNodeNext)) {
        ctx.r21 = PPC_LOAD_U32(U32(ctx.r27) + kNodeValue);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ro::kActiveMain);
        ctx.f0 = Lfs(base, U32(ctx.r27) + kNodeKey);
        if (S32(ctx.r11) >= static_cast<int32_t>(kStartRacers) || !(ctx.f0 < ctx.f30)) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r21) + re::kFlags);
            ctx.r11 = U32(ctx.r11) & ~re::kHasVehicle;              // rlwinm r11,r11,0,26,24
            PPC_STORE_U32(U32(ctx.r21) + re::kFlags, ctx.r11);
            continue;
        }
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r21) + re::kFlags);
        ctx.r11 = ctx.r11 | re::kHasVehicle;                        // ori r11,r11,64
        PPC_STORE_U32(U32(ctx.r21) + re::kFlags, ctx.r11);
        TakeSlot(ctx, base);
        ClearCarInput(ctx, base, PPC_LOAD_U32(U32(ctx.r21) + re::kVehicle));
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r21) + re::kCarEntry);       // lwz r11,24(r21)
        ctx.r11 = Mulli(ctx.r11, ce::kSize);
        ctx.r11 = U32(ctx.r11 + ctx.r30);
        ctx.r5 = U32(ctx.r1 + kMode);
        ctx.r4 = U32(ctx.r11 + ce::kRacerId);                       // addi r4,r11,3912
        ctx.r3 = U32(ctx.r21 + re::kVehicle);                       // addi r3,r21,20
        Call(ctx, base, sub_82170FF8, kRetMainSetup);               // AiDriver::Setup
        CountUp(ctx, base, ro::kActiveMain);
        CountUp(ctx, base, ro::kRacerCount);
    }
}

// Extra racer k (r27) of the limit, entry 77 + k.
void MakeExtraRacer(PPCContext& ctx, uint8_t* base) {
    // rem = J mod (s / 2), J itself for a divisor of 0 (the divide check's
    // trap reports it and the quotient is 0).
    ctx.r11 = U32(ctx.r14 + ctx.r18);                               // add r11,r14,r18: J
    ctx.r10 = DivwChecked(ctx, base, ctx.r11, ctx.r16);             // twi 6,r16,0; divw r10,r11,r16
    ctx.r10 = Mullw(ctx.r10, ctx.r16);                              // mullw r10,r10,r16
    ctx.r10 = U32(U32(ctx.r11) - U32(ctx.r10));                     // subf r10,r10,r11: rem
    ctx.r9 = U32(ctx.r27 + 1);                                      // addi r9,r27,1
    ctx.r9 = Mullw(ctx.r9, ctx.r17);                                // mullw r9,r9,r17
    ctx.r9 = Mulli(ctx.r9, -2);                                     // mulli r9,r9,-2
    ctx.r9 = U32(ctx.r9 + ctx.r15);                                 // add r9,r9,r15
    ctx.r9 = U32(U32(ctx.r9) - U32(ctx.r10));                       // subf r9,r10,r9: v
    if (S32(ctx.r9) > 0) {
        ctx.r4 = U32(ctx.r9 + kPlacementMargin);                    // addi r4,r9,15
    } else {
        ctx.r4 = U32(ctx.r9 - kPlacementMargin);                    // addi r4,r9,-15
    }
    ctx.r4 = SignHalf(ctx.r4);                                      // extsh r4,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kBasePosition);
    PPC_STORE_U32(U32(ctx.r1) + kPosition, ctx.r11);
    ctx.r5 = ~0ull;                                                 // li r5,-1
    ctx.r3 = U32(ctx.r1 + kPosition);
    Call(ctx, base, sub_82170F18, kRetExtraAdvance);                // Race::AdvancePositionForRacer

    ctx.r21 = Mulli(ctx.r27, re::kSize);                            // mulli r21,r27,28
    ctx.r21 = U32(ctx.r21 + ctx.r31 + ro::kExtraEntries);           // addi r21,r21,2160
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kPosition);
    PPC_STORE_U32(U32(ctx.r21) + re::kSection, ctx.r11);            // stw r11,8(r21)

    // counter = the entry's counter + k + (k x N) mod 10.
    ctx.r11 = Mullw(ctx.r27, ctx.r14);                              // mullw r11,r27,r14
    ctx.r10 = kPatternSpread;                                       // li r10,10
    ctx.r9 = Divw(ctx.r11, ctx.r10);                                // divw r9,r11,r10
    ctx.r9 = Mulli(ctx.r9, kPatternSpread);                         // mulli r9,r9,10
    ctx.r11 = U32(U32(ctx.r11) - U32(ctx.r9));                      // subf r11,r9,r11
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r21) + re::kPatternCounter);     // lwz r10,16(r21)
    ctx.r10 = U32(ctx.r10 + ctx.r27);                               // add r10,r10,r27
    ctx.r19 = U32(ctx.r10 + ctx.r11);                               // add r19,r10,r11: the counter
    RoadKindAt(ctx, base, ctx.r1 + kPosition);
    ctx.r4 = ctx.r3;
    ctx.r3 = ctx.r19;
    Call(ctx, base, sub_82171070, kRetPick);                        // ExtraRacers::PickCarCode
    ctx.r18 = ctx.r3;                                               // mr r18,r3: the code

    ctx.r11 = Rlwinm(ctx.r18, 2, 0, 29);
    ctx.r11 = U32(ctx.r11 + ctx.r31);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + ro::kExtraCars);          // lwz r10,2244(r11): the car entry
    // qel-fix: the title took any extra-car word as the racer's car entry,
    // and a word of -1 (a table word never filled) or one past the car
    // entries made a racer whose car entry lies outside the race data's
    // cars. Such a word makes no extra racer, with one line.
    ctx.r9 = RaceWord(ctx, base, rd::kRacerCount);
    if (S32(ctx.r10) < 0 || S32(ctx.r10) >= S32(ctx.r9)) {
        racers_setup_refusal::RefuseExtraCarWord(S32(ctx.r10), U32(ctx.r9));
        return;
    }
    PPC_STORE_U32(U32(ctx.r21) + re::kCode, ctx.r18);               // stw r18,4(r21)
    ctx.r11 = kExtraFlags;                                          // li r11,66
    PPC_STORE_U32(U32(ctx.r21) + re::kFlags, ctx.r11);
    PPC_STORE_U32(U32(ctx.r21) + re::kCarEntry, ctx.r10);           // stw r10,24(r21)
    while (S32(ctx.r19) >= static_cast<int32_t>(kPatternLength + 1))  // cmpwi r19,43; blt
        ctx.r19 = U32(ctx.r19 - kPatternLength);                    // addi r19,r19,-42
    PPC_STORE_U32(U32(ctx.r21) + re::kPatternCounter, ctx.r19);     // stw r19,16(r21)
    TakeSlot(ctx, base);
    CountUp(ctx, base, ro::kRacerCount);
    CountUp(ctx, base, ro::kActiveExtra);
    ClearCarInput(ctx, base, PPC_LOAD_U32(U32(ctx.r21) + re::kVehicle));
    ctx.r11 = ~0ull;                                                // li r11,-1
    PPC_STORE_U32(U32(ctx.r1) + kItem, ctx.r11);
    ctx.r5 = U32(ctx.r1 + kMode);
    ctx.r4 = U32(ctx.r1 + kItem);
    ctx.r3 = U32(ctx.r21 + re::kVehicle);
    Call(ctx, base, sub_82170FF8, kRetExtraSetup);                  // AiDriver::Setup
}

// The extra racers.
void MakeExtraRacers(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = RaceWord(ctx, base, rd::kExtraRacers);                // the extra racers wanted
    if (U32(ctx.r11) >= 4) ctx.r11 = 3;                              // cmplwi r11,4; blt; li r11,3
    PPC_STORE_U32(U32(ctx.r31) + ro::kExtraLimit, ctx.r11);         // stw r11,2380(r31)
    ctx.r10 = 0;
    PPC_STORE_U32(U32(ctx.r31) + ro::kActiveExtra, ctx.r10);        // stw r10,2376(r31)
    if (S32(ctx.r11) <= 0) return;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + ro::kExtraCarWords);
    if (S32(ctx.r10) <= 0) return;
    ctx.r10 = RaceWord(ctx, base, rd::kRaceFlags);
    if ((U32(ctx.r10) & kNoExtras) != 0) return;

    ctx.f13 = Lfs(base, kConstantsHigh2 + kExtraSpanLow);           // lfs f13,-26264(r10): A
    ctx.f12 = Lfs(base, kConstantsHigh + kBaseStepLow);             // lfs f12,10704(r9): B
    ctx.f11 = Lfs(base, kConstantsHigh + kOne);                     // lfs f11,2608(r8): K30
    LoadRoute(ctx, base);
    ctx.f0 = Lfs(base, U32(ctx.r11) + kRouteSliceLength);           // lfs f0,8(r11): L
    ctx.f31 = Fdivs(ctx.f11, ctx.f0);                               // fdivs f31,f11,f0: R
    ctx.r14 = RaceWord(ctx, base, kPatternBase);                    // N

    ctx.f0 = Fmsubs(ctx.f31, ctx.f13, ctx.f12);                     // fmsubs f0,f31,f13,f12
    Truncate(ctx, base);
    ctx.r4 = SignWord(ctx.r11);                                     // the base step
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + ce::kStartSection);
    PPC_STORE_U32(U32(ctx.r1) + kBasePosition, ctx.r11);
    ctx.r5 = ~0ull;
    ctx.r3 = U32(ctx.r1 + kBasePosition);
    Call(ctx, base, sub_82170F18, kRetBaseAdvance);                 // Race::AdvancePositionForRacer

    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ro::kExtraLimit);
    ctx.r11 = U32(ctx.r11 + 1);                                     // addi r11,r11,1
    ctx.f0 = WordToSingleThrough(base, ctx.r1 + kConversion, ctx.r11);  // extsw; std; lfd; fcfid; frsp
    ctx.f13 = Lfs(base, kConstantsHigh2 + kExtraSpanLow);           // A
    ctx.f0 = Fdivs(ctx.f13, ctx.f0);                                // fdivs f0,f13,f0
    ctx.f0 = Fmuls(ctx.f0, ctx.f31);                                // fmuls f0,f0,f31
    Truncate(ctx, base);
    ctx.r17 = SignWord(ctx.r11);                                    // s
    uint8_t carry = 0;
    ctx.r16 = Srawi(ctx.r17, 1, carry);                             // srawi r16,r17,1
    ctx.r16 = SignWord(ctx.r16 + carry);                            // addze r16,r16: s / 2
    ctx.r15 = Srawi(ctx.r17, 2, carry);                             // srawi r15,r17,2
    ctx.r15 = SignWord(ctx.r15 + carry);                            // addze r15,r15: s / 4

    ctx.r18 = 0;  // no car code before the first
    for (ctx.r27 = 0;; ctx.r27 = U32(ctx.r27 + 1)) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ro::kExtraLimit);
        if (S32(ctx.r27) >= S32(ctx.r11)) return;
        MakeExtraRacer(ctx, base);
    }
}

}  // namespace

// sub_82173050 Racers::SetUpForStart(r3 race, r4 the first car entry),
// frame 1,984: the racer entries, their start positions, the vehicles of
// the racers nearest the player and the extra racers.
PPC_FUNC_IMPL(__imp__sub_82173050) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, kSavedGprs, kSavedFprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = kGlobalsHigh;
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r11 + kRaceDataLow));  // lwz r29,23340(r11)
    if (FindPlayer(ctx, base)) {
        MakeRacerEntries(ctx, base);
        ListByDistance(ctx, base);
        GiveVehicles(ctx, base);
        MakeExtraRacers(ctx, base);
    }
    guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
}
