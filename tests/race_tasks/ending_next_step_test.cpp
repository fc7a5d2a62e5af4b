// The next step's decision after the results (message 40 in state 30), run
// as its own code behind the title's pump: a series' count of won and lost
// stages against the stage count, the next stage after a won stage, leaving
// the race, an item race at the player's position, the won race whose rival
// holds an open item of classes 3 to 5, and free roaming. Every decision
// places the racers for the start and then resets the progress record, once.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ending_fixture.h"
#include "qel_pch.h"

namespace rules_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace ending;
namespace h = ::race_rules::handler;
using test_support::race::kSaveSlot0;
using Record = RaceEndModule::Record;

constexpr uint32_t kPlayerPosition = 0x00310007u;  // section 0x31, slice 7
constexpr uint32_t kSetupType = 0x5E7;
// What the set-up type accessor answers: not the word it reads, so that an
// inline load of the word shows.
constexpr uint32_t kAccessorType = 0x5E8;
constexpr uint32_t kWord8 = 0x820FF958u;
constexpr uint32_t kNone = 0xFFFFFFFFu;

// A rival of the last record: its car entry's item, the save's state of that
// item and the item's class byte.
struct Rival {
    uint32_t key;
    uint32_t item;
    uint16_t save_state;
    uint8_t item_class;
};

struct StepCase {
    const char* name;
    uint32_t origin;
    uint32_t stage_count;
    uint32_t current;
    std::vector<Record> records;  // the race data's racer records, the last one last
    uint32_t message;
    uint32_t word808 = 0;
    bool conditions = false;               // the progress conditions object exists
    uint32_t item_at_position = kNone;
    std::vector<Rival> rivals = {};        // the last record's racers
    std::optional<uint32_t> item_race = std::nullopt;  // the item RaceData::SetUpFromItem is given
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class NextStepDecision : public testing::TestWithParam<StepCase> {};

TEST_P(NextStepDecision, PostsItsMessageAndResetsTheRaceOnce) {
    const StepCase& c = GetParam();
    RaceEndModule rules;
    rules.race.SetSetupOrigin(c.origin);
    rules.race.SetRaceMode(0x0B0Bu);
    rules.SetStages(c.stage_count, c.current, c.word808);
    std::vector<Record> records = c.records;
    if (!c.rivals.empty()) {
        for (const Rival& r : c.rivals) {
            records.back().keys.push_back(r.key);
            rules.image.Write<uint32_t>(CarEntry(r.key) + rd::car_entry::kRacerId, r.item);
            if (r.item == kNone) continue;
            rules.image.Write<uint16_t>(kSaveSlot0 + kSaveItems + 12 * r.item + 2, r.save_state);
            rules.image.Write<uint8_t>(kItems + kItemSize * r.item + 35, r.item_class);
        }
    }
    rules.SetRacerRecords(records);
    rules.image.Write<uint32_t>(RaceField(rd::kSetupType), kSetupType);
    // The player's racer entry is the second of three; the first has 0x08 only.
    rules.image.Write<uint32_t>(kRaceObject + ::race_object::kMainCount, 3);
    rules.image.Write<uint32_t>(kRaceObject + 4, 0x08);
    rules.image.Write<uint32_t>(kRaceObject + 4 + 28, 0x04 | 0x10 | 0x1000);
    rules.image.Write<uint32_t>(kRaceObject + 4 + 28 + 8, kPlayerPosition);
    // Racer slot 0 holds the player's entry, marked for the stage.
    const uint32_t player_entry = kRaceObject + 4 + 28;
    rules.image.Write<uint32_t>(kProgressRecord + ::race_progress::Slot(0) + ::racer_slot::kRaceEntry, player_entry);
    for (uint32_t k = 1; k < 4; ++k)
        rules.image.Write<uint32_t>(kProgressRecord + ::race_progress::Slot(k) + ::racer_slot::kRaceEntry, 0);
    if (c.conditions) rules.image.Write<uint32_t>(kConditionsWord, kConditions);
    rules.item_at_position = c.item_at_position;
    rules.fakes.BindBody(kWord8, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kAccessorType; });
    rules.SetState(30);
    rules.race.ClearTrace();
    rules.resets.clear();

    rules.Send(40);

    EXPECT_EQ(rules.race.DeliveredIds(), (std::vector<uint32_t>{40, c.message}));
    ASSERT_FALSE(rules.handler_calls.empty());
    EXPECT_EQ(rules.handler_calls[0].handler, h::kOnNextStep);
    EXPECT_EQ(rules.placings, (std::vector<RaceEndModule::Placing>{{kProgressRecord, 0}}))
        << "the racers are placed once, before the reset";
    EXPECT_EQ(rules.resets, (std::vector<uint32_t>{kProgressRecord}));
    EXPECT_EQ(rules.placed_races, (std::vector<RaceEndModule::Placing>{{kRaceObject, 0}}))
        << "every racer is placed for the start once, before the reset";
    EXPECT_EQ(rules.Word(player_entry), 0x04u | 0x20u) << "the stage's marks cleared, 0x1000 turned into 0x20";

