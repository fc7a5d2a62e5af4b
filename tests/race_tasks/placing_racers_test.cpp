// RaceRules::UpdateRacers' placing: every racer of the stage placed relative
// to the first local player, forward or backward by its place in the
// order, and in race mode 8 at the start position with alternating lanes.
#include "placing_fixture.h"

namespace placing_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rf = race_data::racer_flags;

// How the rivals are lined up from the player's position, by the behind
// flag's sources and the stage kind.
struct LineUpCase {
    const char* name;
    // Goes to UpdateRacers as its second argument. Any nonzero value asks for the line-up behind,
    // so 0x80000000 counts as much as 1.
    uint32_t behind_argument;
    uint32_t setup_origin;
    // Matters only together with setup_origin: origin 1 with a save word of exactly 1 lines the
    // rivals up behind, while 2 or 1001 leaves them ahead.
    uint32_t save_word;
    uint32_t stage_kind;
    const char* step_name;  // the route step every rival takes
    // Rival k steps by first_step + k * step_change, which gives 1, 2, 3 ahead or -1, -2, -3
    // behind.
    int32_t first_step, step_change;
    // The byte expected in every placed vehicle: 1 for stage kinds 2 and 3, 0 in the other cases.
    uint8_t placed_flag;
};

class PlacingLineUpTest : public PlacingTest, public testing::WithParamInterface<LineUpCase> {};

TEST_P(PlacingLineUpTest, RivalsAreSteppedFromThePlayerInOrder) {
    const LineUpCase& c = GetParam();
    world_.SetSetupOrigin(c.setup_origin);
    Write<uint32_t>(world_.Save(race::save_slot::kWord6100), c.save_word);
    SetStageKind(c.stage_kind);
    // The player in slot 1, rivals around it.
    SetRacers({{}, {.car_flags = rf::kFirstPlayer, .section = 40, .slice = 7}, {}, {}});
    // The first argument (settle) is 0, so no sub-step follows and the recorded calls come from
    // the placing alone.
    UpdateRacers(0, c.behind_argument);

    // Four racers give three steps, because the player is placed without one.
    ASSERT_EQ(steps_.size(), 3u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(steps_[k].name, c.step_name) << k;
        EXPECT_EQ(steps_[k].step, c.first_step + c.step_change * static_cast<int32_t>(k)) << k;
    }
    ASSERT_EQ(placements_.size(), 4u);
    const uint32_t order[] = {0, 1, 2, 3};
    for (uint32_t k = 0; k < 4; ++k) {
        const Placement& p = placements_[k];
        EXPECT_EQ(p.vehicle, Vehicle(order[k])) << k;
        // The lane alternates over all placed racers, the player included: slot 1 takes lane 1 and
        // slot 2 is back in lane 0.
        EXPECT_EQ(p.lane, static_cast<int32_t>(k % 2)) << k;
        EXPECT_EQ(p.facing, 1u);
        EXPECT_EQ(p.section, 40u);
        // Each car entry has its own float, 3.5 for slot 0 up to 6.5 for slot 3, so a value taken
        // from another racer's entry would show.
        EXPECT_EQ(p.f1, 3.5f + static_cast<float>(k)) << "the car entry's start float";
        EXPECT_EQ(p.f2, K(0x82000A34u));
        EXPECT_EQ(Read<uint8_t>(Vehicle(k) + kPlacedFlag), c.placed_flag) << k;
    }
    // The player stays where it is; the rivals' steps count only the rivals.
    EXPECT_EQ(placements_[1].slice, 7u);
    // Lined up behind, slots 0, 2 and 3 end at slices 6, 5 and 4. Slot 2 takes the second step,
    // since the player between them uses none.
    EXPECT_EQ(placements_[0].slice, static_cast<uint16_t>(7 + c.first_step));
    EXPECT_EQ(placements_[2].slice, static_cast<uint16_t>(7 + c.first_step + c.step_change));
    EXPECT_EQ(placements_[3].slice, static_cast<uint16_t>(7 + c.first_step + 2 * c.step_change));
    // The car entries keep their start position outside race mode 8.
    EXPECT_EQ(Read<uint32_t>(race::CarEntry(0) + race_data::car_entry::kStartSection), 0xDEADBEEFu);
}

