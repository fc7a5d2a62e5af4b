// Translated functions: the race rules at a race's end. sub_821644D8
// RaceRules::OnRaceEnd (message 34 in states 23 and 27) stores the race's
// racer record, enters the player's run into the race's and the save data's
// rank tables or applies the result to the save data by the race mode,
// checks and awards achievements, copies the race data into the save block
// and clears the race flags 0x20, 0x40 and 0x20000; a restored race (flag
// 0x80) stores nothing. sub_82164B50 RaceRules::NextStepMessage chooses what
// follows the results (48 leave the race, 41 the next stage or an item race,
// 7 back to free roaming), then places the racers for the start and resets
// the progress record: it runs once per decision.
//
// Frames: OnRaceEnd 272 bytes with r31 to r28 saved, the 28-byte rank entry
// at r1 + 80 and the achievements' flag buffer at r1 + 112 (27 words);
// NextStepMessage 3,232 bytes with r31 to r25 saved, the word holding 1 at
// r1 + 80 and the copy of a data-table item at r1 + 96. Return addresses of
// the calls are inside each function's range, increasing.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_rules.h"
#include "records/race_tasks.h"
#include "records/rank_table.h"
#include "records/save_data.h"
#include "records/save_image.h"

using namespace ppc_ops;

// The callees.
PPC_FUNC(sub_820FFE08);  // RacerRecords::Add(r3 records, r4 record)
PPC_FUNC(sub_820FFE58);  // RacerRecords::At(r3 records, r4 index) -> record or 0
PPC_FUNC(sub_82105BC8);  // RankTable::ClearEntry(r3 entry)
PPC_FUNC(sub_820FF458);  // RaceTime::Add(r3 time, r4 time) -> packed sum
PPC_FUNC(sub_82105EA0);  // RankTable::FindPlace(r3 table, r4 packed time) -> place
PPC_FUNC(sub_82105F50);  // RankTable::Insert(r3 table, r4 entry, r5 record)
PPC_FUNC(sub_82105C18);  // RankTables::StoreFromRace(r3 save tables, r4 race data)
PPC_FUNC(sub_82105620);  // SaveData::Of(r3 player) -> save data
PPC_FUNC(sub_82115190);  // SaveData::ApplyRaceResult(r3 save data, r4 race data)
PPC_FUNC(sub_820C0468);  // Vehicle::Get(r3 index) -> vehicle or 0
PPC_FUNC(sub_820C0168);  // Vehicle::Identity(r3 vehicle) -> track position
PPC_FUNC(sub_82290788);  // Achievements::Check(r3 trigger, r4 buffer) -> 1 to award
PPC_FUNC(sub_82290A30);  // Achievements::Award(r3 buffer)
PPC_FUNC(sub_82104F68);  // RaceData::StoreToSave(r3 block, r4 race data, r5 recordings, r6 save data, r7 0)
PPC_FUNC(sub_820FFA30);  // Stages::HasNext(r3 stages) -> 1 or 0
PPC_FUNC(sub_820FFC68);  // Stages::Word808(r3 stages)
PPC_FUNC(sub_82170608);  // Race::FindFlaggedRacer(r3 race, r4 selector) -> entry or 0
PPC_FUNC(sub_821434E8);  // ProgressConditions::Instance() -> object or 0
PPC_FUNC(sub_821442D8);  // ProgressConditions::PlaceRivalsAroundIfCreated(r3 route position address, r4 word holding 1) -> id or -1
PPC_FUNC(sub_820FF958);  // RaceData::Word8() -> the race data's word +8
PPC_FUNC(sub_82112DB0);  // RaceData::SetUpFromItem(r3 kind, r4 item id, r5 0)
PPC_FUNC(sub_82117178);  // DataTables::Item(r3 id) -> item
PPC_FUNC(sub_82163440);  // RaceProgress::ResetPlayersAndPlace(r3 record)
PPC_FUNC(sub_821648E0);  // RaceProgress::Reset(r3 record)

