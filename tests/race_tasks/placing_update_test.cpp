// RaceRules::Update: the placing without settling, then the rivals moved
// ahead of (+10, +12 ...) or behind (-10, -12 ...) the player, and the
// flagged rivals settled for 30 sub-steps.
#include "placing_fixture.h"
#include "support/log_file_capture.h"

namespace placing_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rf = race_data::racer_flags;

struct MoveCase {
    const char* name;
    uint32_t setup_origin;
    uint32_t save_word;
    uint32_t stage_kind;
    std::vector<uint32_t> moved;  // racer slots moved, in order
    int32_t first_step, step_change;
};
class PlacingUpdateTest : public PlacingTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(PlacingUpdateTest, RivalsAreMovedFromThePlayer) {
    const MoveCase& c = GetParam();
    world_.SetSetupOrigin(c.setup_origin);
    Write<uint32_t>(world_.Save(race::save_slot::kWord6100), c.save_word);
    SetStageKind(c.stage_kind);
    // Slots: an unflagged rival, the player, two flagged rivals, one flagged
    // rival outside the stage.
    SetRacers({{},
               {.car_flags = rf::kFirstPlayer, .section = 50, .slice = 9},
               {.entry_flags = kRivalFlag},
               {.entry_flags = kRivalFlag | 0x4},
               {.entry_flags = kRivalFlag, .in_stage = false}});
    // Stage slots hold only four keys: slot 4 is out anyway.
    UpdateRacers(0, 0);
    const size_t placed_first = placements_.size();
    const size_t stepped_first = steps_.size();
    placements_.clear();
    steps_.clear();
    for (uint32_t i = 0; i < 5; ++i) Write<uint8_t>(Vehicle(i) + kPlacedFlag, 0x77);
    Update(0);

