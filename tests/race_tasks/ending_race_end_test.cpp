// The race end (message 34 in states 23 and 27), run as its own code from
// the title's pump: the racer record it stores, what each race mode enters
// into the rank tables or the save data, the achievements, the save block's
// copy, the race flags it clears, and a restored race that stores nothing.
// The rank tables, the racer records and the save data's lookup are the
// built ones.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ending_fixture.h"
#include "qel_pch.h"
#include "records/rank_table.h"

namespace rules_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace ending;
namespace h = ::race_rules::handler;
namespace rp = ::race_progress;
namespace rpr = ::racer_progress;
namespace rt = ::game_core::rank_table;
using test_support::race::kSaveSlot0;

// Drives message 34 into a prepared race end world and reads the results back from guest memory
// and from the calls the fakes record. RaceEnd's constructor lays down recognisable words for one
// racer, one stored record and an empty rank table, and a test then adjusts times, stage type or
// flags. The order is fixed: prepare the world, set the state to 23 or 27, send the message, then
// check. The parameterised suites cover the race modes, the achievement answers and the roaming
// end; the plain tests cover ranking order and the restored race.
constexpr uint32_t kClearedFlags = 0x20u | 0x40u | 0x20000u;
// 0x80 is left out because it marks a restored race, for which the handler stores nothing; the
// restored test adds it back itself. The mix works out to 0xA5A5A505.
constexpr uint32_t kKeptFlags = 0xA5A5A5A5u & ~(kClearedFlags | 0x80u);  // a mix of every other bit
constexpr uint32_t kRankTable = RaceField(rd::kStages + rd::stages::kRankTable);
// AddEarlierRun takes 0x200 bytes from here per run: the candidate at +0 and its lap record at
// +0x100.
constexpr uint32_t kScratch = 0x4A600000u;  // the earlier runs' candidates and records

// Converts milliseconds with the title's own function, so the tests compare packed words without
// knowing their format.
uint32_t PackedTime(const GuestImage& image, uint32_t ms) {
    return static_cast<uint32_t>(test_support::race::Call(image, &sub_82101700, {ms}).r3);
}

