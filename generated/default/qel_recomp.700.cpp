// Translated functions: the race rules' placing and settling of the current
// stage's cars (sub_82165E20 RaceRules::UpdateRacers, sub_821662E0
// RaceRules::Update). The placing puts every racer of the stage on the route
// relative to the first local player (or at the stage's start point in race
// mode 8); the settling then runs the AI drivers, the vehicle physics and the
// car contacts for 30 sub-steps (300 in an online duel) inside the one call.
//
// UpdateRacers' frame of 304 bytes (LR at the caller's r1 - 8, r31 to r19
// saved below it): r31 the module, r30 the race data, r29 settle, r28 the
// behind flag, r27 placed, r26 forward, r25 backward, r24 the slot, r23 the
// racer entry, r22 the vehicle, r21 the car entry, r20 the player's
// position word, r19 the stage kind test. The position being placed at
// r1 + 80, the scratch car input at r1 + 84 (20 bytes), the stage copy at
// r1 + 112 (80 bytes).
//
// Update's frame of 192 bytes (r31 to r23 saved): r31 the module, r30 the
// race data, r29 settle, r28 the follow flag, r27 moved, r26 ahead, r25
// behind, r24 the slot, r23 the player's racer entry; the scratch car input
// at r1 + 80 (its settling always runs 30 sub-steps, no stage copy).
//
// Integer code apart from the float loads passed to the placement (lfs, the
// bits kept as the processor keeps them): the flush bits are left as they
// came.
#include "qel_pch.h"

#include <atomic>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_route_sections.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/racer_driving.h"
#include "records/vehicle.h"

using namespace ppc_ops;