namespace {

namespace rd = race_data;
namespace rp = race_progress;
namespace rm = race_rules_module;
namespace rpr = racer_progress;
namespace rec = race_data::entries;

static_assert(Join(Lis(rd::kPointer), Low(rd::kPointer)) == rd::kPointer);
static_assert(Join(Lis(rd::kRecordingsPointer), Low(rd::kRecordingsPointer)) == rd::kRecordingsPointer);
static_assert(Join(Lis(save_image::kPointer), Low(save_image::kPointer)) == save_image::kPointer);
static_assert(Join(Lis(race_object::kPointer), Low(race_object::kPointer)) == race_object::kPointer);
static_assert((High(rd::kRaceFlags) << 16) + Low(rd::kRaceFlags) == rd::kRaceFlags);
static_assert((High(rd::kSetupOrigin) << 16) + Low(rd::kSetupOrigin) == rd::kSetupOrigin);
static_assert((High(rd::kRaceMode) << 16) + Low(rd::kRaceMode) == rd::kRaceMode);
static_assert((High(rd::kStages) << 16) + Low(rd::kStages) == rd::kStages);
static_assert((High(rd::kRacerRecords) << 16) + Low(rd::kRacerRecords) == rd::kRacerRecords);
static_assert(rd::kStages + rd::stages::kRankTable == game_core::race_data::kRankTable);
static_assert(rd::kStages + rd::stages::kCount == rd::kStageCount);

// Race flags.
constexpr uint32_t kRaceSetUp = 0x20;
constexpr uint32_t kRestoring = 0x40;
constexpr uint32_t kRestored = 0x80;
constexpr uint32_t kFlag20000 = 0x20000;

// The race modes (race data kRaceMode) OnRaceEnd tells apart.
constexpr uint32_t kRankedRun = 0;
constexpr uint32_t kRankedRunB = 4;
constexpr uint32_t kCareerA = 2;
constexpr uint32_t kCareerB = 3;
constexpr uint32_t kAchievementsOnly = 7;
constexpr uint32_t kRoamingEnd = 8;
// The set-up origins (race data kSetupOrigin) that matter here.
constexpr uint32_t kOriginCareer = 1;
constexpr uint32_t kOriginSeries = 6;

// The rank entry built for the player's run (28 bytes).
namespace run_entry {
inline constexpr uint32_t kCarWord = 0;     // the car entry's word +12
inline constexpr uint32_t kRaceWord28 = 4;  // race data word +28
inline constexpr uint32_t kRaceWord32 = 8;  // race data word +32
inline constexpr uint32_t kWallHits = 12;   // RacerProgress 0 +808
inline constexpr uint32_t kCarHits = 16;    // RacerProgress 0 +812
inline constexpr uint32_t kTimeA = game_core::rank_entry::kTimeA;  // RacerProgress 0 +16
inline constexpr uint32_t kTimeB = game_core::rank_entry::kTimeB;  // RacerProgress 0 +84
}  // namespace run_entry
constexpr uint32_t kSecondRaceTime = 84;  // RacerProgress +84: lap record 0's word +64
static_assert(kSecondRaceTime == rpr::LapRecord(0) + lap_record::kWord64);
static_assert(rd::car_entry::kModel == 12);

// The racer record's words after its racers.
constexpr uint32_t kFinished = rec::kWord3920;  // non-zero once the record holds a finished race
constexpr uint32_t kResult = rec::kWord3924;    // 1 and 2 are counted
constexpr uint32_t kWon = 1;
constexpr uint32_t kSecondResult = 2;

// The save data's item records: 12 bytes per data-table item id, the state
// half at +2 (1 = the item's race is open to the search).
constexpr uint32_t kSaveItems = 104952;
constexpr uint32_t kSaveItemSize = 12;
constexpr uint32_t kSaveItemState = 2;
constexpr uint32_t kSaveItemOpen = 1;
// A data-table item (3,008 bytes) and its class byte.
constexpr uint32_t kItemSize = 3008;
constexpr uint32_t kItemClass = 35;

// The messages NextStepMessage returns.
constexpr uint32_t kLeaveRace = 48;
constexpr uint32_t kNextStage = 41;
constexpr uint32_t kFreeRoam = 7;
constexpr uint32_t kNoItem = 0xFFFFFFFFu;

// Frames.
constexpr uint32_t kEndFrame = 272;
constexpr uint32_t kEntry = 80;
constexpr uint32_t kAchievementFlags = 112;
constexpr uint32_t kAchievementWords = 27;
static_assert(kEntry + 28 <= kAchievementFlags && kAchievementFlags + 4 * kAchievementWords + 8 + 8 * 4 <= kEndFrame);
constexpr uint32_t kStepFrame = 3232;
constexpr uint32_t kWordOne = 80;
constexpr uint32_t kItemCopy = 96;
static_assert(kItemCopy + kItemSize + 8 + 8 * 7 <= kStepFrame);

// Return addresses: OnRaceEnd.
constexpr uint32_t kAfterAdd = 0x82164530u;
constexpr uint32_t kAfterClearEntry = 0x82164570u;
constexpr uint32_t kAfterSum = 0x821645C8u;
constexpr uint32_t kAfterFindPlace = 0x821645D8u;
constexpr uint32_t kAfterInsert = 0x821645F4u;
constexpr uint32_t kAfterSaveForTables = 0x82164600u;
constexpr uint32_t kAfterStoreFromRace = 0x82164614u;
constexpr uint32_t kAfterSaveForResult = 0x82164624u;
constexpr uint32_t kAfterApplyResult = 0x82164630u;
constexpr uint32_t kAfterVehicleGet = 0x82164654u;
constexpr uint32_t kAfterIdentity = 0x8216465Cu;
constexpr uint32_t kAfterCheck = 0x82164680u;
constexpr uint32_t kAfterAward = 0x82164690u;
constexpr uint32_t kAfterSaveForBlock = 0x821646B0u;
constexpr uint32_t kAfterStoreToSave = 0x821646D0u;
// NextStepMessage.
constexpr uint32_t kAfterLastRecord = 0x82164B84u;
constexpr uint32_t kAfterHasNext = 0x82164B94u;
constexpr uint32_t kAfterWord808 = 0x82164C40u;
constexpr uint32_t kAfterFindFlagged = 0x82164C68u;
constexpr uint32_t kAfterInstance = 0x82164C70u;
constexpr uint32_t kAfterLookup = 0x82164C8Cu;
constexpr uint32_t kAfterWord8 = 0x82164C9Cu;
constexpr uint32_t kAfterSetUpFromItem = 0x82164CB0u;
constexpr uint32_t kAfterSaveOf = 0x82164D10u;
constexpr uint32_t kAfterItem = 0x82164D30u;
constexpr uint32_t kAfterResetPlayers = 0x82164D84u;
constexpr uint32_t kAfterReset = 0x82164D90u;

// lis r11,hi; lwz r11,lo(r11): a pointer word of the title's data.
uint32_t LoadPointer(PPCContext& ctx, uint8_t* base, uint32_t word) {
    ctx.r11 = Lis(word);
    return PPC_LOAD_U32(U32(ctx.r11) + Low(word));
}
// addis r, data, hi; then lo(r): a field of the race data past 32 KiB.
uint32_t Field(uint32_t data, uint32_t offset) {
    return U32(data + (static_cast<uint64_t>(High(offset)) << 16) + Low(offset));
}

}  // namespace