// The cases also fix which source wins: asking for behind overrides stage kind 1, which then
// advances by -1 instead of normalising, but stage kind 3 overrides the behind argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacingLineUpTest,
    testing::Values(
        LineUpCase{"WithoutBehindRivalsAdvanceAhead", 0, 2, 0, 0, "Advance", 1, 1, 0},
        LineUpCase{"TheBehindArgumentLinesThemUpBehind", 1, 2, 0, 0, "Advance", -1, -1, 0},
        LineUpCase{"AnyNonZeroBehindArgumentCounts", 0x80000000u, 2, 0, 5, "Advance", -1, -1, 0},
        LineUpCase{"SetUpOriginOneWithSaveWordOneLinesThemUpBehind", 0, 1, 1, 0, "Advance", -1, -1, 0},
        LineUpCase{"SetUpOriginOneWithAnotherSaveWordStaysAhead", 0, 1, 2, 0, "Advance", 1, 1, 0},
        LineUpCase{"SetUpOriginOneWithALargeSaveWordStaysAhead", 0, 1, 1001, 0, "Advance", 1, 1, 0},
        LineUpCase{"TheSaveWordCountsOnlyInSetUpOriginOne", 0, 2, 1, 0, "Advance", 1, 1, 0},
        LineUpCase{"StageKindOneNormalisesAhead", 0, 2, 0, 1, "Normalize", 1, 1, 0},
        LineUpCase{"StageKindOneBehindAdvancesBehind", 1, 2, 0, 1, "Advance", -1, -1, 0},
        LineUpCase{"StageKindTwoNormalisesAheadAndMarksThePlacement", 0, 2, 0, 2, "Normalize", 1, 1, 1},
        LineUpCase{"StageKindThreeNormalisesAheadEvenBehind", 1, 2, 0, 3, "Normalize", 1, 1, 1},
        LineUpCase{"StageKindFourAdvancesAhead", 0, 2, 0, 4, "Advance", 1, 1, 0}),
    [](const testing::TestParamInfo<LineUpCase>& info) { return std::string(info.param.name); });

TEST_F(PlacingTest, WithoutALocalPlayerEveryRacerIsSteppedFromNoPosition) {
    SetRacers({{}, {}, {}});
    UpdateRacers(0, 0);
    ASSERT_EQ(placements_.size(), 3u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(placements_[k].section, 0xFFFFu) << k;
        // The sum is cut to 16 bits: 0xFFFF + 1 wraps to 0, so the three slices are 0, 1 and 2.
        EXPECT_EQ(placements_[k].slice, static_cast<uint16_t>(0xFFFF + k + 1)) << k;
    }
    // With no player to leave out, all three racers take a step.
    EXPECT_EQ(steps_.size(), 3u);
}

// qel-fix: the title read P at guest 8 when the flagged car entry has no
// racer entry; that counts as no player.
TEST_F(PlacingTest, APlayerWithoutARacerEntryGivesNoPosition) {
    SetRacers({{}, {}});
    // Car entry 2 carries the player flag but leads to no racer, so two racers are placed and both
    // start from 0xFFFF, as with no player at all.
    AddPlayerWithoutRacerEntry(2);
    UpdateRacers(0, 0);
    ASSERT_EQ(placements_.size(), 2u);
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(placements_[k].section, 0xFFFFu) << k;
        EXPECT_EQ(placements_[k].slice, static_cast<uint16_t>(0xFFFF + k + 1)) << k;
    }
}