namespace {

namespace rd = race_data;
namespace ce = race_data::car_entry;
namespace re = racer_entry;
namespace rm = race_rules_module;
namespace ro = race_object;
namespace routes = race_route_sections;

constexpr uint32_t kRacersFrame = 304;
constexpr unsigned kRacersSaved = 13;  // r31 to r19
constexpr int32_t kPosition = 80;
constexpr int32_t kInput = 84;
constexpr int32_t kStageCopy = 112;
constexpr uint32_t kInputSize = 20;
constexpr uint32_t kStageSize = 80;
static_assert(kInput + kInputSize <= kStageCopy);
static_assert(kStageCopy + kStageSize + 8 * kRacersSaved + 8 <= kRacersFrame);

constexpr uint32_t kUpdateFrame = 192;
constexpr unsigned kUpdateSaved = 9;  // r31 to r23
constexpr int32_t kUpdateInput = 80;
static_assert(kUpdateInput + kInputSize + 8 * kUpdateSaved + 8 <= kUpdateFrame);

// lis r11,-32148; lwz r30,23340(r11): the race data.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceDataLow = 23340;
static_assert(static_cast<uint32_t>(kGlobalsHigh + kRaceDataLow) == rd::kPointer);
// lis r11,-32146; lwz r11,-32012(r11): the race object.
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceLow = -32012;
static_assert(static_cast<uint32_t>(kRaceHigh + kRaceLow) == ro::kPointer);
// lis r11,-32148; addi r3,r11,23312: the route record.
constexpr int32_t kRouteLow = 23312;
static_assert(static_cast<uint32_t>(kGlobalsHigh + kRouteLow) == routes::kRouteWord);
// lis r11,-32148; addi r11,r11,23344: the car input table.
constexpr int32_t kCarInputsLow = 23344;
static_assert(static_cast<uint32_t>(kGlobalsHigh + kCarInputsLow) == rd::kCarInputTable);
// lis r11,-32148; lwz r3,23336(r11): the course object the contacts take.
constexpr int32_t kCourseLow = 23336;
static_assert(static_cast<uint32_t>(kGlobalsHigh + kCourseLow) == racer_driving::kCourseCollisionWord);
// lis r11,-32148; lhz/lhz 27406/27408(r11): race mode 8's start position.
constexpr int32_t kStartSectionLow = 27406;
constexpr int32_t kStartSliceLow = 27408;
static_assert(static_cast<uint32_t>(kGlobalsHigh + kStartSectionLow) == 0x826C6B0Eu);
static_assert(static_cast<uint32_t>(kGlobalsHigh + kStartSliceLow) == 0x826C6B10u);
// lis r11,-32148; lwz r11,30756(r11): the online state word.
constexpr int32_t kOnlineStateLow = 30756;
static_assert(static_cast<uint32_t>(kGlobalsHigh + kOnlineStateLow) == 0x826C7824u);
// lis r11,-32256; lfs f1,2612(r11) and lfs f1,-26628(r10) (lis r10,-32255):
// the placement's distance and the moved rivals' speed.
constexpr uint64_t kDataHigh = 0xFFFFFFFF82000000ull;
constexpr int32_t kZeroLow = 2612;
static_assert(static_cast<uint32_t>(kDataHigh + kZeroLow) == 0x82000A34u);
constexpr uint64_t kRivalHigh = 0xFFFFFFFF82010000ull;
constexpr int32_t kRivalSpeedLow = -26628;
static_assert(static_cast<uint32_t>(kRivalHigh + kRivalSpeedLow) == 0x820097FCu);

constexpr uint32_t kPlacedFlag = 2384;  // Vehicle byte: placed with the route's lane rules
constexpr uint32_t kTrackSection = vehicles::record::kTrackPosition + 4;
constexpr uint32_t kTrackSlice = vehicles::record::kTrackPosition + 6;
constexpr uint32_t kLaneByte = 180;     // of a section record, + 84 slice: the low four bits the lanes
constexpr uint32_t kLaneMask = 0xF;
constexpr uint32_t kRouteChoice = 36;   // the data-table item's signed byte
constexpr uint32_t kSaveBehindWord = 6100;
constexpr uint32_t kRivalFlag = 0x400;  // a rival the rules move with the player
constexpr uint32_t kStartPositionKind = 8;
constexpr uint32_t kBehindOrigin = 1;
constexpr uint32_t kOnlineOrigin = 6;
constexpr uint32_t kDuelStageKind = 1;  // an online race's stage of this kind settles for the short count
constexpr uint32_t kShortSettle = 30;
constexpr uint32_t kLongSettle = 300;
constexpr int32_t kFirstAhead = 10;
constexpr int32_t kMoveStep = 2;

// Return addresses inside UpdateRacers (0x82165E20 to 0x821662DC).
constexpr uint32_t kAfterFindPlayer = 0x82165E90u;
constexpr uint32_t kAfterSave = 0x82165EC0u;
constexpr uint32_t kAfterCount = 0x82165EE8u;
constexpr uint32_t kAfterGet = 0x82165F08u;
constexpr uint32_t kAfterHasRacer = 0x82165F2Cu;
constexpr uint32_t kAfterCopy = 0x82165F44u;
constexpr uint32_t kAfterType = 0x82165F54u;
constexpr uint32_t kAfterToMainRoad = 0x82165FDCu;
constexpr uint32_t kAfterBackOne = 0x8216603Cu;
constexpr uint32_t kAfterPlaceStart = 0x82166060u;
constexpr uint32_t kAfterItem = 0x821660B0u;
constexpr uint32_t kAfterForward = 0x821660E4u;
constexpr uint32_t kAfterBackward = 0x82166104u;
constexpr uint32_t kAfterKindForward = 0x82166130u;
constexpr uint32_t kAfterKindAdvance = 0x82166148u;
constexpr uint32_t kAfterPlace = 0x82166178u;
constexpr uint32_t kAfterSettleCopy = 0x821661B0u;

// Return addresses of one sub-step's calls.
struct SubStepCalls {
    uint32_t update_all, count, has_racer, drive, get, update, contacts;
};
constexpr SubStepCalls kRacersSubStep{0x821661D8u, 0x821661E4u, 0x82166204u, 0x82166224u,
                                      0x82166230u, 0x82166268u, 0x821662A8u};

// Return addresses inside Update (0x821662E0 to 0x821665EC).
constexpr uint32_t kAfterUpdateRacers = 0x82166300u;
constexpr uint32_t kAfterFindPlayer2 = 0x82166350u;
constexpr uint32_t kAfterSave2 = 0x82166378u;
constexpr uint32_t kAfterType2 = 0x82166394u;
constexpr uint32_t kAfterCount2 = 0x821663C0u;
constexpr uint32_t kAfterHasRacer2 = 0x821663E8u;
constexpr uint32_t kAfterGet2 = 0x821663F8u;
constexpr uint32_t kAfterAdvance2 = 0x82166470u;
constexpr uint32_t kAfterPlace2 = 0x821664A8u;
constexpr SubStepCalls kUpdateSubStep{0x821664E0u, 0x821664ECu, 0x8216650Cu, 0x8216652Cu,
                                      0x82166538u, 0x82166570u, 0x821665B0u};

void Call(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t return_address) {
    ctx.lr = return_address;
    function(ctx, base);
}

uint32_t Stages(const PPCContext& ctx) { return U32(ctx.r30 + rd::kStages); }

uint32_t RaceObject(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kRaceHigh;
    return PPC_LOAD_U32(U32(ctx.r11 + kRaceLow));
}

// The racer entry of racer slot s: the race object's +2308 + 4 s.
uint32_t SlotEntry(PPCContext& ctx, uint8_t* base, uint32_t s) {
    return PPC_LOAD_U32(U32(RaceObject(ctx, base) + ro::kActive + 4 * s));
}

uint32_t CarEntry(const PPCContext& ctx, uint32_t key) { return U32(ctx.r30 + rd::kRacers + ce::kSize * key); }

// r3 = the racer entry of the first car entry flagged as the first local
// player (in entry order, up to the car count), or 0 when there is none.
// qel-fix: a flagged car entry that no racer entry has as its key made the
// title read the player's route position at guest 8 (the null entry's +8);
// it counts as no player, so the position is 0xFFFF, 0xFFFF.
uint32_t FindPlayerEntry(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    const int32_t cars = static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r30 + rd::kRacerCount)));
    for (int32_t i = 0; i < cars; ++i) {
        const uint32_t flags = PPC_LOAD_U32(U32(CarEntry(ctx, static_cast<uint32_t>(i)) + ce::kFlags));
        if ((flags & rd::racer_flags::kFirstPlayer) == 0) continue;
        ctx.r3 = static_cast<uint32_t>(i);
        Call(ctx, base, sub_821705A8, return_address);  // Race::FindRacerEntry
        return U32(ctx.r3);
    }
    return 0;
}