// A race end world: the stage's racer record with a racer keyed 2 whose
// words tell the run's fields apart, an empty race rank table, one stored
// record before this race's.
struct RaceEnd : RaceEndModule {
    // Both arguments go in before the handler runs, since the mode decides what is entered and the
    // origin whether the save data is passed on. The flags start with the three bits to be cleared
    // set, so that their clearing shows.
    explicit RaceEnd(uint32_t race_mode, uint32_t origin = 1) {
        race.SetRaceMode(race_mode);
        race.SetSetupOrigin(origin);
        race.SetRaceFlags(kKeptFlags | kClearedFlags);
        SetStages(4, 1);
        // One record is already stored, so the record of this race must land at index 1 and leave
        // index 0 alone.
        SetRacerRecords({{1, 2}});
        // Must come before AddEarlierRun or a ranked race end, which both insert into this table.
        test_support::race::Call(image, &sub_82105C90, {kRankTable});  // RankTable::Init
        const uint32_t racer0 = kProgressRecord + rp::Racer(0);
        image.Write<uint32_t>(kProgressRecord + rp::kRacerCount, 1);
        image.Write<uint32_t>(racer0 + rpr::kKey, 2);
        // The racer's key 2 selects this car entry. Its model becomes the first data word of the
        // rank entry, which is how the ranked tests recognise this run among the earlier ones.
        image.Write<uint32_t>(CarEntry(2) + rd::car_entry::kModel, 0x0C0C0C0Cu);
        image.Write<uint32_t>(RaceField(rd::kWord28), 0x28282828u);
        image.Write<uint32_t>(RaceField(rd::kWord32), 0x32323232u);
        image.Write<uint32_t>(racer0 + rpr::kWallHits, 0x08080808u);
        image.Write<uint32_t>(racer0 + rpr::kCarHits, 0x0812u);
        // A place no run here can get: modes that do not rank leave 0x77 standing, while a ranked
        // run overwrites it with its zero-based place.
        image.Write<uint32_t>(racer0 + rpr::kPlace, 0x77u);
        SetRunTime(61000, 500);
        // Lap record 0 overlaps the run's times: its word at +64 is the second time at racer0 +
        // 84, so this fill replaces the 500 ms just set. A test that depends on the summed time
        // calls SetRunTime again after construction.
        for (uint32_t i = 0; i < 76; i += 4) image.Write<uint32_t>(racer0 + rpr::LapRecord(0) + i, 0x1A900000u + i);
        // A mark far into the racer record, which shows that the copy reaches well past the
        // racer's first words.
        image.Write<uint32_t>(kProgressRecord + rp::kRacerRecord + 3924, 0x3924u);
    }
    // Sets the two time words that ranking adds together: 61000 and 500 rank as 61.5 s.
    void SetRunTime(uint32_t first_ms, uint32_t second_ms) const {
        const uint32_t racer0 = kProgressRecord + rp::Racer(0);
        image.Write<uint32_t>(racer0 + rpr::kRaceTime, PackedTime(image, first_ms));
        image.Write<uint32_t>(racer0 + 84, PackedTime(image, second_ms));
    }
    // An earlier run in the race's rank table, its data words all `tag`.
    void AddEarlierRun(uint32_t ms, uint32_t tag) {
        // The counter moves on with each call, so the first run lies at 0x4A600000 and the second
        // at 0x4A600200.
        const uint32_t at = kScratch + 0x200 * earlier_++;
        // A candidate is 28 bytes: five data words, then the two packed times. The tag fills the
        // data words and the 76-byte lap record alike, so it identifies both the entry and, if
        // this run is the fastest, the table's best record.
        for (uint32_t i = 0; i < 20; i += 4) image.Write<uint32_t>(at + i, tag);
        image.Write<uint32_t>(at + 20, PackedTime(image, ms));
        image.Write<uint32_t>(at + 24, PackedTime(image, 0));
        for (uint32_t i = 0; i < 76; i += 4) image.Write<uint32_t>(at + 0x100 + i, tag);
        test_support::race::Call(image, &sub_82105F50, {kRankTable, at, at + 0x100});
    }
    // The data words of the rank table's entries, best first.
    std::vector<uint32_t> RankedFirstWords() const {
        // Entries stay in their slots and the ranking lives in a linked list of 4-byte nodes, each
        // with a slot and the next node, so the order comes from walking the list to -1 and not
        // from reading the slots in sequence.
        std::vector<uint32_t> words;
        int16_t node = image.Read<int16_t>(kRankTable + rt::kHead);
        // The guard ends the walk after 11 nodes, so a list that loops gives a wrong vector and a
        // failed comparison instead of a hang.
        for (int guard = 0; node != -1 && guard < 11; ++guard) {
            const int16_t slot = image.Read<int16_t>(kRankTable + 4 * node + rt::kNodeSlot);
            words.push_back(Word(kRankTable + rt::kEntries + rt::kEntrySize * slot));
            node = image.Read<int16_t>(kRankTable + 4 * node + rt::kNodeNext);
        }
        return words;
    }
    // Searches by slot, whatever the rank, and returns the first match, so the runs of a test need
    // distinct first words. 0 means no slot matched.
    uint32_t EntryOfFirstWord(uint32_t first) const {
        for (uint32_t slot = 0; slot < rt::kCapacity; ++slot) {
            const uint32_t at = kRankTable + rt::kEntries + rt::kEntrySize * slot;
            if (Word(at) == first) return at;
        }
        return 0;
    }
    uint32_t earlier_ = 0;
};

// --- Each race mode's entries, through the pump.

