// The racer-group drivers while the vehicle table is missing: Vehicle::Get
// gives 0 for every racer, and both forms skip each racer with one error
// line per driver for the run instead of reading the flags at guest 6148
// (and letting the callees mark guest 2249). AllByAiRacing reads no vehicle
// and drives every racer as before.
#include <gtest/gtest.h>

#include <string>

#include "drivers_fixture.h"
#include "racer_controllers/racer_loop.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace drivers_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;

constexpr uint32_t kFirst = ::race_flow::vehicle::kFirstPlayer;
constexpr uint32_t kSecond = ::race_flow::vehicle::kSecondPlayer;

// Slot 0 holds vehicle 4, slot 1 vehicle 2 and slot 2 vehicle 6, so the first racer a driver skips
// is the one with index 4. Only slot 1 carries the racing flag, and slots 0 and 2 are the two
// players' cars.
tf::RaceFlowOptions WithoutVehicles() {
    return {.racers = {{.vehicle = 4, .car_entry = 0, .vehicle_flags = kFirst},
                       {.vehicle = 2, .car_entry = 1, .entry_flags = ::race_flow::racer_entry::kRacing},
                       {.vehicle = 6, .car_entry = 2, .vehicle_flags = kSecond}},
            .vehicle_table = false};
}

// Half-open range: the lowest stack byte counts as stack, kStackTop itself does not.
bool OnTheTestStack(uint32_t address) {
    return address >= test_support::kStackTop - test_support::kStackSize && address < test_support::kStackTop;
}

enum class Form { kTranslated, kNative };

class NoVehicleTable : public ::testing::TestWithParam<std::tuple<Driver, Form>> {};

TEST_P(NoVehicleTable, SkipsEveryRacerWritingNothingAndOneLine) {
    const auto [driver, form] = GetParam();
    const GuestImage before = tf::MakeRaceFlowImage(WithoutVehicles());
    // The run works on the clone, so `before` stays as the reference for the memory comparison
    // below.
    const GuestImage image = before.Clone();
    FakeCallees fakes(image);
    RecordedCallees callees(fakes);  // the translated form's callees
    tf::FakeAi ai(fakes);            // what the native's callees would reach
    // What was already reported outlives a single test; without this reset an earlier case in the
    // same process could use up the line counted below.
    racer_controllers::testing::ForgetReportedVehicles();
    test_support::LogFileCapture log;
    // Two passes over three racers make six skips, which must still give one line.
    for (int pass = 0; pass < 2; ++pass) {
        // A new context for each pass, since the driver's result overwrites the module in r3.
        PPCContext ctx = DriverContext();
        if (form == Form::kTranslated) {
            Info(driver).translated(ctx, image.base());
        } else {
            RunNative(driver, ctx, image.base());
        }
        // The driver returns 1 even when it has skipped every racer.
        EXPECT_EQ(ctx.r3, 1u);
    }
    EXPECT_TRUE(callees.calls.empty());
    EXPECT_TRUE(ai.Drives().empty());
    // Stack addresses are left out because a form may write its own frames there.
    EXPECT_TRUE(test_support::ChangedAddresses(before, image, 8, [](uint32_t a) { return !OnTheTestStack(a); })
                    .empty());
    const std::string line = std::string("race flow: ") + Info(driver).name +
                             " found no vehicle record for vehicle index 4; the racer is skipped";
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, line), 1u) << text;
    // The wider count shows that vehicles 2 and 6 got no line of their own.
    EXPECT_EQ(test_support::Occurrences(text, "found no vehicle record"), 1u) << text;
}

INSTANTIATE_TEST_SUITE_P(Drivers, NoVehicleTable,
                         ::testing::Combine(::testing::Values(Driver::kAllByAi, Driver::kPlayersAndHeldAi,
                                                              Driver::kPlayersAndAi, Driver::kPlayersAndAiNoPause),
                                            ::testing::Values(Form::kTranslated, Form::kNative)),
                         [](const auto& info) {
                             // Keeps the part after "::", as test names cannot hold colons:
                             // "RaceFlow::AllByAi" becomes "AllByAi_Native" or
                             // "AllByAi_Translated".
                             const std::string name = Info(std::get<0>(info.param)).name;
                             return name.substr(name.find("::") + 2) +
                                    (std::get<1>(info.param) == Form::kNative ? "_Native" : "_Translated");
                         });

TEST(NoVehicleTable, AllByAiRacingStillDrivesEveryRacer) {
    const GuestImage image = tf::MakeRaceFlowImage(WithoutVehicles());
    FakeCallees fakes(image);
    RecordedCallees callees(fakes);
    racer_controllers::testing::ForgetReportedVehicles();
    test_support::LogFileCapture log;
    PPCContext ctx = DriverContext();
    Info(Driver::kAllByAiRacing).translated(ctx, image.base());
    // Calls come in slot order, and hold is 1 for a racer without the racing flag: vehicles 4 and
    // 6 are held, vehicle 2 is not. The players' cars go to the plain AI drive too.
    EXPECT_EQ(callees.calls, (std::vector<CalleeCall>{AiCall(4, 1), AiCall(2, 0), AiCall(6, 1)}));
    EXPECT_EQ(test_support::Occurrences(log.Text(), "found no vehicle record"), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace drivers_test