bool SaveBehindWordIsOne(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = 0;
    Call(ctx, base, sub_82105620, return_address);  // SaveData::Of(0)
    return PPC_LOAD_U32(U32(ctx.r3 + kSaveBehindWord)) == 1;
}

bool InStage(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t return_address) {
    ctx.r5 = ~0ull;
    ctx.r4 = PPC_LOAD_U32(U32(entry + re::kCarEntry));
    ctx.r3 = Stages(ctx);
    Call(ctx, base, sub_820FFCF8, return_address);  // Stages::HasRacer(key, -1)
    return U32(ctx.r3) != 0;
}

bool StageIsType2Or3(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r4 = ~0ull;
    ctx.r3 = Stages(ctx);
    Call(ctx, base, sub_820FFC30, return_address);  // Stages::IsType2Or3(-1)
    return U32(ctx.r3) != 0;
}

void CopyStage(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r5 = ~0ull;
    ctx.r4 = Stages(ctx);
    ctx.r3 = U32(ctx.r1 + kStageCopy);
    Call(ctx, base, sub_820FFD88, return_address);  // Stages::Copy(-1)
}

uint32_t VehicleOf(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(U32(entry + re::kVehicle));
    Call(ctx, base, sub_820C0468, return_address);  // Vehicle::Get
    return U32(ctx.r3);
}

// qel-fix: with the vehicle table absent Vehicle::Get answers 0, and the
// title then wrote the placement byte, placed and stepped "vehicle" 0 (guest
// page zero). Such a racer is left unplaced and unstepped; one error line
// for each racer per call (UpdateRacers logs it, and Update, which runs
// UpdateRacers first, skips the same racers quietly).
void NoteNoVehicle(const char* function, uint32_t slot, uint32_t entry) {
    base::Log(base::LogLevel::kError, "RaceRules::{}: racer slot {} (racer entry {:#x}) has no vehicle; not placed",
              function, slot, entry);
}

