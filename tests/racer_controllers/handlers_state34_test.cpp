// RaceFlow::OnState34: every racer by its AI driver, racing only when its
// vehicle carries the first player's bit; r3 = the racer count as last read,
// which the loop asks again after every racer. Both forms.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "handlers_fixture.h"
#include "racer_controllers/racer_loop.h"
#include "records/race_data.h"
#include "support/fake_callees.h"
#include "support/log_file_capture.h"

namespace handlers_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;
namespace rd = race_data;

constexpr uint32_t kFirst = ::race_flow::vehicle::kFirstPlayer;
constexpr uint32_t kSecond = ::race_flow::vehicle::kSecondPlayer;
// The cases set these two entry flags against the expected outcome: vehicle 6 carries kRacing and
// is still held, vehicle 3 carries kHeld and still races, so a handler going by the entry instead
// of the vehicle flags would fail.
constexpr uint32_t kRacing = ::race_flow::racer_entry::kRacing;
constexpr uint32_t kHeld = ::race_flow::racer_entry::kHeld;

using Drives = std::vector<std::pair<uint32_t, uint32_t>>;  // {vehicle, hold}

struct State34Case {
    const char* name;
    std::vector<tf::Racer> racers;
    Drives drives;
    // Compared with the whole register: a count of -2 is expected as 0xFFFFFFFE with the upper
    // half clear, not sign-extended.
    uint32_t r3;
    // Runs after each drive (the racer count changed by a callee).
    std::function<void(uint8_t* base, const tf::FakeAi::Drive&)> on_drive = nullptr;
    // Lets a case start with a count that disagrees with its racers: 1 with two laid out, or
    // 0xFFFFFFFE with one.
    std::optional<uint32_t> count = std::nullopt;  // in place of the number of racers
};

void PrintTo(const State34Case& c, std::ostream* os) { *os << c.name; }

// Stores big-endian through the raw base pointer, since an on_drive callback is handed that and
// not the image.
void SetCount(uint8_t* base, uint32_t count) {
    guest::store_be<uint32_t>(base, tf::kRaceObject + ::race_flow::race_object::kRacerCount, count);
}

class State34 : public testing::TestWithParam<State34Case> {};

TEST_P(State34, RacesTheFirstPlayersCarAndHoldsEveryOther) {
    const State34Case& c = GetParam();
    // Each form gets its own image, because a callback may change the racer count in guest memory
    // and that must not carry over to the other form's run.
    for (const Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(FormName(form));
        const GuestImage image = tf::MakeRaceFlowImage({.racers = c.racers});
        if (c.count) tf::SetRacerCount(image, *c.count);
        test_support::FakeCallees fakes(image);
        tf::FakeAi ai(fakes);
        if (c.on_drive) ai.OnDrive(c.on_drive);
        const PPCContext after = RunHandler(Handler::kOnState34, form, image);
        Drives drives;
        for (const auto& drive : ai.Drives()) drives.emplace_back(drive.vehicle, drive.hold);
        // Order counts too: an extra, missing or swapped drive fails.
        EXPECT_EQ(drives, c.drives);
        EXPECT_EQ(after.r3, c.r3);
        // A vehicle's table word is the address of its input, so this shows that each expected
        // drive filled its own vehicle's input with the right hold.
        for (const auto& [vehicle, hold] : c.drives)
            EXPECT_EQ(tf::InputAt(image, image.Read<uint32_t>(rd::kCarInputTable + 4 * vehicle)),
                      tf::FakeAi::InputFor(vehicle, hold))
                << "vehicle " << vehicle;
    }
}

// In the dropping case the count goes from 3 to 1 after the first drive, so the loop stops before
// index 1 and r3 is 1. In the growing case it starts at 1, the drive of vehicle 0 raises it to 2,
// and vehicle 5 is driven as well, giving 2.
INSTANTIATE_TEST_SUITE_P(
    Handlers, State34,
    testing::Values(
        State34Case{"TheSecondPlayersCarIsHeldLikeAnAiCar",
                    {{.vehicle = 4, .vehicle_flags = kSecond},
                     {.vehicle = 1, .car_entry = 1, .vehicle_flags = kFirst},
                     {.vehicle = 6, .car_entry = 2, .entry_flags = kRacing}},
                    {{4, 1}, {1, 0}, {6, 1}},
                    3},
        State34Case{"ACarWithBothPlayerBitsRaces",
                    {{.vehicle = 3, .entry_flags = kHeld, .vehicle_flags = kFirst | kSecond}},
                    {{3, 0}},
                    1},
        State34Case{"NoRacersDriveNothingAndAnswer0", {}, {}, 0},
        State34Case{"ANegativeCountDrivesNothingAndIsTheAnswer",
                    {{.vehicle = 1}},
                    {},
                    0xFFFFFFFEu,
                    nullptr,
                    0xFFFFFFFEu},
        State34Case{"ACountThatDropsAfterTheFirstRacerEndsTheLoopAndIsTheAnswer",
                    {{.vehicle = 0}, {.vehicle = 5, .car_entry = 1}, {.vehicle = 2, .car_entry = 2}},
                    {{0, 1}},
                    1,
                    [](uint8_t* base, const tf::FakeAi::Drive&) { SetCount(base, 1); }},
        State34Case{"ACountThatGrowsTakesTheNewRacerToo",
                    {{.vehicle = 0, .vehicle_flags = kFirst}, {.vehicle = 5, .car_entry = 1}},
                    {{0, 0}, {5, 1}},
                    2,
                    [](uint8_t* base, const tf::FakeAi::Drive& drive) {
                        if (drive.vehicle == 0) SetCount(base, 2);
                    },
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

// qel-fix: with no vehicle table the title read the flags at guest 6148 and
// drove each racer by them; both forms skip every such racer, the line
// written once for the function.
TEST(State34, SkipsARacerWithoutAVehicleRecordWithOneLine) {
    for (const Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(FormName(form));
        // The once-only mark outlives a run; without this reset the second form would find the
        // line already spent and its log check would fail.
        racer_controllers::testing::ForgetReportedVehicles();
        const GuestImage image =
            tf::MakeRaceFlowImage({.racers = {{.vehicle = 3}, {.vehicle = 5, .car_entry = 1}}, .vehicle_table = false});
        test_support::FakeCallees fakes(image);
        tf::FakeAi ai(fakes);
        test_support::LogFileCapture log;
        const PPCContext after = RunHandler(Handler::kOnState34, form, image);
        EXPECT_TRUE(ai.Drives().empty());
        // Skipped racers still count: r3 is 2 though nothing was driven.
        EXPECT_EQ(after.r3, 2u);
        const std::string line =
            "race flow: RaceFlow::OnState34 found no vehicle record for vehicle index 3; the racer is skipped";
        const std::string text = log.Text();
        EXPECT_NE(text.find(line), std::string::npos) << text;
        // Vehicle 5 lacks a record as well; the absence of its line shows that the limit is per
        // function, not per vehicle.
        EXPECT_EQ(text.find("found no vehicle record for vehicle index 5"), std::string::npos) << text;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace handlers_test