struct ModeCase {
    const char* name;
    uint32_t race_mode;
    uint32_t origin;
    uint32_t from_state;  // 23 or 27
    bool ranked;                       // a rank entry for the run
    bool career;                       // SaveData::ApplyRaceResult
    std::optional<uint32_t> trigger;   // Achievements::Check's r3, none when not checked
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class RaceEndByMode : public testing::TestWithParam<ModeCase> {};

// Checks both sides of each effect: what the mode must enter, and that a mode without that effect
// leaves the table, the place and the call lists untouched.
TEST_P(RaceEndByMode, StoresTheRecordAndWhatTheModeEnters) {
    const ModeCase& c = GetParam();
    RaceEnd rules(c.race_mode, c.origin);
    rules.SetState(c.from_state);
    // Drops whatever the set-up recorded, so the first handler call and the delivered ids below
    // belong to message 34.
    rules.handler_calls.clear();
    rules.race.ClearTrace();

    rules.Send(34);

    ASSERT_FALSE(rules.handler_calls.empty());
    EXPECT_EQ(rules.handler_calls[0].handler, h::kOnRaceEnd);
    EXPECT_EQ(rules.handler_calls[0].state, 26u) << "the state is changed before the handler runs";
    EXPECT_EQ(rules.State(), 26u);
    EXPECT_EQ(rules.race.DeliveredIds(), (std::vector<uint32_t>{34})) << "the race end posts nothing";

    // The stage's racer record is the race data's second record now.
    EXPECT_EQ(rules.RacerRecordCount(), 2u);
    // Three words from different parts of the record: the racer count, the far mark at +3924 and
    // the start of the first lap record.
    EXPECT_EQ(rules.Word(RacerRecord(1) + rd::entries::kCount), 1u);
    EXPECT_EQ(rules.Word(RacerRecord(1) + 3924), 0x3924u);
    EXPECT_EQ(rules.Word(RacerRecord(1) + rd::entries::kRecords + rpr::LapRecord(0)), 0x1A900000u);

    // The table starts empty, so a ranked run becomes its single entry and takes place 0.
    EXPECT_EQ(rules.image.Read<uint16_t>(kRankTable + rt::kCount), c.ranked ? 1u : 0u);
    EXPECT_EQ(rules.Word(rules.RacerWord(0, rpr::kPlace)), c.ranked ? 0u : 0x77u);

    const auto career = rules.fakes.CallsTo(kApplyRaceResult);
    ASSERT_EQ(career.size(), c.career ? 1u : 0u);
    if (c.career) {
        EXPECT_EQ(static_cast<uint32_t>(career[0].at_entry.r3), kSaveSlot0);
        EXPECT_EQ(static_cast<uint32_t>(career[0].at_entry.r4), test_support::race::kRaceData);
    }

    const auto checks = rules.fakes.CallsTo(kAchievementsCheck);
    ASSERT_EQ(checks.size(), c.trigger ? 1u : 0u);
    if (c.trigger) {
        EXPECT_EQ(static_cast<uint32_t>(checks[0].at_entry.r3), *c.trigger);
    }

    // The race data into the save block; the save data only in origin 1.
    const auto stores = rules.fakes.CallsTo(kStoreToSave);
    ASSERT_EQ(stores.size(), 1u);
    const PPCContext& store = stores[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(store.r3), kSaveBlock);
    EXPECT_EQ(static_cast<uint32_t>(store.r4), test_support::race::kRaceData);
    EXPECT_EQ(static_cast<uint32_t>(store.r5), test_support::race::kRecordings);
    // The origin decides this argument, not the mode: mode 3 in origin 3 applies its career result
    // to the save slot and still passes 0 here.
    EXPECT_EQ(static_cast<uint32_t>(store.r6), c.origin == 1 ? kSaveSlot0 : 0u);
    EXPECT_EQ(static_cast<uint32_t>(store.r7), 0u);

    EXPECT_EQ(rules.race.RaceFlags(), kKeptFlags) << "0x20, 0x40 and 0x20000 cleared, every other bit kept";
}

// The unknown mode 0x10000 has a low half of 0, so code that compared 16 bits of the mode would
// take it for mode 0 and rank the run.
INSTANTIATE_TEST_SUITE_P(
    RaceEnd, RaceEndByMode,
    testing::Values(ModeCase{"RankedRunOfMode0EntersTheRankTables", 0, 1, 23, true, false, 1},
                    ModeCase{"RankedRunOfMode4AfterThePrompt", 4, 2, 27, true, false, 1},
                    ModeCase{"Mode1StoresOnlyTheRecordAndTheSaveBlock", 1, 1, 23, false, false, std::nullopt},
                    ModeCase{"Mode2AppliesTheCareerResult", 2, 1, 23, false, true, 0},
                    ModeCase{"Mode3AppliesTheCareerResultAfterThePrompt", 3, 3, 27, false, true, 0},
                    ModeCase{"Mode5EntersNothing", 5, 1, 23, false, false, std::nullopt},
                    ModeCase{"Mode6EntersNothing", 6, 6, 23, false, false, std::nullopt},
                    ModeCase{"Mode7ChecksAchievementsOnly", 7, 2, 23, false, false, 1},
                    ModeCase{"Mode8ChecksNoAchievements", 8, 1, 23, false, false, std::nullopt},
                    ModeCase{"AnUnknownModeEntersNothing", 0x10000u, 1, 23, false, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The ranked run in the real rank tables.

TEST(RankedRun, AWinningRunTakesPlace0AndItsFirstLapRecordBecomesTheBest) {
    RaceEnd rules(0);
    rules.AddEarlierRun(70000, 0xE1E1E1E1u);
    rules.AddEarlierRun(90000, 0xE2E2E2E2u);
    // Not redundant with the constructor's same call: the lap record fill there has overwritten
    // the second time since.
    rules.SetRunTime(61000, 500);  // 61.5 s beats both
    // The current stage is 1, so its type is the one that decides whether the race's table also
    // goes into the save.
    rules.image.Write<uint32_t>(test_support::race::Stage(1) + rd::stage::kType, 1);
    rules.image.Write<uint32_t>(RaceField(rd::kSetupKey), 3);
    rules.image.Write<uint32_t>(RaceField(rd::kExtraRacers), 0);
    rules.SetState(23);

    rules.Send(34);

    EXPECT_EQ(rules.RankedFirstWords(), (std::vector<uint32_t>{0x0C0C0C0Cu, 0xE1E1E1E1u, 0xE2E2E2E2u}));
    EXPECT_EQ(rules.Word(rules.RacerWord(0, rpr::kPlace)), 0u);
    const uint32_t entry = rules.EntryOfFirstWord(0x0C0C0C0Cu);
    ASSERT_NE(entry, 0u);
    // The entry's data words after the model: the race data's words 28 and 32, then the wall and
    // car hits. The two times follow, unsummed.
    EXPECT_EQ(rules.Word(entry + 4), 0x28282828u);
    EXPECT_EQ(rules.Word(entry + 8), 0x32323232u);
    EXPECT_EQ(rules.Word(entry + 12), 0x08080808u);
    EXPECT_EQ(rules.Word(entry + 16), 0x0812u);
    EXPECT_EQ(rules.Word(entry + 20), PackedTime(rules.image, 61000));
    EXPECT_EQ(rules.Word(entry + 24), PackedTime(rules.image, 500));
    // The first lap record holds the second race time at its +64.
    for (uint32_t i = 0; i < rt::kBestRecordSize; i += 4)
        ASSERT_EQ(rules.Word(kRankTable + rt::kBestRecord + i), i == 64 ? PackedTime(rules.image, 500) : 0x1A900000u + i)
            << "best record word " << i;

    // A stage of type 1: the race's table is stored as the save's table
    // 2 x event 3 + 1 (no extra racers).
    const uint32_t saved = kSaveSlot0 + 120108 + 20 + 408 * 7;
    // A count of 3 shows that the whole table was stored, earlier runs included, and not just the
    // new run.
    EXPECT_EQ(rules.image.Read<uint16_t>(saved + rt::kCount), 3u);
    EXPECT_EQ(rules.Word(saved + rt::kBestRecord), 0x1A900000u);
}

TEST(RankedRun, ASlowerRunTakesItsPlaceAndLeavesTheBestRecord) {
    RaceEnd rules(4);
    rules.AddEarlierRun(50000, 0xE1E1E1E1u);
    rules.AddEarlierRun(60000, 0xE2E2E2E2u);
    rules.SetRunTime(65000, 1000);  // summed 66 s: third
    rules.image.Write<uint32_t>(test_support::race::Stage(1) + rd::stage::kType, 0);
    // The same key and racer count as in the winning run, so that the table watched below is the
    // one a stage of type 1 would write.
    rules.image.Write<uint32_t>(RaceField(rd::kSetupKey), 3);
    rules.image.Write<uint32_t>(RaceField(rd::kExtraRacers), 0);
    const uint32_t saved = kSaveSlot0 + 120108 + 20 + 408 * 7;
    // Read before the message, because the comparison is with whatever count the save holds at the
    // start.
    const uint32_t saved_count = rules.image.Read<uint16_t>(saved + rt::kCount);
    rules.SetState(23);

    rules.Send(34);

    EXPECT_EQ(rules.RankedFirstWords(), (std::vector<uint32_t>{0xE1E1E1E1u, 0xE2E2E2E2u, 0x0C0C0C0Cu}));
    // Places count from 0, so third is 2.
    EXPECT_EQ(rules.Word(rules.RacerWord(0, rpr::kPlace)), 2u);
    // The best record still belongs to the 50 s run; a run that does not come first must not
    // replace it.
    EXPECT_EQ(rules.Word(kRankTable + rt::kBestRecord), 0xE1E1E1E1u);
    EXPECT_EQ(rules.image.Read<uint16_t>(saved + rt::kCount), saved_count) << "a stage of type 0 stores no save table";
}

// --- Achievements: awarded with Check's buffer only when it answers 1.

class Achievements : public testing::TestWithParam<uint32_t> {};

// Mode 7 is used because it checks achievements without ranking or a career result. The answer 2
// tells a comparison with 1 from a test for non-zero, which would award here too.
TEST_P(Achievements, AreAwardedOnlyWhenTheCheckAnswers1) {
    RaceEnd rules(7);
    rules.check_answer = GetParam();
    rules.SetState(23);

    rules.Send(34);

    const auto checks = rules.fakes.CallsTo(kAchievementsCheck);
    ASSERT_EQ(checks.size(), 1u);
    const auto awards = rules.fakes.CallsTo(kAchievementsAward);
    ASSERT_EQ(awards.size(), GetParam() == 1 ? 1u : 0u);
    if (!awards.empty()) {
        EXPECT_EQ(awards[0].at_entry.r3, checks[0].at_entry.r4) << "the buffer the check filled";
    }
}

INSTANTIATE_TEST_SUITE_P(RaceEnd, Achievements, testing::Values(0u, 1u, 2u),
                         [](const auto& info) { return "CheckAnswers" + std::to_string(info.param); });

// --- Race mode 8: the player's route position at the end.

struct RoamingEndCase {
    const char* name;
    uint32_t detail;
    uint32_t vehicle;
};

void PrintTo(const RoamingEndCase& c, std::ostream* os) { *os << c.name; }

class RoamingEnd : public testing::TestWithParam<RoamingEndCase> {};

TEST_P(RoamingEnd, CopiesTheRoutePositionOfTheVehicleTheDetailNames) {
    const RoamingEndCase& c = GetParam();
    RaceEnd rules(8);
    // The detail selects the vehicle: 1 gives vehicle 0, while 0 and 2 both give vehicle 1.
    rules.image.Write<uint32_t>(kProgressRecord + rp::kOutcomeParameter, c.detail);
    for (uint32_t v = 0; v < 2; ++v) {
        const uint32_t position = kVehicles + ::vehicles::kRecordSize * v + ::vehicles::record::kTrackPosition;
        // The values carry the vehicle's number: vehicle 1 holds 0x0101 and 0x0201, so a copy from
        // the wrong vehicle or a swap of the two halfwords shows.
        rules.image.Write<uint16_t>(position + 4, static_cast<uint16_t>(0x0100 + v));
        rules.image.Write<uint16_t>(position + 6, static_cast<uint16_t>(0x0200 + v));
    }
    rules.SetState(23);

    rules.Send(34);

    EXPECT_EQ(rules.image.Read<uint16_t>(kProgressRecord + rp::kEndSection), 0x0100 + c.vehicle);
    EXPECT_EQ(rules.image.Read<uint16_t>(kProgressRecord + rp::kEndOffset), 0x0200 + c.vehicle);
}

INSTANTIATE_TEST_SUITE_P(RaceEnd, RoamingEnd,
                         testing::Values(RoamingEndCase{"Detail1TakesVehicle0", 1, 0},
                                         RoamingEndCase{"Detail2TakesVehicle1", 2, 1},
                                         RoamingEndCase{"Detail0TakesVehicle1", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A restored race.

TEST(RestoredRace, StoresNothingAndStillClearsTheFlags) {
    // Both states that accept message 34 are tried, each with a fresh world. Mode 0 would rank the
    // run and check achievements if the race were not restored.
    for (uint32_t from : {23u, 27u}) {
        SCOPED_TRACE(from);
        RaceEnd rules(0);
        rules.race.SetRaceFlags(kKeptFlags | kClearedFlags | 0x80u);
        rules.SetState(from);

        rules.Send(34);

        // The state still moves to 26 although nothing is stored.
        EXPECT_EQ(rules.State(), 26u);
        EXPECT_EQ(rules.RacerRecordCount(), 1u);
        EXPECT_EQ(rules.image.Read<uint16_t>(kRankTable + rt::kCount), 0u);
        EXPECT_EQ(rules.Word(rules.RacerWord(0, rpr::kPlace)), 0x77u);
        EXPECT_TRUE(rules.fakes.CallsTo(kAchievementsCheck).empty());
        EXPECT_TRUE(rules.fakes.CallsTo(kApplyRaceResult).empty());
        EXPECT_TRUE(rules.fakes.CallsTo(kStoreToSave).empty());
        // 0x80 itself survives; the handler clears the same three bits as after an ordinary race.
        EXPECT_EQ(rules.race.RaceFlags(), kKeptFlags | 0x80u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace rules_test