// f1 is loaded from f1_address, f2 from the placement's distance (lfs each).
void PlaceVehicle(PPCContext& ctx, uint8_t* base, uint32_t vehicle, uint32_t position, uint32_t lane,
                  uint32_t f1_address, uint32_t return_address) {
    ctx.r11 = kDataHigh;
    ctx.f2 = Lfs(base, U32(ctx.r11 + kZeroLow));  // lfs f2,2612(r11)
    ctx.f1 = Lfs(base, f1_address);
    ctx.r7 = 1;
    ctx.r6 = lane;
    ctx.r4 = position;
    ctx.r3 = vehicle;
    Call(ctx, base, sub_820C3608, return_address);  // Vehicle::PlaceOnRoute
}

// count sub-steps: the AI drivers, then every racer of the stage (with
// flag 0x400 when only_rivals) driven, its input copied into its car input
// record, its vehicle stepped and its entry given the car's route position;
// the car contacts last. The scratch input is at r1 + input.
void SettleSubSteps(PPCContext& ctx, uint8_t* base, uint32_t count, bool only_rivals, int32_t input,
                    const SubStepCalls& calls) {
    for (uint32_t step = 0; step < count; ++step) {
        Call(ctx, base, sub_82139628, calls.update_all);  // AiDrivers::UpdateAll
        Call(ctx, base, sub_821705F8, calls.count);       // Race::RacerCount
        const int32_t racers = static_cast<int32_t>(U32(ctx.r3));
        for (int32_t s = 0; s < racers; ++s) {
            const uint32_t entry = SlotEntry(ctx, base, static_cast<uint32_t>(s));
            if (only_rivals && (PPC_LOAD_U32(U32(entry + re::kFlags)) & kRivalFlag) == 0) continue;
            if (!InStage(ctx, base, entry, calls.has_racer)) continue;
            const uint32_t index = PPC_LOAD_U32(U32(entry + re::kVehicle));
            ctx.r5 = 1;
            ctx.r4 = index;
            ctx.r3 = U32(ctx.r1 + input);
            Call(ctx, base, sub_8215F678, calls.drive);  // AiDriver::DriveCar
            const uint32_t vehicle = VehicleOf(ctx, base, entry, calls.get);
            // The car input record is the vehicle index's, whether or not
            // the vehicle table is there.
            ctx.r11 = kGlobalsHigh;
            const uint32_t car_input = PPC_LOAD_U32(U32(ctx.r11 + kCarInputsLow + 4 * index));
            for (uint32_t w = 0; w < kInputSize; w += 4)
                PPC_STORE_U32(U32(car_input + w), PPC_LOAD_U32(U32(ctx.r1 + input + w)));
            if (vehicle == 0) continue;  // qel-fix (NoteNoVehicle): no vehicle to step
            ctx.r6 = 1;
            ctx.r5 = 0;
            ctx.r4 = index;
            ctx.r3 = vehicle;
            Call(ctx, base, sub_820C3020, calls.update);  // Vehicle::Update
            PPC_STORE_U16(U32(entry + re::kSection), PPC_LOAD_U16(U32(vehicle + kTrackSection)));
            PPC_STORE_U16(U32(entry + re::kSlice), PPC_LOAD_U16(U32(vehicle + kTrackSlice)));
        }
        ctx.r11 = kGlobalsHigh;
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + kCourseLow));
        Call(ctx, base, sub_820FF050, calls.contacts);  // Racers::UpdateCarContacts
    }
}

