// The race end's world: the rules module of the shared rules fixture with
// the race end's handlers running their translated code, and the records the
// race end reads around the race data: the race object with its racer
// entries, the vehicle table, the data tables' items, the progress
// conditions object, the save block pointer, and helpers for the stage list
// and the race data's racer records.
//
// Built callees run as they are, except those the suite lists as stand-ins
// (ending_stand_ins.cpp): the save block's store, the career result, the
// item race's set-up and the racers' placing for the start record their
// calls (ResetPlayersAndPlace records its call and runs its own code); the
// unbuilt achievements and the item lookup are recording fakes.
#pragma once

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_rules.h"
#include "records/rank_table.h"
#include "records/vehicle.h"
#include "rules_fixture.h"
#include "support/race_image.h"
#include "support/race_stage_list.h"

// The real ResetPlayersAndPlace behind its stand-in.
extern "C" void __real_sub_82163440(PPCContext& __restrict ctx, uint8_t* base);

namespace rules_test {

namespace ending {
namespace rd = ::race_data;
using test_support::race::CarEntry;
using test_support::race::RaceField;
using test_support::race::RacerRecord;

// The callees the race end's tests observe.
inline constexpr uint32_t kNextStepMessage = 0x82164B50u;
inline constexpr uint32_t kStoreToSave = 0x82104F68u;
inline constexpr uint32_t kApplyRaceResult = 0x82115190u;
inline constexpr uint32_t kSetUpFromItem = 0x82112DB0u;
inline constexpr uint32_t kResetPlayersAndPlace = 0x82163440u;
inline constexpr uint32_t kPlaceForStart = 0x82171978u;
inline constexpr uint32_t kAchievementsCheck = 0x82290788u;
inline constexpr uint32_t kAchievementsAward = 0x82290A30u;
inline constexpr uint32_t kItemAtPosition = 0x821442D8u;

// Where the suite's own records lie (clear of the race image's and the world's).
inline constexpr uint32_t kRaceObject = 0x4A000000u;
inline constexpr uint32_t kVehicles = 0x4A100000u;
inline constexpr uint32_t kDataTables = 0x4A200000u;
inline constexpr uint32_t kItems = 0x4A300000u;
inline constexpr uint32_t kConditions = 0x4A400000u;
inline constexpr uint32_t kSaveBlock = 0x4A500000u;
inline constexpr uint32_t kRaceObjectWord = ::race_object::kPointer;
inline constexpr uint32_t kVehicleTableWord = ::vehicles::kTableWord;
inline constexpr uint32_t kDataTablesWord = 0x826C5CA0u;
inline constexpr uint32_t kConditionsWord = 0x826C6078u;
inline constexpr uint32_t kSaveBlockWord = 0x826C5B50u;
inline constexpr uint32_t kItemSize = 3008;
inline constexpr uint32_t kSaveItems = 104952;  // 12 bytes per item id; the state half at +2
}  // namespace ending

// The rules module with the named handlers running their translated code.
struct EndingModule : RulesModule {
    EndingModule() {
        RunOwnCode(::race_rules::handler::kOnDecline, &sub_82163378);
        RunOwnCode(::race_rules::handler::kOnAccept, &sub_82163388);
        RunOwnCode(::race_rules::handler::kUpdateResultChoice, &sub_82167970);
        RunOwnCode(::race_rules::handler::kUpdatePostResult, &sub_82168500);
        RunOwnCode(::race_rules::handler::kOnFadeOutToRetry, &sub_82164700);
        RunOwnCode(::race_rules::handler::kOnNextStep, &sub_82168FB8);
        image.Write<uint32_t>(kModule + ::race_rules_module::kProgress, kProgressRecord);
    }
};

// The race end's handlers too, with the records they read set up and their
// faked callees recording.
struct RaceEndModule : EndingModule {
    RaceEndModule() {
        RunOwnCode(::race_rules::handler::kOnRaceEnd, &sub_821644D8);
        using namespace ending;
        // The rank tables reach the race times and the record clear through
        // the function table: the built ones are placed there.
        image.PlaceInLookupTable(::game_core::kRaceTimeAdd, &sub_820FF458);
        image.PlaceInLookupTable(::game_core::kRaceTimeLess, &sub_820FF708);
        image.PlaceInLookupTable(::game_core::kEntry76Clear, &sub_820FF558);
        image.Write<uint32_t>(kRaceObjectWord, kRaceObject);
        image.Write<uint32_t>(kRaceObject + ::race_object::kMainCount, 0);
        image.Write<uint32_t>(kVehicleTableWord, kVehicles);
        image.Write<uint32_t>(kDataTablesWord, kDataTables);
        image.Write<uint32_t>(kDataTables + 16, kItems);
        image.Write<uint32_t>(kConditionsWord, 0);
        image.Write<uint32_t>(kSaveBlockWord, kSaveBlock);
        image.Write<uint32_t>(ending::RaceField(::race_data::kRacerRecordCount), 0);
        for (uint32_t address : {kStoreToSave, kApplyRaceResult, kSetUpFromItem}) fakes.BindBody(address);
        // ResetPlayersAndPlace runs its own code, noted on the way in; the
        // placing for the start it ends with records its race object.
        fakes.BindBody(kResetPlayersAndPlace, [this](PPCContext& ctx, uint8_t* base) {
            placings.push_back({static_cast<uint32_t>(ctx.r3), resets.size()});
            __real_sub_82163440(ctx, base);
        });
        fakes.BindBody(kPlaceForStart, [this](PPCContext& ctx, uint8_t*) {
            placed_races.push_back({static_cast<uint32_t>(ctx.r3), resets.size()});
        });
        fakes.BindBody(kAchievementsCheck, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = check_answer; });
        fakes.BindBody(kAchievementsAward);
        fakes.BindBody(kItemAtPosition, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = item_at_position; });
    }

    // The stage list: `count` stages, the current one, its word +808.
    void SetStages(uint32_t count, uint32_t current, uint32_t word808 = 0) const {
        test_support::race::WriteStageList(image, {count, current, word808});
    }
    // One racer record of the race data: its finished mark and result, and
    // the racers' keys.
    struct Record {
        uint32_t finished;
        uint32_t result;
        std::vector<uint32_t> keys = {};
    };
    // The race data's racer records: `records` from record 0 on, the count
    // word their number; the record after them unfinished.
    void SetRacerRecords(const std::vector<Record>& records) const {
        for (uint32_t i = 0; i <= records.size(); ++i) {
            const uint32_t at = ending::RacerRecord(i);
            const Record r = i < records.size() ? records[i] : Record{0, 0};
            image.Write<uint32_t>(at + ::race_data::entries::kWord3920, r.finished);
            image.Write<uint32_t>(at + ::race_data::entries::kWord3924, r.result);
            image.Write<uint32_t>(at + ::race_data::entries::kCount, static_cast<uint32_t>(r.keys.size()));
            for (uint32_t k = 0; k < r.keys.size(); ++k)
                image.Write<uint32_t>(at + ::race_data::entries::kRecords + racer_progress::kSize * k, r.keys[k]);
        }
        image.Write<uint32_t>(ending::RaceField(::race_data::kRacerRecordCount), static_cast<uint32_t>(records.size()));
    }
    uint32_t RacerRecordCount() const { return Word(ending::RaceField(::race_data::kRacerRecordCount)); }

    // RaceProgress's word, of its racer record's RacerProgress i.
    uint32_t RacerWord(uint32_t i, uint32_t offset) const {
        return kProgressRecord + race_progress::Racer(i) + offset;
    }

    // What the faked callees answer.
    uint32_t check_answer = 0;
    uint32_t item_at_position = 0xFFFFFFFFu;
    // ResetPlayersAndPlace's calls: the record, and how many Resets had run.
    struct Placing {
        uint32_t record;
        size_t resets_before;
        bool operator==(const Placing&) const = default;
    };
    std::vector<Placing> placings;
    // The placing for the start's calls: the race object, and how many
    // Resets had run.
    std::vector<Placing> placed_races;
};

}  // namespace rules_test
