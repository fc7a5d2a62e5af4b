// The once-lines of the racer-group drivers' natives, each in a freshly
// started child: every driver names its guest function once however often it
// runs, and AllByAi names the pad overlay it carries only when it reaches
// its first player's car, after the AI cars before it.
#include <gtest/gtest.h>

#include <string>

#include "drivers_fixture.h"
#include "support/once_log_child.h"

namespace drivers_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;

constexpr char kAllByAi[] = "sub_8215FA68 RaceFlow::AllByAi";
constexpr char kWithPad[] = "sub_8215F7E8 RacerControl::DriveByAiWithPad";
constexpr char kDriveByAi[] = "sub_8215F968 RacerControl::DriveByAi";

// Runs `driver`'s native twice on a race of `racers`, the AI and the pads faked.
void RunTwice(Driver driver, const std::vector<Racer>& racers) {
    const GuestImage image = tf::MakeRaceFlowImage({.racers = racers});
    FakeCallees fakes(image);
    tf::FakeAi ai(fakes);
    tf::FakePads pads(fakes, image, [](uint32_t, uint32_t, uint32_t) { return 0u; });
    for (int pass = 0; pass < 2; ++pass) {
        PPCContext ctx = DriverContext();
        RunNative(driver, ctx, image.base());
    }
}

size_t LineOf(const std::string& text, const char* label) { return text.find(std::string(": ") + label); }

TEST(OnceLines, AllByAiNamesThePadOverlayAtItsFirstPlayersCarOnly) {
    const std::string text = test_support::LogOfAChild("QEL_DRIVERS_ONCE_LOG", "qel-drivers-pad", [] {
        RunTwice(Driver::kAllByAi, {{.vehicle = 0, .entry_flags = 0x10},
                                    {.vehicle = 1, .car_entry = 1, .vehicle_flags = 0x1},
                                    {.vehicle = 2, .car_entry = 2, .vehicle_flags = 0x80}});
    });
    auto labels = test_support::NativeLabelCounts(text);
    EXPECT_EQ(labels[kAllByAi], 1) << text;
    EXPECT_EQ(labels[kWithPad], 1) << text;
    // The AI car in slot 0 is driven before the first player's car is reached.
    ASSERT_NE(LineOf(text, kDriveByAi), std::string::npos) << text;
    EXPECT_LT(LineOf(text, kDriveByAi), LineOf(text, kWithPad)) << text;
}

TEST(OnceLines, AllByAiWithoutPlayersNamesNoPadOverlay) {
    const std::string text = test_support::LogOfAChild("QEL_DRIVERS_ONCE_LOG", "qel-drivers-no-pad", [] {
        RunTwice(Driver::kAllByAi, {{.vehicle = 0, .entry_flags = 0x10}, {.vehicle = 3, .car_entry = 1}});
    });
    auto labels = test_support::NativeLabelCounts(text);
    EXPECT_EQ(labels[kAllByAi], 1) << text;
    EXPECT_EQ(labels.count(kWithPad), 0u) << text;
}

TEST(OnceLines, EachPlayersDriverNamesItsFunctionOnce) {
    const std::string text = test_support::LogOfAChild("QEL_DRIVERS_ONCE_LOG", "qel-drivers-players", [] {
        const std::vector<Racer> racers = {{.vehicle = 0, .entry_flags = 0x10},
                                           {.vehicle = 1, .car_entry = 1, .vehicle_flags = 0x1}};
        for (Driver driver : {Driver::kPlayersAndHeldAi, Driver::kPlayersAndAi, Driver::kPlayersAndAiNoPause})
            RunTwice(driver, racers);
    });
    auto labels = test_support::NativeLabelCounts(text);
    EXPECT_EQ(labels["sub_821606D0 RaceFlow::PlayersAndHeldAi"], 1) << text;
    EXPECT_EQ(labels["sub_821607A0 RaceFlow::PlayersAndAi"], 1) << text;
    EXPECT_EQ(labels["sub_82160880 RaceFlow::PlayersAndAiNoPause"], 1) << text;
    EXPECT_EQ(labels.count(kWithPad), 0u) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace drivers_test