// Race mode 8: every racer at the stage's start position, lanes alternating.
void PlaceAtStart(PPCContext& ctx, uint8_t* base, uint32_t vehicle, uint32_t car, uint32_t lane) {
    const uint32_t position = U32(ctx.r1 + kPosition);
    ctx.r11 = kGlobalsHigh;
    if (PPC_LOAD_U32(U32(ctx.r11 + kOnlineStateLow)) == 0) {
        PPC_STORE_U16(position, PPC_LOAD_U16(U32(ctx.r11 + kStartSectionLow)));
        PPC_STORE_U16(position + 2, PPC_LOAD_U16(U32(ctx.r11 + kStartSliceLow)));
    } else {
        const uint32_t progress = PPC_LOAD_U32(U32(ctx.r31 + rm::kProgress));
        PPC_STORE_U32(position, PPC_LOAD_U32(U32(progress + race_progress::kEndSection)));
    }
    ctx.r5 = 1;
    ctx.r4 = position;
    ctx.r3 = U32(ctx.r11 + kRouteLow);
    Call(ctx, base, sub_820FA728, kAfterToMainRoad);  // TrackRoute::ToMainRoad(route, position, 1)

    ctx.r11 = kGlobalsHigh;
    const uint32_t route = PPC_LOAD_U32(U32(ctx.r11 + kRouteLow));
    const uint32_t sections = PPC_LOAD_U32(U32(route + routes::kSectionTable));
    const int32_t section = static_cast<int16_t>(PPC_LOAD_U16(position));
    const int32_t slice = static_cast<int16_t>(PPC_LOAD_U16(position + 2));
    const uint32_t record = PPC_LOAD_U32(U32(sections + 4 * static_cast<uint32_t>(section)));
    const uint32_t lanes = PPC_LOAD_U8(U32(record + kLaneByte + routes::kSliceSize * static_cast<uint32_t>(slice))) &
                           kLaneMask;
    if (lane >= lanes) {
        lane = U32(lanes - 1);
        ctx.r5 = ~0ull;
        ctx.r4 = ~0ull;
        ctx.r3 = position;
        Call(ctx, base, sub_82170F90, kAfterBackOne);  // Race::NormalizePositionForRacer(-1, -1)
    }
    ctx.r11 = kDataHigh;
    PlaceVehicle(ctx, base, vehicle, position, lane, U32(ctx.r11 + kZeroLow), kAfterPlaceStart);
    PPC_STORE_U32(U32(car + ce::kStartSection), PPC_LOAD_U32(position));
}

// Any other race mode: the player stays at P, every other racer is moved
// forward or backward from it along its route choice.
void PlaceFromPlayer(PPCContext& ctx, uint8_t* base, uint32_t vehicle, uint32_t car, uint32_t lane, bool type23) {
    const uint32_t position = U32(ctx.r1 + kPosition);
    PPC_STORE_U32(position, U32(ctx.r20));
    if ((PPC_LOAD_U32(U32(car + ce::kFlags)) & rd::racer_flags::kFirstPlayer) == 0) {
        uint32_t choice = 0xFFFFFFFFu;
        const uint32_t item = PPC_LOAD_U32(U32(car + ce::kRacerId));
        if (static_cast<int32_t>(item) >= 0) {
            ctx.r3 = item;
            Call(ctx, base, sub_82117178, kAfterItem);  // DataTables::Item
            choice = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r3 + kRouteChoice)))));
        }
        ctx.r5 = choice;
        ctx.r3 = position;
        if (type23) {
            ctx.r4 = ctx.r26;
            Call(ctx, base, sub_82170F90, kAfterForward);  // Race::NormalizePositionForRacer
        } else if (U32(ctx.r28) != 0) {
            ctx.r4 = ctx.r25;
            Call(ctx, base, sub_82170F18, kAfterBackward);  // Race::AdvancePositionForRacer
        } else {
            const uint32_t kind = PPC_LOAD_U32(U32(ctx.r1 + kStageCopy + rd::stage::kType));
            ctx.r4 = ctx.r26;
            if (kind == 1 || kind == 3)
                Call(ctx, base, sub_82170F90, kAfterKindForward);  // Race::NormalizePositionForRacer
            else
                Call(ctx, base, sub_82170F18, kAfterKindAdvance);  // Race::AdvancePositionForRacer
        }
        ctx.r26 = U32(ctx.r26 + 1);
        ctx.r25 = U32(ctx.r25 - 1);
    }
    PlaceVehicle(ctx, base, vehicle, position, lane, U32(car + ce::kStartFloat), kAfterPlace);
}

}  // namespace

