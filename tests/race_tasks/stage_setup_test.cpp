// The stage set-up: each racer's energy by its level and the race mode, the
// local player's energy carried over or restored, the racers placed behind
// the player, the challenge list and its wipe, the racer slots and record,
// the race flags and the call order; and the set-up's guards (a slot racer
// without a race entry, a stage of five racers, a racer id out of range).
#include "stage_fixture.h"
#include "support/log_file_capture.h"

namespace stage_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rp = race_progress;
namespace slot = racer_slot;
namespace prog = racer_progress;
namespace rm = race_rules_module;
namespace ce = race_data::car_entry;
using test_support::race_world::Event;

class SetUpTest : public StageTest {};

// The level is the second racer's; energy is what that racer must have after the set-up.
struct EnergyCase {
    const char* name;
    int32_t level;
    uint32_t race_mode;
    int32_t energy;
};

class EnergyTest : public StageTest, public testing::WithParamInterface<EnergyCase> {};

TEST_P(EnergyTest, GivesEachRacerTheEnergyOfItsLevel) {
    const EnergyCase& c = GetParam();
    world_.SetRaceMode(c.race_mode);
    // The first racer stays at level 0 in every case, which separates the effect of the race mode
    // from that of the level.
    SetUpStage(3, {{.id = 1, .entry_flags = 0x10, .level = 0}, {.id = 2, .level = c.level}});
    RunSetUp();
    // The base is 12000, and race mode 8 multiplies it by one and a half, giving 18000.
    EXPECT_EQ(Read<int32_t>(Racer(0) + prog::kEnergy), c.race_mode == 8 ? 18000 : 12000);
    EXPECT_EQ(Read<int32_t>(Racer(1) + prog::kEnergy), c.energy);
    // Nothing is carried over here, so the energy and the start energy agree; CarryTest shows them
    // apart.
    EXPECT_EQ(Read<int32_t>(Racer(1) + prog::kStartEnergy), c.energy);
}

// The cases sit at the edges of the steps: level 2 is still at the base, 3 and 5 have 120 percent,
// 6 has 140, 9 has 160, 14 has 180, and 15 and above have 200. Mode 8 is applied on top: level 15
// gives 12000 x 2 x 1.5 = 36000, and level 3 gives 12000 x 1.2 x 1.5 = 21600. Negative levels
// count as the base, so the level is compared as a signed number.
INSTANTIATE_TEST_SUITE_P(
    Levels, EnergyTest,
    testing::Values(EnergyCase{"LevelZeroHasTheBase", 0, 2, 12000}, EnergyCase{"LevelTwoHasTheBase", 2, 2, 12000},
                    EnergyCase{"LevelThreeHas120", 3, 2, 14400}, EnergyCase{"LevelFiveHas120", 5, 2, 14400},
                    EnergyCase{"LevelSixHas140", 6, 2, 16800}, EnergyCase{"LevelNineHas160", 9, 2, 19200},
                    EnergyCase{"LevelFourteenHas180", 14, 2, 21600}, EnergyCase{"LevelFifteenHas200", 15, 2, 24000},
                    EnergyCase{"LevelFortyHas200", 40, 2, 24000},
                    EnergyCase{"ANegativeLevelHasTheBase", -3, 2, 12000},
                    EnergyCase{"RaceModeEightGivesHalfAsMuchAgain", 15, 8, 36000},
                    EnergyCase{"RaceModeEightAtLevelThree", 3, 8, 21600}),
    [](const testing::TestParamInfo<EnergyCase>& info) { return std::string(info.param.name); });

// The local player (car entry 0, first-player flag, race entry flag 0x04)
// and one rival; the last racer record holds the player's energy left.
struct CarryCase {
    // Here left is the energy the last race left the player, and energy is what the player must
    // start this stage with.
    const char* name;
    uint32_t origin;
    uint32_t race_flags;
    uint32_t stage_index;
    int32_t left;
    int32_t energy;
};

class CarryTest : public StageTest, public testing::WithParamInterface<CarryCase> {};