    const auto set_ups = rules.fakes.CallsTo(kSetUpFromItem);
    ASSERT_EQ(set_ups.size(), c.item_race ? 1u : 0u);
    const auto type_reads = rules.fakes.CallsTo(kWord8);
    ASSERT_EQ(type_reads.size(), set_ups.size()) << "the set-up type is read through its accessor for the item race";
    if (c.item_race) {
        EXPECT_EQ(static_cast<uint32_t>(set_ups[0].at_entry.r3), kAccessorType);
        // Its return address lies between the item lookup's and the set-up's.
        const auto item_lookups = rules.fakes.CallsTo(kItemAtPosition);
        ASSERT_EQ(item_lookups.size(), 1u);
        EXPECT_GT(static_cast<uint32_t>(type_reads[0].at_entry.lr), static_cast<uint32_t>(item_lookups[0].at_entry.lr));
        EXPECT_LT(static_cast<uint32_t>(type_reads[0].at_entry.lr), static_cast<uint32_t>(set_ups[0].at_entry.lr));
        EXPECT_EQ(static_cast<uint32_t>(set_ups[0].at_entry.r4), *c.item_race);
        EXPECT_EQ(static_cast<uint32_t>(set_ups[0].at_entry.r5), 0u);
    }
    const auto lookups = rules.fakes.CallsTo(kItemAtPosition);
    if (!lookups.empty()) {
        EXPECT_EQ(static_cast<uint32_t>(lookups[0].at_entry.r3), player_entry + 8) << "the position's address";
        EXPECT_EQ(rules.Word(static_cast<uint32_t>(lookups[0].at_entry.r3)), kPlayerPosition);
        EXPECT_EQ(rules.Word(static_cast<uint32_t>(lookups[0].at_entry.r4)), 1u) << "r4 points at a word holding 1";
    }
    EXPECT_EQ(lookups.size(), c.conditions && c.origin == 1 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    RaceEnd, NextStepDecision,
    testing::Values(
        // A series (origin 6) of 7 stages: t = (7 - 3) >> 1 = 2.
        StepCase{"SeriesOf7LeavesAfterTwoWins", 6, 7, 2, {{1, 1}, {1, 1}}, 48},
        StepCase{"SeriesOf7LeavesAfterTwoSeconds", 6, 7, 2, {{1, 2}, {1, 2}}, 48},
        StepCase{"SeriesOf7GoesOnAfterOneOfEach", 6, 7, 2, {{1, 1}, {1, 2}}, 41},
        StepCase{"SeriesOf7CountsOnlyUpToTheFirstUnfinishedRecord", 6, 7, 3, {{1, 2}, {0, 2}, {1, 2}}, 41},
        StepCase{"SeriesOf7GoesOnAfterOtherResults", 6, 7, 3, {{1, 5}, {1, 0}, {1, 2}}, 41},
        // On its last stage a series has no next stage; outside origin 1 it
        // returns to free roaming, whatever its counts.
        StepCase{"ASeriesOnItsLastStageReturnsToFreeRoaming", 6, 7, 6, {{1, 1}, {1, 1}}, 7},
        StepCase{"ASeriesOnItsLastStageWithWord808LeavesTheRace", 6, 7, 6, {{1, 2}}, 48, 1},
        // 3 stages: t = 0, so no count is below it.
        StepCase{"SeriesOf3AlwaysLeaves", 6, 3, 0, {}, 48},
        // 2 stages: t = 0xFFFFFFFF >> 1, above any count.
        StepCase{"SeriesOf2GoesOnWhateverTheCounts", 6, 2, 0, {{1, 1}, {1, 2}}, 41},
        StepCase{"AWonStageGoesOnToTheNext", 2, 4, 1, {{1, 1}}, 41},
        StepCase{"ALostStageWithANextStageReturnsToFreeRoaming", 2, 4, 1, {{1, 2}}, 7},
        StepCase{"NoRecordsCountAsALostStage", 3, 4, 1, {}, 7},
        StepCase{"TheLastStageWithWord808LeavesTheRace", 1, 4, 3, {{1, 1}}, 48, 1},
        StepCase{"ALostStageWithWord808LeavesTheRace", 2, 4, 0, {{1, 2}}, 48, 0x100},
        StepCase{"TheLastStageOutsideOrigin1ReturnsToFreeRoaming", 4, 4, 3, {{1, 1}}, 7},
        StepCase{"Origin1SetsUpTheItemRaceAtThePlayersPosition", 1, 4, 3, {{1, 2}}, 41, 0, true, 23, {}, 23},
        StepCase{"Origin1WithoutConditionsReturnsToFreeRoaming", 1, 1, 0, {{1, 2}}, 7, 0, false, 23},
        StepCase{"Origin1WithNoItemReturnsToFreeRoaming", 1, 1, 0, {{1, 2}}, 7, 0, true, kNone, {{1, 4, 1, 4}}},
        StepCase{"AWonRaceWithAnOpenClass4ItemLeavesTheRace", 1, 1, 0, {{1, 1}}, 48, 0, false, kNone,
                 {{0, kNone, 0, 0}, {1, 4, 1, 4}}},
        StepCase{"AWonRaceWithAnOpenClass3ItemLeavesTheRace", 1, 1, 0, {{1, 1}}, 48, 0, false, kNone, {{2, 9, 1, 3}}},
        StepCase{"AWonRaceWithAnOpenClass5ItemLeavesTheRace", 1, 1, 0, {{1, 1}}, 48, 0, false, kNone, {{2, 9, 1, 5}}},
        StepCase{"AWonRaceWithAClass2ItemReturnsToFreeRoaming", 1, 1, 0, {{1, 1}}, 7, 0, false, kNone,
                 {{2, 9, 1, 2}, {3, 11, 1, 6}}},
        StepCase{"AWonRaceWithAClosedItemReturnsToFreeRoaming", 1, 1, 0, {{1, 1}}, 7, 0, false, kNone,
                 {{2, 9, 0, 4}, {3, 11, 2, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace rules_test