// sub_82165E20 RaceRules::UpdateRacers(r3 module, r4 settle, r5 behind). No
// result.
PPC_FUNC_IMPL(__imp__sub_82165E20) {
    guest_frames::Open(ctx, base, kRacersFrame, kRacersSaved);
    ctx.r31 = U32(ctx.r3);
    ctx.r29 = U32(ctx.r4);
    ctx.r28 = U32(ctx.r5);
    ctx.r11 = kGlobalsHigh;
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r11 + kRaceDataLow));

    // The player's position word, 0xFFFF, 0xFFFF without a local player.
    ctx.r20 = 0xFFFFFFFFu;
    for (int32_t i = 0, cars = static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r30 + rd::kRacerCount))); i < cars; ++i) {
        if ((PPC_LOAD_U32(U32(CarEntry(ctx, static_cast<uint32_t>(i)) + ce::kFlags)) & rd::racer_flags::kFirstPlayer) == 0)
            continue;
        ctx.r3 = static_cast<uint32_t>(i);
        Call(ctx, base, sub_821705A8, kAfterFindPlayer);  // Race::FindRacerEntry
        // qel-fix (FindPlayerEntry): no racer entry, no player position.
        if (U32(ctx.r3) != 0) ctx.r20 = PPC_LOAD_U32(U32(ctx.r3 + re::kSection));
        break;
    }

    if (U32(ctx.r28) != 0) {
        ctx.r28 = 1;
    } else {
        ctx.r28 = 0;
        if (PPC_LOAD_U32(U32(ctx.r30 + rd::kSetupOrigin)) == kBehindOrigin &&
            SaveBehindWordIsOne(ctx, base, kAfterSave))
            ctx.r28 = 1;
    }
    ctx.r27 = 0;
    ctx.r26 = 1;
    ctx.r25 = ~0ull;

    Call(ctx, base, sub_821705F8, kAfterCount);  // Race::RacerCount
    const int32_t racers = static_cast<int32_t>(U32(ctx.r3));
    for (ctx.r24 = 0; static_cast<int32_t>(U32(ctx.r24)) < racers; ctx.r24 = U32(ctx.r24 + 1)) {
        ctx.r23 = SlotEntry(ctx, base, U32(ctx.r24));
        ctx.r22 = VehicleOf(ctx, base, U32(ctx.r23), kAfterGet);
        ctx.r21 = CarEntry(ctx, PPC_LOAD_U32(U32(ctx.r23 + re::kCarEntry)));
        if (!InStage(ctx, base, U32(ctx.r23), kAfterHasRacer)) continue;
        CopyStage(ctx, base, kAfterCopy);
        ctx.r19 = StageIsType2Or3(ctx, base, kAfterType) ? 1 : 0;
        if (U32(ctx.r22) == 0) {
            NoteNoVehicle("UpdateRacers", U32(ctx.r24), U32(ctx.r23));
            continue;
        }
        const bool start_kind = PPC_LOAD_U32(U32(ctx.r30 + rd::kRaceMode)) == kStartPositionKind;
        PPC_STORE_U8(U32(ctx.r22 + kPlacedFlag), (U32(ctx.r19) != 0 || start_kind) ? 1 : 0);
        const uint32_t lane = U32(ctx.r27) & 1;  // placed mod 2, placed never negative
        if (start_kind)
            PlaceAtStart(ctx, base, U32(ctx.r22), U32(ctx.r21), lane);
        else
            PlaceFromPlayer(ctx, base, U32(ctx.r22), U32(ctx.r21), lane, U32(ctx.r19) != 0);
        ctx.r27 = U32(ctx.r27 + 1);
    }

    if (U32(ctx.r29) != 0) {
        CopyStage(ctx, base, kAfterSettleCopy);
        const bool duel = PPC_LOAD_U32(U32(ctx.r30 + rd::kSetupOrigin)) == kOnlineOrigin &&
                          PPC_LOAD_U32(U32(ctx.r1 + kStageCopy + rd::stage::kType)) != kDuelStageKind;
        SettleSubSteps(ctx, base, duel ? kLongSettle : kShortSettle, false, kInput, kRacersSubStep);
    }
    guest_frames::Close(ctx, base, kRacersFrame, kRacersSaved);
}