// f1 is loaded as lfs loads it: a signalling NaN keeps its quiet bit clear
// and a denormal is not flushed.
TEST_F(PlacingTest, ThePlacementsF1KeepsTheSinglesBits) {
    SetRacers({{.car_flags = rf::kFirstPlayer}, {}, {}});
    Write<uint32_t>(race::CarEntry(1) + race_data::car_entry::kStartFloat, 0x7F800001u);
    Write<uint32_t>(race::CarEntry(2) + race_data::car_entry::kStartFloat, 0x80000001u);
    UpdateRacers(0, 0);
    ASSERT_EQ(placements_.size(), 3u);
    // Compared as bits, because a NaN never equals itself. Widening moves the single's lowest
    // mantissa bit up by 29 places, to 0x20000000, and bit 51, the quiet bit, stays 0.
    EXPECT_EQ(placements_[1].f1_bits, 0x7FF0000020000000ull);
    // 0x80000001 is -2^-149, which a double holds as a normal number: exponent 1023 - 149 = 0x36A,
    // and 0xB6A with the sign.
    EXPECT_EQ(placements_[2].f1_bits, 0xB6A0000000000000ull);
}

TEST_F(PlacingTest, RacersOutsideTheStageAreNeitherPlacedNorCounted) {
    SetRacers({{.in_stage = false}, {.car_flags = rf::kFirstPlayer, .section = 9, .slice = 20},
               {.in_stage = false}, {}});
    UpdateRacers(0, 0);
    ASSERT_EQ(placements_.size(), 2u);
    EXPECT_EQ(placements_[0].vehicle, Vehicle(1));
    // Slot 1 is the first racer placed, so it gets lane 0. Lanes follow the count of placed
    // racers, not the slot number.
    EXPECT_EQ(placements_[0].lane, 0);
    EXPECT_EQ(placements_[1].vehicle, Vehicle(3));
    EXPECT_EQ(placements_[1].lane, 1);
    EXPECT_EQ(placements_[1].slice, 21u);
    // Placing leaves 0 or 1 in this byte, so 0x77 shows that the vehicle outside the stage was not
    // touched.
    EXPECT_EQ(Read<uint8_t>(Vehicle(0) + kPlacedFlag), 0x77u);
}

