// RaceRules::UpdateRacers' settling: 30 sub-steps (300 in an online duel)
// of the AI drivers, every car of the stage and the car contacts inside the
// one call, after the placing; and a race whose vehicle table is absent.
#include "placing_fixture.h"
#include "support/log_file_capture.h"

namespace placing_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rf = race_data::racer_flags;
using Kind = test_support::race_world::Event::Kind;

struct CountCase {
    const char* name;
    uint32_t settle;
    uint32_t setup_origin;
    uint32_t stage_kind;
    uint32_t sub_steps;
};
class PlacingSettleCountTest : public PlacingTest, public testing::WithParamInterface<CountCase> {};

TEST_P(PlacingSettleCountTest, SettlesForTheSubStepsOfTheRace) {
    const CountCase& c = GetParam();
    world_.SetSetupOrigin(c.setup_origin);
    SetStageKind(c.stage_kind);
    SetRacers({{.car_flags = rf::kFirstPlayer}, {}});
    UpdateRacers(c.settle, 0);
    EXPECT_EQ(Calls("AiDrivers::UpdateAll"), c.sub_steps);
    EXPECT_EQ(Calls("Racers::UpdateCarContacts"), c.sub_steps);
    EXPECT_EQ(Calls("Vehicle::Update"), 2 * c.sub_steps);
    EXPECT_EQ(placements_.size(), 2u) << "placed once, before settling";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacingSettleCountTest,
    testing::Values(CountCase{"NoSettleRunsNoSubStep", 0, 6, 0, 0},
                    CountCase{"AnOfflineRaceSettlesThirty", 1, 2, 0, 30},
                    CountCase{"AnOnlineDuelSettlesThreeHundred", 1, 6, 0, 300},
                    CountCase{"AnOnlineDuelOfAnotherKindSettlesThreeHundred", 1, 6, 3, 300},
                    CountCase{"AnOnlineRaceOfStageKindOneSettlesThirty", 1, 6, 1, 30},
                    CountCase{"AnyNonZeroSettleCounts", 0x100, 2, 0, 30}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(PlacingTest, ASubStepUpdatesTheAiThenEachCarThenTheContacts) {
    SetRacers({{.car_flags = rf::kFirstPlayer}, {.in_stage = false}, {}});
    std::vector<std::string> order;
    std::vector<std::vector<uint32_t>> args;
    world_.ClearTrace();
    UpdateRacers(1, 0);
    for (const auto& e : world_.Trace()) {
        if (e.kind != Kind::kCall) continue;
        if (e.name == "Vehicle::PlaceOnRoute" || e.name == "Advance" || e.name == "Normalize") {
            EXPECT_TRUE(order.empty()) << "placing precedes settling";
            continue;
        }
        order.push_back(e.name);
        args.push_back({e.values[0], e.values[1], e.values[2]});
    }
    const std::vector<std::string> sub_step = {"AiDrivers::UpdateAll", "AiDriver::DriveCar", "Vehicle::Update",
                                               "AiDriver::DriveCar",   "Vehicle::Update",    "Racers::UpdateCarContacts"};
    ASSERT_EQ(order.size(), 30 * sub_step.size());
    for (size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], sub_step[i % sub_step.size()]) << i;
    // The drive fills the scratch input for the vehicle index, hold 1; the
    // step takes the vehicle, its index, no car entry and the count flag.
    EXPECT_EQ(args[1][1], 0u);
    EXPECT_EQ(args[1][2], 1u);
    EXPECT_EQ(args[2], (std::vector<uint32_t>{Vehicle(0), 0, 0}));
    EXPECT_EQ(args[3][1], 2u);
    EXPECT_EQ(args[4], (std::vector<uint32_t>{Vehicle(2), 2, 0}));
    EXPECT_EQ(args[5][0], kCourse);
    EXPECT_FALSE(input_missing_) << "each car's input is in its car input record before its step";
}

TEST_F(PlacingTest, TheVehicleStepTakesTheCountFlag) {
    SetRacers({{}});
    std::vector<uint32_t> flags;
    world_.FakeBody(kVehicleUpdate, "Vehicle::Update", [&](PPCContext& ctx, uint8_t*) {
        flags.push_back(static_cast<uint32_t>(ctx.r6));
    });
    UpdateRacers(1, 0);
    ASSERT_EQ(flags.size(), 30u);
    EXPECT_EQ(flags[0], 1u);
}

TEST_F(PlacingTest, EachRacerEntryFollowsItsCarsRoutePosition) {
    SetRacers({{}, {.in_stage = false, .section = 5, .slice = 6}, {}});
    // At each AI update, the entries hold what the previous sub-step's
    // vehicle step left.
    std::vector<std::pair<uint16_t, uint16_t>> seen;
    world_.FakeBody(kUpdateAll, "AiDrivers::UpdateAll", [&](PPCContext&, uint8_t*) {
        seen.emplace_back(Read<uint16_t>(Entry(2) + 8), Read<uint16_t>(Entry(2) + 10));
        ++sub_step_;
    });
    UpdateRacers(1, 0);
    ASSERT_EQ(seen.size(), 30u);
    for (uint32_t k = 1; k < 30; ++k) {
        EXPECT_EQ(seen[k].first, 1020 + k) << k;
        EXPECT_EQ(seen[k].second, 2000 + k) << k;
    }
    EXPECT_EQ(Read<uint16_t>(Entry(0) + 8), 1000 + 30);
    EXPECT_EQ(Read<uint16_t>(Entry(0) + 10), 2000 + 30);
    EXPECT_EQ(Read<uint16_t>(Entry(1) + 8), 5u) << "a racer outside the stage is not stepped";
    EXPECT_EQ(Read<uint16_t>(Entry(1) + 10), 6u);
}

// qel-fix: with no vehicle table, no racer is placed or stepped and guest
// page zero stays as it was; the AI, the car inputs and the contacts still
// run, and each racer is logged once.
TEST_F(PlacingTest, WithoutAVehicleTableNoRacerIsPlacedOrStepped) {
    test_support::LogFileCapture log;
    SetRacers({{.car_flags = rf::kFirstPlayer}, {}, {}});
    Write<uint32_t>(vehicles::kTableWord, 0);
    Write<uint8_t>(kPlacedFlag, 0x5A);
    Write<uint32_t>(kTrackSection, 0x12345678u);
    UpdateRacers(1, 0);
    EXPECT_TRUE(placements_.empty());
    EXPECT_TRUE(steps_.empty());
    EXPECT_EQ(Calls("Vehicle::Update"), 0u);
    EXPECT_EQ(Calls("AiDrivers::UpdateAll"), 30u);
    EXPECT_EQ(Calls("Racers::UpdateCarContacts"), 30u);
    EXPECT_EQ(Read<uint8_t>(kPlacedFlag), 0x5Au);
    EXPECT_EQ(Read<uint32_t>(kTrackSection), 0x12345678u);
    EXPECT_EQ(Read<uint16_t>(Entry(1) + 8), 0u);
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t w = 0; w < 5; ++w)
            EXPECT_EQ(Read<uint32_t>(race::CarInput(i) + 4 * w), InputWord(30, i, w)) << i << " word " << w;
    const std::string text = log.Text();
    for (uint32_t slot = 0; slot < 3; ++slot) {
        const std::string line = "racer slot " + std::to_string(slot) + " (racer entry";
        const size_t first = text.find(line);
        EXPECT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace placing_test