// sub_821644D8 RaceRules::OnRaceEnd(r3 module, r4 messages). r31 = the
// module, r30 = the race data, r29 = the progress record, r28 = the
// achievement trigger (-1 while no achievements are checked).
PPC_FUNC_IMPL(__imp__sub_821644D8) {
    guest_frames::Open(ctx, base, kEndFrame, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = LoadPointer(ctx, base, rd::kPointer);
    ctx.r10 = PPC_LOAD_U32(Field(U32(ctx.r30), rd::kRaceFlags));
    if ((U32(ctx.r10) & kRestored) == 0) {
        // The stage's racer record joins the race data's racer records.
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r31 + rm::kProgress));
        ctx.r4 = U32(ctx.r29 + rp::kRacerRecord);
        ctx.r3 = Field(U32(ctx.r30), rd::kRacerRecords);
        Call(ctx, base, sub_820FFE08, kAfterAdd);

        ctx.r28 = 0xFFFFFFFFu;  // no achievements
        ctx.r11 = PPC_LOAD_U32(Field(U32(ctx.r30), rd::kRaceMode));
        const uint32_t kind = U32(ctx.r11);
        const uint32_t racer0 = U32(ctx.r29 + rp::Racer(0));
        if (kind == kRankedRun || kind == kRankedRunB) {
            ctx.r3 = U32(ctx.r1 + kEntry);
            Call(ctx, base, sub_82105BC8, kAfterClearEntry);
            const uint32_t entry = U32(ctx.r1 + kEntry);
            // The car entry of RacerProgress 0's racer: race data +48 + 3,936 key.
            ctx.r11 = PPC_LOAD_U32(racer0 + rpr::kKey);
            ctx.r11 = U32(ctx.r11 * rd::racers::kEntrySize);  // mulli r11,r11,3936
            ctx.r11 = U32(ctx.r11 + ctx.r30);
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + rd::kRacers + rd::car_entry::kModel));
            PPC_STORE_U32(entry + run_entry::kCarWord, U32(ctx.r10));
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r30 + rd::kWord28));
            PPC_STORE_U32(entry + run_entry::kRaceWord28, U32(ctx.r9));
            ctx.r8 = PPC_LOAD_U32(U32(ctx.r30 + rd::kWord32));
            PPC_STORE_U32(entry + run_entry::kRaceWord32, U32(ctx.r8));
            ctx.r7 = PPC_LOAD_U32(racer0 + rpr::kWallHits);
            PPC_STORE_U32(entry + run_entry::kWallHits, U32(ctx.r7));
            ctx.r6 = PPC_LOAD_U32(racer0 + rpr::kCarHits);
            PPC_STORE_U32(entry + run_entry::kCarHits, U32(ctx.r6));
            ctx.r5 = PPC_LOAD_U32(racer0 + rpr::kRaceTime);
            PPC_STORE_U32(entry + run_entry::kTimeA, U32(ctx.r5));
            ctx.r4 = PPC_LOAD_U32(racer0 + kSecondRaceTime);
            PPC_STORE_U32(entry + run_entry::kTimeB, U32(ctx.r4));

            // The place of the run's summed race times (FindPlace takes the
            // packed sum, as RankTable::Insert hands it).
            ctx.r4 = U32(entry + run_entry::kTimeB);
            ctx.r3 = U32(entry + run_entry::kTimeA);
            Call(ctx, base, sub_820FF458, kAfterSum);
            ctx.r4 = ctx.r3;
            ctx.r3 = Field(U32(ctx.r30), rd::kStages + rd::stages::kRankTable);
            Call(ctx, base, sub_82105EA0, kAfterFindPlace);
            PPC_STORE_U32(racer0 + rpr::kPlace, U32(ctx.r3));

            ctx.r5 = U32(racer0 + rpr::LapRecord(0));
            ctx.r4 = entry;
            ctx.r3 = Field(U32(ctx.r30), rd::kStages + rd::stages::kRankTable);
            Call(ctx, base, sub_82105F50, kAfterInsert);

            ctx.r3 = 0;
            Call(ctx, base, sub_82105620, kAfterSaveForTables);
            ctx.r4 = ctx.r30;
            ctx.r3 = U32(ctx.r3 + game_core::save_block::kRankTables);  // addis r3,r3,2; addi r3,r3,-10,964
            Call(ctx, base, sub_82105C18, kAfterStoreFromRace);
            ctx.r28 = 1;
        } else if (kind == kCareerA || kind == kCareerB) {
            ctx.r3 = 0;
            Call(ctx, base, sub_82105620, kAfterSaveForResult);
            ctx.r4 = ctx.r30;
            Call(ctx, base, sub_82115190, kAfterApplyResult);
            ctx.r28 = 0;
        } else if (kind == kAchievementsOnly) {
            ctx.r28 = 1;
        } else if (kind == kRoamingEnd) {
            // The player's vehicle: slot 1 unless the outcome detail is 1.
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r29 + rp::kOutcomeParameter));
            ctx.r3 = U32(ctx.r10) != 1 ? 1 : 0;
            Call(ctx, base, sub_820C0468, kAfterVehicleGet);
            Call(ctx, base, sub_820C0168, kAfterIdentity);
            ctx.r9 = PPC_LOAD_U16(U32(ctx.r3 + 4));
            ctx.r8 = PPC_LOAD_U16(U32(ctx.r3 + 6));
            PPC_STORE_U16(U32(ctx.r29 + rp::kEndSection), static_cast<uint16_t>(ctx.r9));
            PPC_STORE_U16(U32(ctx.r29 + rp::kEndOffset), static_cast<uint16_t>(ctx.r8));
        }

        if (U32(ctx.r28) != 0xFFFFFFFFu) {
            ctx.r4 = U32(ctx.r1 + kAchievementFlags);
            ctx.r3 = ctx.r28;
            Call(ctx, base, sub_82290788, kAfterCheck);
            if (U32(ctx.r3) == 1) {
                ctx.r3 = U32(ctx.r1 + kAchievementFlags);
                Call(ctx, base, sub_82290A30, kAfterAward);
            }
        }

        // The race data into the race's save block; player 0's save data goes
        // with it in set-up origin 1 only.
        ctx.r6 = 0;
        ctx.r10 = PPC_LOAD_U32(Field(U32(ctx.r30), rd::kSetupOrigin));
        if (U32(ctx.r10) == kOriginCareer) {
            ctx.r3 = 0;
            Call(ctx, base, sub_82105620, kAfterSaveForBlock);
            ctx.r6 = ctx.r3;
        }
        ctx.r7 = 0;
        ctx.r5 = LoadPointer(ctx, base, rd::kRecordingsPointer);
        ctx.r4 = ctx.r30;
        ctx.r3 = LoadPointer(ctx, base, save_image::kPointer);
        Call(ctx, base, sub_82104F68, kAfterStoreToSave);
    }

    ctx.r30 = LoadPointer(ctx, base, rd::kPointer);
    const uint32_t flags = Field(U32(ctx.r30), rd::kRaceFlags);
    ctx.r10 = PPC_LOAD_U32(flags);
    ctx.r10 = U32(ctx.r10) & ~kRestoring;
    ctx.r10 = U32(ctx.r10) & ~kRaceSetUp;
    ctx.r10 = U32(ctx.r10) & ~kFlag20000;
    PPC_STORE_U32(flags, U32(ctx.r10));
    guest_frames::Close(ctx, base, kEndFrame, 4);
}