TEST_P(CarryTest, GivesTheLocalPlayerTheEnergyCarriedOrRestored) {
    const CarryCase& c = GetParam();
    world_.SetSetupOrigin(c.origin);
    world_.SetRaceFlags(c.race_flags);
    // The player is second in the stage, so its results are read from Racer(1) and the rival's
    // from Racer(0).
    const std::vector<StageRacer> racers = {{.id = 2, .level = 0},
                                            {.id = 0, .entry_flags = 0x04, .car_flags = 0x1, .level = 0}};
    SetStage(0, 0, racers, c.stage_index);
    // The first argument is the number of car entries: the ids used are 0 and 2, so three entries
    // are needed for two racers.
    SetRacers(3, racers);
    // Two racer records; the last names the player's car entry second.
    Write<uint32_t>(race::RaceField(race_data::kRacerRecordCount), 2);
    // With a count of 2 the last record has index 1.
    const uint32_t last = race::RacerRecord(1);
    // The record opens with its racer count; entries of 972 bytes follow from +4, each starting
    // with its car entry id.
    Write<uint32_t>(last + 0, 2);
    Write<uint32_t>(last + 4 + 0, 2);
    // A decoy: code that took the first entry instead of searching for the player's id would work
    // from 777.
    Write<int32_t>(last + 4 + prog::kEnergy, 777);
    Write<uint32_t>(last + 4 + 972 + 0, 0);
    Write<int32_t>(last + 4 + 972 + prog::kEnergy, c.left);
    // The energy that the restoring cases must return, kept apart from the entries so that 5555
    // cannot be mistaken for the energy left.
    Write<int32_t>(last + 3928, 5555);

    RunSetUp();

    EXPECT_EQ(Read<int32_t>(Racer(1) + prog::kEnergy), c.energy);
    // The carry changes the current energy alone; the racer's start energy stays at the full
    // amount for its level.
    EXPECT_EQ(Read<int32_t>(Racer(1) + prog::kStartEnergy), 12000);
    // Unlike the racer's own start energy, the record's word for the player follows the carried or
    // restored value.
    EXPECT_EQ(Read<int32_t>(kProgress + rp::kPlayerStartEnergy), c.energy);
    EXPECT_EQ(Read<int32_t>(Racer(0) + prog::kEnergy), 12000) << "a rival keeps its start energy";
}

// The addition is a share of the start energy, 12000: at stage index 2 it is 3000 + 12000 / 4 =
// 6000, at index 1 it is 3000 + 12000 / 5 = 5400. With 11000 left at index 3 the sum is held at
// 12000. Index 0 and origin 2 start at the full energy. Flag 0x80 and origin 5 take 5555 as it is,
// with no share added, even where the stage index would allow a carry.
INSTANTIATE_TEST_SUITE_P(
    Carry, CarryTest,
    testing::Values(CarryCase{"StageTwoAddsAQuarter", 1, 0, 2, 3000, 6000},
                    CarryCase{"StageOneAddsAFifth", 1, 0, 1, 3000, 5400},
                    CarryCase{"CarryNeverExceedsTheStartEnergy", 1, 0, 3, 11000, 12000},
                    CarryCase{"TheFirstStageCarriesNothing", 1, 0, 0, 3000, 12000},
                    CarryCase{"OtherRaceModesCarryNothing", 2, 0, 2, 3000, 12000},
                    CarryCase{"FlagEightyRestoresTheRecordsEnergy", 1, 0x80, 2, 3000, 5555},
                    CarryCase{"RaceModeFiveRestoresTheRecordsEnergy", 5, 0, 2, 3000, 5555}),
    [](const testing::TestParamInfo<CarryCase>& info) { return std::string(info.param.name); });

// The stage type is the input, and start_energy is the value that must be left in the record's
// player start energy word.
struct OnlineCase {
    const char* name;
    uint32_t stage_type;
    int32_t start_energy;
};

class OnlineEnergyTest : public StageTest, public testing::WithParamInterface<OnlineCase> {};

// Race mode 6: outside stage type 1 every racer writes the start energy word
// (the last one stays); in type 1 only the local player does.
TEST_P(OnlineEnergyTest, WritesThePlayersStartEnergyFromTheRightRacer) {
    const OnlineCase& c = GetParam();
    world_.SetSetupOrigin(6);
    // The rival comes after the player and its level gives 24000 against 12000. In the other
    // order, or at equal levels, both stage types would leave the same word and the cases would
    // prove nothing.
    SetUpStage(3, {{.id = 0, .entry_flags = 0x04, .car_flags = 0x1, .level = 0}, {.id = 1, .level = 15}},
               c.stage_type);
    RunSetUp();
    EXPECT_EQ(Read<int32_t>(kProgress + rp::kPlayerStartEnergy), c.start_energy);
}

INSTANTIATE_TEST_SUITE_P(
    Online, OnlineEnergyTest,
    testing::Values(OnlineCase{"TypeZeroKeepsTheLastRacers", 0, 24000}, OnlineCase{"TypeOneKeepsThePlayers", 1, 12000}),
    [](const testing::TestParamInfo<OnlineCase>& info) { return std::string(info.param.name); });