// sub_821662E0 RaceRules::Update(r3 module, r4 settle). No result.
PPC_FUNC_IMPL(__imp__sub_821662E0) {
    guest_frames::Open(ctx, base, kUpdateFrame, kUpdateSaved);
    ctx.r31 = U32(ctx.r3);
    ctx.r29 = U32(ctx.r4);
    ctx.r5 = 0;
    ctx.r4 = 0;
    Call(ctx, base, sub_82165E20, kAfterUpdateRacers);  // RaceRules::UpdateRacers(module, 0, 0)
    ctx.r11 = kGlobalsHigh;
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r11 + kRaceDataLow));
    ctx.r23 = FindPlayerEntry(ctx, base, kAfterFindPlayer2);

    ctx.r28 = 0;
    if (PPC_LOAD_U32(U32(ctx.r30 + rd::kSetupOrigin)) == kBehindOrigin &&
        (SaveBehindWordIsOne(ctx, base, kAfterSave2) || StageIsType2Or3(ctx, base, kAfterType2)))
        ctx.r28 = 1;
    ctx.r27 = 0;
    ctx.r26 = static_cast<uint32_t>(kFirstAhead);
    ctx.r25 = static_cast<uint32_t>(-kFirstAhead);

    Call(ctx, base, sub_821705F8, kAfterCount2);  // Race::RacerCount
    const int32_t racers = static_cast<int32_t>(U32(ctx.r3));
    for (ctx.r24 = 0; static_cast<int32_t>(U32(ctx.r24)) < racers; ctx.r24 = U32(ctx.r24 + 1)) {
        const uint32_t entry = SlotEntry(ctx, base, U32(ctx.r24));
        if (!InStage(ctx, base, entry, kAfterHasRacer2)) continue;
        const uint32_t vehicle = VehicleOf(ctx, base, entry, kAfterGet2);
        if (vehicle == 0) continue;  // qel-fix (NoteNoVehicle): UpdateRacers has logged it
        PPC_STORE_U8(U32(vehicle + kPlacedFlag), 0);
        const uint32_t car = CarEntry(ctx, PPC_LOAD_U32(U32(entry + re::kCarEntry)));
        if ((PPC_LOAD_U32(U32(car + ce::kFlags)) & rd::racer_flags::kFirstPlayer) != 0) continue;
        if ((PPC_LOAD_U32(U32(entry + re::kFlags)) & kRivalFlag) == 0 && U32(ctx.r28) == 0) continue;
        // The player's position, 0xFFFF, 0xFFFF without a player entry.
        const bool player = U32(ctx.r23) != 0;
        PPC_STORE_U16(U32(entry + re::kSection), player ? PPC_LOAD_U16(U32(ctx.r23 + re::kSection)) : 0xFFFF);
        PPC_STORE_U16(U32(entry + re::kSlice), player ? PPC_LOAD_U16(U32(ctx.r23 + re::kSlice)) : 0xFFFF);
        ctx.r5 = ~0ull;
        ctx.r4 = U32(ctx.r28) != 0 ? ctx.r26 : ctx.r25;
        ctx.r3 = U32(entry + re::kSection);
        Call(ctx, base, sub_82170F18, kAfterAdvance2);  // Race::AdvancePositionForRacer(step, -1)
        ctx.r10 = kRivalHigh;
        PlaceVehicle(ctx, base, vehicle, U32(entry + re::kSection), U32(ctx.r27) & 1, U32(ctx.r10 + kRivalSpeedLow),
                     kAfterPlace2);
        ctx.r27 = U32(ctx.r27 + 1);
        ctx.r26 = U32(ctx.r26 + kMoveStep);
        ctx.r25 = U32(ctx.r25 - kMoveStep);
    }

    if (U32(ctx.r29) != 0) SettleSubSteps(ctx, base, kShortSettle, true, kUpdateInput, kUpdateSubStep);
    guest_frames::Close(ctx, base, kUpdateFrame, kUpdateSaved);
}