// sub_82164B50 RaceRules::NextStepMessage(r3 module) -> r3 the message to
// post. r31 = the module, r30 = the race data, r29 = the last racer record
// (0 none), r28 = the message, r27 = the racer index, r26 = the racer count,
// r25 = the stage count (series) or the item id.
PPC_FUNC_IMPL(__imp__sub_82164B50) {
    guest_frames::Open(ctx, base, kStepFrame, 7);
    ctx.r31 = ctx.r3;
    ctx.r30 = LoadPointer(ctx, base, rd::kPointer);
    ctx.r4 = 0xFFFFFFFFu;
    ctx.r3 = Field(U32(ctx.r30), rd::kRacerRecords);
    Call(ctx, base, sub_820FFE58, kAfterLastRecord);
    ctx.r29 = ctx.r3;
    ctx.r3 = Field(U32(ctx.r30), rd::kStages);
    Call(ctx, base, sub_820FFA30, kAfterHasNext);

    bool decided = false;
    if (U32(ctx.r3) != 0) {
        ctx.r10 = PPC_LOAD_U32(Field(U32(ctx.r30), rd::kSetupOrigin));
        if (U32(ctx.r10) == kOriginSeries) {
            // The finished records, in order, counted by their result.
            ctx.r8 = 0;  // results 1
            ctx.r7 = 0;  // results 2
            ctx.r11 = Field(U32(ctx.r30), rd::kRacerRecords);
            for (;;) {
                ctx.r9 = PPC_LOAD_U32(U32(ctx.r11 + kFinished));
                if (U32(ctx.r9) == 0) break;
                ctx.r9 = PPC_LOAD_U32(U32(ctx.r11 + kResult));
                if (U32(ctx.r9) == kWon) ctx.r8 = U32(ctx.r8 + 1);
                else if (U32(ctx.r9) == kSecondResult) ctx.r7 = U32(ctx.r7 + 1);
                ctx.r11 = U32(ctx.r11 + rd::racer_records::kRecordSize);
            }
            // t = (stage count - 3) >> 1 as an unsigned word, compared signed.
            ctx.r25 = PPC_LOAD_U32(Field(U32(ctx.r30), rd::kStageCount));
            ctx.r6 = U32(ctx.r25 - 3);
            ctx.r6 = U32(ctx.r6) >> 1;  // srwi r6,r6,1
            if (S32(ctx.r8) >= S32(ctx.r6)) ctx.r28 = kLeaveRace;
            else if (S32(ctx.r7) < S32(ctx.r6)) ctx.r28 = kNextStage;
            else ctx.r28 = kLeaveRace;
            decided = true;
        } else if (U32(ctx.r29) != 0 && PPC_LOAD_U32(U32(ctx.r29 + kResult)) == kWon) {
            ctx.r28 = kNextStage;
            decided = true;
        }
    }

    if (!decided) {
        ctx.r3 = Field(U32(ctx.r30), rd::kStages);
        Call(ctx, base, sub_820FFC68, kAfterWord808);
        ctx.r10 = PPC_LOAD_U32(Field(U32(ctx.r30), rd::kSetupOrigin));
        if (U32(ctx.r3) != 0) {
            ctx.r28 = kLeaveRace;
        } else if (U32(ctx.r10) != kOriginCareer) {
            ctx.r28 = kFreeRoam;
        } else {
            // The first local player's racer and an item at its route position.
            ctx.r4 = 1;
            ctx.r3 = LoadPointer(ctx, base, race_object::kPointer);
            Call(ctx, base, sub_82170608, kAfterFindFlagged);
            ctx.r27 = ctx.r3;
            Call(ctx, base, sub_821434E8, kAfterInstance);
            ctx.r25 = kNoItem;
            if (U32(ctx.r3) != 0) {
                ctx.r11 = 1;
                PPC_STORE_U32(U32(ctx.r1 + kWordOne), U32(ctx.r11));
                ctx.r4 = U32(ctx.r1 + kWordOne);
                // The racer's route position by its address (addi r3,r27,8):
                // the rivals are placed around it and read it as a record.
                ctx.r3 = U32(ctx.r27 + racer_entry::kSection);
                Call(ctx, base, sub_821442D8, kAfterLookup);
                ctx.r25 = ctx.r3;
            }
            if (U32(ctx.r25) != kNoItem) {
                // The set-up's type through its accessor, then the item.
                Call(ctx, base, sub_820FF958, kAfterWord8);
                ctx.r5 = 0;
                ctx.r4 = ctx.r25;
                Call(ctx, base, sub_82112DB0, kAfterSetUpFromItem);
                ctx.r28 = kNextStage;
            } else {
                ctx.r28 = kFreeRoam;
                if (U32(ctx.r29) != 0 && PPC_LOAD_U32(U32(ctx.r29 + kResult)) == kWon) {
                    // A won race: a racer whose item is open and of class 3 to 5
                    // leaves the race.
                    ctx.r26 = PPC_LOAD_U32(U32(ctx.r29 + rec::kCount));
                    for (ctx.r27 = 0; S32(ctx.r27) < S32(ctx.r26); ctx.r27 = U32(ctx.r27 + 1)) {
                        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29 + rec::kRecords + rpr::kSize * U32(ctx.r27) + rpr::kKey));
                        ctx.r11 = U32(ctx.r11 * rd::racers::kEntrySize);
                        ctx.r11 = U32(ctx.r11 + ctx.r30);
                        ctx.r25 = PPC_LOAD_U32(U32(ctx.r11 + rd::kRacers + rd::car_entry::kRacerId));
                        if (U32(ctx.r25) == kNoItem) continue;
                        ctx.r3 = 0;
                        Call(ctx, base, sub_82105620, kAfterSaveOf);
                        ctx.r10 = U32(ctx.r25 * kSaveItemSize);
                        ctx.r10 = U32(ctx.r10 + ctx.r3);
                        ctx.r9 = PPC_LOAD_U16(U32(ctx.r10 + kSaveItems + kSaveItemState));
                        if (U32(ctx.r9) != kSaveItemOpen) continue;
                        ctx.r3 = ctx.r25;
                        Call(ctx, base, sub_82117178, kAfterItem);
                        // The item copied into the frame, a word at a time.
                        for (uint32_t at = 0; at < kItemSize; at += 4) {
                            ctx.r9 = PPC_LOAD_U32(U32(ctx.r3 + at));
                            PPC_STORE_U32(U32(ctx.r1 + kItemCopy + at), U32(ctx.r9));
                        }
                        ctx.r8 = PPC_LOAD_U8(U32(ctx.r1 + kItemCopy + kItemClass));
                        if (U32(ctx.r8) - 3u <= 2u) {  // addi r8,r8,-3; cmplwi r8,2; bgt
                            ctx.r28 = kLeaveRace;
                            break;
                        }
                    }
                }
            }
        }
    }

    // The racers placed for the start and the progress record reset, once.
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + rm::kProgress));
    Call(ctx, base, sub_82163440, kAfterResetPlayers);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + rm::kProgress));
    Call(ctx, base, sub_821648E0, kAfterReset);
    ctx.r3 = ctx.r28;
    guest_frames::Close(ctx, base, kStepFrame, 7);
}