TEST_F(SetUpTest, PlacesRacersFlaggedBehindTwoFourAndSixUnitsBackFromThePlayer) {
    // Entry flag 0x20 asks for a place behind the player; the player itself has 0x04 instead.
    const std::vector<StageRacer> racers = {{.id = 0, .entry_flags = 0x04, .car_flags = 0x1},
                                            {.id = 1, .entry_flags = 0x20},
                                            {.id = 2, .entry_flags = 0x20},
                                            {.id = 3, .entry_flags = 0x20}};
    SetUpStage(4, racers);
    RunSetUp();
    // Each step is taken from the player's position, not from the racer placed before, so the
    // distances grow by 2.
    EXPECT_EQ(steps_, (std::vector<int32_t>{-2, -4, -6}));
    for (uint32_t id = 1; id <= 3; ++id) {
        EXPECT_EQ(Read<uint16_t>(race::CarEntry(id) + ce::kStartSection), 100u) << "the player's section";
        // From the player's slice of 40, racers 1, 2 and 3 land on slices 38, 36 and 34.
        EXPECT_EQ(Read<uint16_t>(race::CarEntry(id) + ce::kStartSlice), 40u - 2 * id);
        // The request is used up: 0x20 is cleared once the racer is placed, while 0x10 is set as
        // for the other racers taken into the stage.
        EXPECT_EQ(Read<uint32_t>(Entry(id)) & 0x20u, 0u);
        EXPECT_EQ(Read<uint32_t>(Entry(id)) & 0x10u, 0x10u);
    }
    EXPECT_EQ(Read<uint16_t>(Entry(0) + 10), 40u) << "the player is not moved";
}

TEST_F(SetUpTest, FillsTheSlotsTheRecordAndTheSetUpWords) {
    // The ids are out of order and do not match their slots, so a mix-up of stage position and car
    // entry id shows up.
    const std::vector<StageRacer> racers = {{.id = 3, .item = 9, .word48 = 11},
                                            {.id = 1, .car_flags = 0x800, .item = kNone, .word48 = 12}};
    SetUpStage(5, racers, 1, 0);
    // A flag set beforehand must survive: 0x40000000 becomes 0x40000010, which means the set-up
    // adds its bit to the word and does not overwrite it.
    Write<uint32_t>(Entry(0), 0x40000000u);
    RunSetUp();
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kRacerCount), 2u);
    EXPECT_EQ(Read<uint32_t>(Slot(0) + slot::kRaceEntry), Entry(0));
    EXPECT_EQ(Read<uint32_t>(Slot(1) + slot::kRaceEntry), Entry(1));
    EXPECT_EQ(Read<uint32_t>(Slot(0) + slot::kLevel), 11u);
    EXPECT_EQ(Read<uint32_t>(Slot(1) + slot::kLevel), 12u);
    EXPECT_EQ(Read<uint32_t>(Slot(2) + slot::kLevel), 2u) << "an unused slot keeps the reset's level";
    EXPECT_EQ(Read<uint32_t>(Racer(0) + prog::kKey), 3u);
    EXPECT_EQ(Read<uint32_t>(Racer(0) + prog::kItemId), 9u);
    EXPECT_EQ(Read<uint32_t>(Racer(1) + prog::kKey), 1u);
    EXPECT_EQ(Read<uint32_t>(Racer(1) + prog::kItemId), kNone);
    EXPECT_EQ(Read<uint32_t>(Entry(0)), 0x40000010u);
    // The car entry's 0x800 turns up as 0x1000 in the race entry, next to the usual 0x10.
    EXPECT_EQ(Read<uint32_t>(Entry(1)), 0x1010u) << "a car entry's 0x800 marks its racer";
    for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(Read<uint32_t>(kProgress + rp::kSetupWords + 4 * w), 0x51000000u + w);
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kStartKind), 1u);
    // The same flags that StartKindTest expects for type 1, so the set-up passes the stage's type
    // on to that choice.
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kRuleFlagsB), 0x417u);
}