struct ChoiceCase {
    const char* name;
    int32_t item;
    int8_t byte36;
    int32_t choice;
};
class PlacingChoiceTest : public PlacingTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(PlacingChoiceTest, TheRouteStepTakesTheRacersRouteChoice) {
    const ChoiceCase& c = GetParam();
    // A negative item has no record to fill; cast to unsigned, -1 would become the index
    // 0xFFFFFFFF.
    if (c.item >= 0) SetItemChoice(static_cast<uint32_t>(c.item), c.byte36);
    SetRacers({{.car_flags = rf::kFirstPlayer}, {.item = c.item}});
    UpdateRacers(0, 0);
    ASSERT_EQ(steps_.size(), 1u);
    // The byte is widened with its sign: -6 has to arrive as -6, not as 250.
    EXPECT_EQ(steps_[0].choice, c.choice);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacingChoiceTest,
                         testing::Values(ChoiceCase{"ANegativeItemGivesNoChoice", -1, 0, -1},
                                         ChoiceCase{"AnItemGivesItsByte", 5, 3, 3},
                                         ChoiceCase{"TheByteIsSigned", 2, -6, -6}),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// Race mode 8: the start position, where the online state word chooses it.
struct StartCase {
    const char* name;
    uint32_t online_state;
    uint8_t lanes;
    // The lane expected for each slot; -1 where the start position has no lanes.
    std::vector<int32_t> lanes_placed;
    uint32_t backed;  // Normalize(-1, -1) calls
};
class PlacingStartTest : public PlacingTest, public testing::WithParamInterface<StartCase> {};

TEST_P(PlacingStartTest, EveryRacerStartsAtTheStartPosition) {
    const StartCase& c = GetParam();
    world_.SetRaceMode(8);
    Write<uint32_t>(0x826C7824u, c.online_state);
    // Both sources are filled with different positions, 12/30 here and 14/31 in the progress
    // record, so reading the wrong one fails the test.
    Write<uint16_t>(0x826C6B0Eu, 12);
    Write<uint16_t>(0x826C6B10u, 30);
    Write<uint16_t>(kProgress + race_progress::kEndSection, 14);
    Write<uint16_t>(kProgress + race_progress::kEndSection + 2, 31);
    const uint16_t section = static_cast<uint16_t>((c.online_state == 0 ? 12 : 14) + 100);
    const uint16_t slice = c.online_state == 0 ? 30 : 31;
    // The lanes are set at the section 100 above the source's (112 or 114), the one the racers are
    // expected to be placed in.
    SetLanes(section, slice, c.lanes);
    SetRacers({{}, {.car_flags = rf::kFirstPlayer, .section = 3, .slice = 4}, {}, {}});
    // The behind argument is 1 and the player stands at 3/4, yet neither shows in the expected
    // positions: race mode 8 uses only the start position.
    UpdateRacers(0, 1);

    ASSERT_EQ(placements_.size(), 4u);
    uint32_t backed = 0;
    for (const RouteStep& s : steps_) {
        EXPECT_EQ(s.name, "Normalize");
        EXPECT_EQ(s.step, -1);
        EXPECT_EQ(s.choice, -1);
        ++backed;
    }
    EXPECT_EQ(backed, c.backed);
    for (uint32_t k = 0; k < 4; ++k) {
        const Placement& p = placements_[k];
        EXPECT_EQ(p.lane, c.lanes_placed[k]) << k;
        EXPECT_EQ(p.section, section) << k;
        // A racer whose alternating lane does not exist takes the last lane, one slice back. With
        // one lane, slots 1 and 3 want lane 1 and both land in lane 0 at slice 29; the step back
        // does not add up from racer to racer.
        EXPECT_EQ(p.slice, c.lanes_placed[k] != static_cast<int32_t>(k % 2) ? slice - 1 : slice) << k;
        // Unlike the line-up from the player, f1 is a constant here and not the car entry's start
        // float.
        EXPECT_EQ(p.f1, K(0x82000A34u));
        EXPECT_EQ(p.f2, K(0x82000A34u));
        EXPECT_EQ(Read<uint8_t>(Vehicle(k) + kPlacedFlag), 1u);
        // The car entry keeps the placed position.
        EXPECT_EQ(Read<uint16_t>(race::CarEntry(k) + race_data::car_entry::kStartSection), p.section);
        EXPECT_EQ(Read<uint16_t>(race::CarEntry(k) + race_data::car_entry::kStartSlice), p.slice);
    }
    EXPECT_EQ(Calls("TrackRoute::ToMainRoad"), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacingStartTest,
    testing::Values(StartCase{"OfflineTwoLanesAlternate", 0, 2, {0, 1, 0, 1}, 0},
                    StartCase{"OnlineTakesTheProgressRecordsPosition", 1, 2, {0, 1, 0, 1}, 0},
                    StartCase{"OneLaneTakesTheLastLaneOneUnitBack", 0, 1, {0, 0, 0, 0}, 2},
                    StartCase{"ZeroLanesBackEveryRacer", 0, 0, {-1, -1, -1, -1}, 4}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(PlacingTest, TheMoveOntoTheMainRoadTakesTheRouteRecordAndKeep) {
    world_.SetRaceMode(8);
    Write<uint16_t>(0x826C6B0Eu, 12);
    Write<uint16_t>(0x826C6B10u, 30);
    SetLanes(112, 30, 2);
    SetRacers({{}});
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    // This body replaces the fixture's to record the registers. It writes section 112 through r4,
    // matching the lanes set above at 112, so the racer still finds its two lanes.
    world_.FakeBody(kToMainRoad, "TrackRoute::ToMainRoad", [&](PPCContext& ctx, uint8_t*) {
        seen.emplace_back(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r5));
        Write<uint16_t>(static_cast<uint32_t>(ctx.r4), 112);
    });
    UpdateRacers(0, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(0x826C5B10u, 1u));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace placing_test
