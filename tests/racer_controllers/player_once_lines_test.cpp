// The native player update's once-lines, in a freshly started child: the
// update names its guest function once however often it runs, and names
// InputRecording::Next and InputRecording::Append only once it has played
// back or recorded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "racer_controllers/calls.h"
#include "racer_controllers/player_update.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "support/once_log_child.h"
#include "support/race_flow_image.h"

namespace player_once_lines_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::race_flow;
namespace race = test_support::race;
namespace bits = ::race_flow::race_bits;

constexpr uint32_t kVehicle = 2;
constexpr const char* kUpdate = "sub_821604C8 PlayerControl::Update";
constexpr const char* kNext = "sub_82102A28 InputRecording::Next";
constexpr const char* kAppend = "sub_821029A8 InputRecording::Append";

// Ticks of the first player's racer, natively, under each race flags word
// given, twice each.
void NativeTicks(std::initializer_list<uint32_t> race_flags) {
    const GuestImage image = MakeRaceFlowImage(
        {.racers = {{.vehicle = kVehicle, .car_entry = 0, .vehicle_flags = ::race_flow::vehicle::kFirstPlayer}}});
    FakeCallees fakes(image);
    FakeAi ai(fakes);
    FakePads pads(fakes, image, [](uint32_t, uint32_t, uint32_t) { return 0u; });
    image.Write<uint32_t>(race::CarEntry(0) + race_data::car_entry::kFlags, ::race_flow::vehicle::kFirstPlayer);
    PPCContext ctx = MakeContext();
    const guest::GuestEnv env{&ctx, image.base()};
    const racer_controllers::Calls calls = racer_controllers::MakeCalls(&env);
    for (const uint32_t flags : race_flags) {
        image.Write<uint32_t>(race::RaceField(race_data::kRaceFlags), flags);
        for (int tick = 0; tick < 2; ++tick)
            racer_controllers::PlayerUpdate(image.base(), 0, kVehicle, 0, kQueue, 1, static_cast<uint32_t>(ctx.r1),
                                            calls);
    }
}

TEST(PlayerOnceLines, LiveTicksNameTheUpdateOnceAndNeitherRecordingOperation) {
    const std::string text =
        LogOfAChild("QEL_PLAYER_ONCE_LOG", "qel-player-live", [] { NativeTicks({0, bits::kControlOff}); });
    auto labels = NativeLabelCounts(text);
    EXPECT_EQ(labels[kUpdate], 1) << text;
    EXPECT_EQ(labels.count(kNext), 0u) << text;
    EXPECT_EQ(labels.count(kAppend), 0u) << text;
}

TEST(PlayerOnceLines, RecordingAndPlayingBackNameTheirOperationsOnce) {
    const std::string text = LogOfAChild("QEL_PLAYER_ONCE_LOG", "qel-player-recordings", [] {
        NativeTicks({bits::kRecord, bits::kPlayBack, bits::kRecord, bits::kPlayBack});
    });
    auto labels = NativeLabelCounts(text);
    EXPECT_EQ(labels[kUpdate], 1) << text;
    EXPECT_EQ(labels[kNext], 1) << text;
    EXPECT_EQ(labels[kAppend], 1) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace player_once_lines_test