TEST_F(SetUpTest, ListsTheRivalsWithAChallengeItemInStageOrder) {
    const std::vector<StageRacer> racers = {{.id = 0, .entry_flags = 0x04, .car_flags = 0x1, .item = 5},
                                            {.id = 1, .item = 6},
                                            {.id = 2, .item = 7},
                                            {.id = 3, .item = 8}};
    SetUpStage(4, racers);
    // Item 5 belongs to the local player and is made a challenge on purpose, so that only the
    // player rule can keep it off the list.
    for (uint32_t item : {5u, 6u, 8u}) SetChallenge(item, true);
    SetChallenge(7, false);
    RunSetUp();
    // The list is the first ten words of the record. Items 6 and 8 are packed together although
    // item 7 between them is not a challenge, and the unused words hold kNone.
    const uint32_t expected[10] = {6, 8, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    for (uint32_t w = 0; w < 10; ++w) EXPECT_EQ(Read<uint32_t>(kProgress + 4 * w), expected[w]) << "word " << w;
    // Bit 0x400 goes with being listed, so entries 1 and 3 have it and entry 2 does not.
    EXPECT_EQ(Read<uint32_t>(Entry(1)) & 0x400u, 0x400u);
    EXPECT_EQ(Read<uint32_t>(Entry(2)) & 0x400u, 0u);
    EXPECT_EQ(Read<uint32_t>(Entry(3)) & 0x400u, 0x400u);
    EXPECT_EQ(Read<uint32_t>(Entry(0)) & 0x400u, 0u) << "the local player is never listed";
}

TEST_F(SetUpTest, ARivalFlaggedNoListWipesTheWholeList) {
    // The flagged racer is in the middle: item 6 would be listed before it and item 8 after it,
    // and neither may remain.
    const std::vector<StageRacer> racers = {{.id = 0, .item = 6}, {.id = 1, .entry_flags = 0x2000, .item = 7},
                                            {.id = 2, .item = 8}};
    SetUpStage(3, racers);
    for (uint32_t item : {6u, 7u, 8u}) SetChallenge(item, true);
    RunSetUp();
    for (uint32_t w = 0; w < 10; ++w) EXPECT_EQ(Read<uint32_t>(kProgress + 4 * w), kNone) << "word " << w;
}

// The race flags are set to before, the set-up runs on a stage of the given type, and after is the
// whole word expected.
struct FlagsCase {
    const char* name;
    uint32_t type;
    uint32_t before, after;
};

class RaceFlagsTest : public StageTest, public testing::WithParamInterface<FlagsCase> {};

TEST_P(RaceFlagsTest, MarksStagesOfTypeTwoOrThreeAndClearsBit20000) {
    const FlagsCase& c = GetParam();
    world_.SetRaceFlags(c.before);
    SetUpStage(1, {{.id = 0}}, c.type);
    RunSetUp();
    EXPECT_EQ(world_.RaceFlags(), c.after);
}

// Type 2 turns 0x20001 into 0x1001: 0x20000 goes, 0x1000 is added and the unrelated bit 1 stays.
// Types 0 and 1 add no mark, but type 1 also shows that a mark already there is not removed.
INSTANTIATE_TEST_SUITE_P(
    Flags, RaceFlagsTest,
    testing::Values(FlagsCase{"TypeTwoMarks", 2, 0x20001u, 0x1001u}, FlagsCase{"TypeThreeMarks", 3, 0, 0x1000u},
                    FlagsCase{"TypeZeroDoesNotMark", 0, 0x20000u, 0}, FlagsCase{"TypeOneKeepsAMark", 1, 0x1000u, 0x1000u}),
    [](const testing::TestParamInfo<FlagsCase>& info) { return std::string(info.param.name); });

TEST_F(SetUpTest, ClearsTheCountersPlacesTheRacersThenShowsTheTransition) {
    for (uint32_t w = rm::kPromptAnswer; w <= rm::kLineUpCounter; w += 4) Write<uint32_t>(Module() + w, kPattern);
    Write<uint32_t>(Module() + rm::kProgress, kProgress);
    SetUpStage(1, {{.id = 0}});
    world_.ClearTrace();
    RunSetUp();
    // These five are cleared here as they are by Begin.
    for (const uint32_t w : {rm::kWord9620, rm::kSettleCounter, rm::kWord9632, rm::kPhase, rm::kStateTicks})
        EXPECT_EQ(Read<uint32_t>(Module() + w), 0u) << "+" << w;
    // Begin clears the line-up flag and counter but the set-up keeps them, so the two cannot share
    // one clearing step.
    for (const uint32_t w : {rm::kPromptAnswer, rm::kLineUpFlag, rm::kLineUpCounter})
        EXPECT_EQ(Read<uint32_t>(Module() + w), kPattern) << "+" << w;
    // The exact list fixes the order: the racers are placed before the transition is shown, and
    // nothing else is recorded.
    EXPECT_EQ(world_.CallNames(), (std::vector<std::string>{"Racers::PlaceForStart", "Transition::Show"}));
    const auto& trace = world_.Trace();
    EXPECT_EQ(trace.front().values[0], kRaceObject);
    // The same three arguments that DispatchTest expects from the transition.
    EXPECT_EQ(trace.back().values[0], 0u);
    EXPECT_EQ(trace.back().values[1], 2u);
    EXPECT_EQ(trace.back().values[2], 671u);
}

TEST_F(SetUpTest, ASlotRacerWithoutARaceEntryWritesNothingAtGuestZero) {
    test_support::LogFileCapture log;
    // A slot without a race entry holds pointer 0, so a flag or position written through it would
    // land in these first 64 bytes of guest memory.
    for (uint32_t a = 0; a < 64; a += 4) Write<uint32_t>(a, kPattern);
    // The racer without an entry stands between the other two and also asks for a place behind the
    // player, so both the flag writes and the step count are put to the test.
    const std::vector<StageRacer> racers = {{.id = 0, .item = 4}, {.id = 2, .entry_flags = 0x20, .has_entry = false},
                                            {.id = 1, .entry_flags = 0x20}};
    SetUpStage(3, racers);
    RunSetUp();
    for (uint32_t a = 0; a < 64; a += 4) EXPECT_EQ(Read<uint32_t>(a), kPattern) << "guest " << a;
    // The racer is still counted and keeps its slot and key; only the work that needs its race
    // entry is left out.
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kRacerCount), 3u);
    EXPECT_EQ(Read<uint32_t>(Slot(1) + slot::kRaceEntry), 0u);
    EXPECT_EQ(Read<uint32_t>(Racer(1) + prog::kKey), 2u);
    EXPECT_EQ(Read<uint32_t>(Slot(2) + slot::kRaceEntry), Entry(1));
    // Racer 1 gets -2 and not -4, because a racer that cannot be placed does not use up a
    // distance.
    EXPECT_EQ(steps_, std::vector<int32_t>{-2}) << "the next racer behind is still the first";
    EXPECT_NE(log.Text().find("stage racer 2 has no race entry"), std::string::npos) << log.Text();
}