    ASSERT_EQ(placements_.size(), placed_first + c.moved.size());
    ASSERT_EQ(steps_.size(), stepped_first + c.moved.size());
    for (size_t k = 0; k < c.moved.size(); ++k) {
        const Placement& p = placements_[placed_first + k];
        const RouteStep& s = steps_[stepped_first + k];
        const int32_t step = c.first_step + c.step_change * static_cast<int32_t>(k);
        EXPECT_EQ(s.name, "Advance") << k;
        EXPECT_EQ(s.step, step) << k;
        EXPECT_EQ(s.choice, -1) << k;
        EXPECT_EQ(p.vehicle, Vehicle(c.moved[k])) << k;
        EXPECT_EQ(p.lane, static_cast<int32_t>(k % 2)) << k;
        EXPECT_EQ(p.facing, 1u);
        EXPECT_EQ(p.f1, K(0x820097FCu));
        EXPECT_EQ(p.f2, K(0x82000A34u));
        // The entry itself takes the player's position, moved.
        EXPECT_EQ(p.section, 50u) << k;
        EXPECT_EQ(p.slice, static_cast<uint16_t>(9 + step)) << k;
        EXPECT_EQ(Read<uint16_t>(Entry(c.moved[k]) + 10), static_cast<uint16_t>(9 + step)) << k;
    }
    // The placement byte is cleared for every racer of the stage, the player
    // included, and left alone outside it.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Read<uint8_t>(Vehicle(i) + kPlacedFlag), 0u) << i;
    EXPECT_EQ(Read<uint8_t>(Vehicle(4) + kPlacedFlag), 0x77u);
    EXPECT_EQ(Read<uint16_t>(Entry(1) + 10), 9u) << "the player is never moved";
    EXPECT_EQ(Calls("AiDrivers::UpdateAll"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacingUpdateTest,
    testing::Values(MoveCase{"WithoutFollowOnlyFlaggedRivalsMoveBehind", 2, 0, 0, {2, 3}, -10, -2},
                    MoveCase{"SetUpOriginOneWithoutTheSaveWordMovesBehind", 1, 0, 0, {2, 3}, -10, -2},
                    MoveCase{"TheSaveWordOutsideOriginOneMovesBehind", 3, 1, 2, {2, 3}, -10, -2},
                    MoveCase{"FollowBySaveWordMovesEveryRivalAhead", 1, 1, 0, {0, 2, 3}, 10, 2},
                    MoveCase{"FollowByStageKindMovesEveryRivalAhead", 1, 0, 3, {0, 2, 3}, 10, 2}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(PlacingTest, UpdateSettlesOnlyTheFlaggedRivalsOfTheStage) {
    world_.SetSetupOrigin(6);  // an online duel's count does not apply here
    SetRacers({{.car_flags = rf::kFirstPlayer}, {.entry_flags = kRivalFlag}, {}, {.entry_flags = kRivalFlag, .in_stage = false}});
    std::vector<uint32_t> stepped;
    world_.FakeBody(kVehicleUpdate, "Vehicle::Update",
                    [&](PPCContext& ctx, uint8_t*) { stepped.push_back(static_cast<uint32_t>(ctx.r4)); });
    Update(1);
    EXPECT_EQ(Calls("AiDrivers::UpdateAll"), 30u);
    EXPECT_EQ(Calls("Racers::UpdateCarContacts"), 30u);
    EXPECT_EQ(Calls("AiDriver::DriveCar"), 30u);
    EXPECT_EQ(stepped, std::vector<uint32_t>(30, 1u));
}

// Without a player entry the rivals are moved from 0xFFFF, 0xFFFF; what
// sits at guest 8 and 10 is never taken for the player's position.
struct NoPlayerCase {
    const char* name;
    bool flagged_without_entry;  // a car entry has flag 0x1 but no racer entry
};
class PlacingUpdateNoPlayerTest : public PlacingTest, public testing::WithParamInterface<NoPlayerCase> {};

TEST_P(PlacingUpdateNoPlayerTest, RivalsAreMovedFromNoPosition) {
    SetRacers({{.entry_flags = kRivalFlag, .section = 7, .slice = 7}, {.entry_flags = kRivalFlag}});
    if (GetParam().flagged_without_entry) AddPlayerWithoutRacerEntry(2);
    Write<uint16_t>(8, 0x0123);
    Write<uint16_t>(10, 0x0456);
    Update(0);
    ASSERT_EQ(placements_.size(), 4u) << "two placed by UpdateRacers, two moved";
    const int32_t moves[] = {-10, -12};
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(steps_[2 + k].step, moves[k]) << k;
        EXPECT_EQ(Read<uint16_t>(Entry(k) + 8), 0xFFFFu) << k;
        EXPECT_EQ(Read<uint16_t>(Entry(k) + 10), static_cast<uint16_t>(0xFFFF + moves[k])) << k;
        EXPECT_EQ(placements_[2 + k].slice, static_cast<uint16_t>(0xFFFF + moves[k])) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacingUpdateNoPlayerTest,
                         testing::Values(NoPlayerCase{"NoCarEntryIsTheLocalPlayer", false},
                                         NoPlayerCase{"ThePlayersCarEntryHasNoRacerEntry", true}),
                         [](const testing::TestParamInfo<NoPlayerCase>& info) { return std::string(info.param.name); });

TEST_F(PlacingTest, UpdateWithoutAVehicleTableMovesNoRival) {
    test_support::LogFileCapture log;
    world_.SetSetupOrigin(1);
    Write<uint32_t>(world_.Save(race::save_slot::kWord6100), 1);
    SetRacers({{.car_flags = rf::kFirstPlayer}, {.entry_flags = kRivalFlag, .section = 4, .slice = 5}});
    Write<uint32_t>(vehicles::kTableWord, 0);
    Write<uint8_t>(kPlacedFlag, 0x5A);
    Update(1);
    EXPECT_TRUE(placements_.empty());
    EXPECT_TRUE(steps_.empty());
    EXPECT_EQ(Read<uint8_t>(kPlacedFlag), 0x5Au);
    EXPECT_EQ(Read<uint16_t>(Entry(1) + 10), 5u);
    EXPECT_EQ(Calls("Vehicle::Update"), 0u);
    // One error line for each racer of the stage in the one call.
    const std::string text = log.Text();
    for (uint32_t slot = 0; slot < 2; ++slot) {
        const std::string line = "racer slot " + std::to_string(slot) + " (racer entry";
        const size_t first = text.find(line);
        EXPECT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace placing_test