TEST_F(SetUpTest, AStageOfFiveRacersTakesTheFirstFour) {
    test_support::LogFileCapture log;
    std::vector<StageRacer> racers;
    // Items 20 to 24 follow the ids, so Racer(3) holding 23 shows that the first four were taken
    // in order.
    for (uint32_t id = 0; id < 5; ++id) racers.push_back({.id = id, .item = 20 + id});
    SetStage(0, 0, racers);
    // All five car entries exist, so the limit of four is the only reason to drop the last racer.
    SetRacers(5, racers);
    RunSetUp();
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kRacerCount), 4u);
    EXPECT_EQ(Read<uint32_t>(Racer(0) + prog::kItemId), 20u);
    EXPECT_EQ(Read<uint32_t>(Racer(3) + prog::kItemId), 23u);
    // The extra racer must not disturb the set-up key.
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kSetupKey), 0x51000000u);
    EXPECT_EQ(Read<uint32_t>(Entry(4)) & 0x10u, 0u) << "the fifth racer is not taken";
    EXPECT_NE(log.Text().find("the stage counts 5 racers; the first 4 are taken"), std::string::npos) << log.Text();
}

TEST_F(SetUpTest, ARacerIdOutsideTheCarEntriesIsSkipped) {
    test_support::LogFileCapture log;
    // Two ids are out of range: 3 lies above the count, and 0xFFFFFFFF reads as -1, which would
    // pass a signed test against the upper limit alone.
    const std::vector<StageRacer> racers = {{.id = 0}, {.id = 3}, {.id = 0xFFFFFFFFu, .has_entry = false}, {.id = 1}};
    SetStage(0, 0, racers);
    // Two car entries make 0 and 1 the only valid ids.
    SetRacers(2, {{.id = 0}, {.id = 1}});
    RunSetUp();
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kRacerCount), 2u);
    EXPECT_EQ(Read<uint32_t>(Racer(0) + prog::kKey), 0u);
    // Skipped racers leave no gap: id 1 comes from stage slot 3 and becomes racer 1.
    EXPECT_EQ(Read<uint32_t>(Racer(1) + prog::kKey), 1u);
    // The log counts stage slots, which run ahead of the record's slots once a racer has been
    // skipped.
    EXPECT_NE(log.Text().find("stage slot 1 names racer 3 of 2 car entries; skipped"), std::string::npos);
    EXPECT_NE(log.Text().find("stage slot 2 names racer -1 of 2 car entries; skipped"), std::string::npos);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace stage_test
