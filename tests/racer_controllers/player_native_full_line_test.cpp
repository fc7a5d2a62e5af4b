// The native player update's full line and its re-arming by the native
// RaceFlow::OnSetUp: recording into a full recording 0, natively only (the
// translated forms take the line from the same latch, so a comparison of
// the two cannot show it), with the pad read natively from the image's fake
// action mappers, and the next race's car inputs made by the OnSetUp
// override on the native heap layer.
#include <gtest/gtest.h>

#include <string>

#include "memory/native_heap.h"
#include "qel_pch.h"
#include "racer_controllers/calls.h"
#include "racer_controllers/flags.h"
#include "racer_controllers/player_update.h"
#include "racer_controllers/recordings.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"
#include "support/race_flow_image.h"
#include "support/race_image.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace player_native_full_line_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::race_flow;
namespace race = test_support::race;
namespace rd = ::race_data;
namespace rf = ::race_flow;
namespace rec = rd::recordings;

constexpr uint32_t kVehicle = 2;  // the first player's car, car entry 0
constexpr uint32_t kEntryR1 = kStackTop - 0x800;
constexpr const char* kLine = "input recording 0 full at tick 1234";

TEST(NativeFullLine, IsWrittenOnceAndAgainAfterTheNativeSetUpOfTheNextRace) {
    const GuestImage image = MakeRaceFlowImage(
        {.racers = {{.vehicle = kVehicle, .car_entry = 0, .vehicle_flags = rf::vehicle::kFirstPlayer}},
         .race_flags = rf::race_bits::kRecord});
    image.Write<uint32_t>(race::CarEntry(0) + rd::car_entry::kFlags, rf::vehicle::kFirstPlayer);
    image.Write<uint32_t>(race::Recording(0) + rec::kPosition, rec::kCapacity);
    FreshHeap heap(image);
    FakeCallees fakes(image);
    FakeAi ai(fakes);
    FakePads pads(fakes, image, [](uint32_t, uint32_t, uint32_t) { return 0u; });
    race::RaceArena arena(fakes);  // the title's heap: the native set-up must not need it
    racer_controllers::RearmRecordingFullLines();

    PPCContext ctx = MakeContext(kEntryR1);
    const guest::GuestEnv env{&ctx, image.base()};
    const racer_controllers::Calls calls = racer_controllers::MakeCalls(&env);
    const auto tick = [&] {
        racer_controllers::PlayerUpdate(image.base(), 0, kVehicle, 0, kQueue, 1, kEntryR1, calls);
    };

    LogFileCapture log;
    tick();
    tick();
    EXPECT_EQ(Occurrences(log.Text(), kLine), 1u) << log.Text();

    {
        ScopedSwitch native(FLAGS_native_racer_controllers_storage_(), true);
        PPCContext set_up = MakeContext(kEntryR1);
        set_up.r3 = kModule;
        set_up.r4 = kQueue;
        set_up.lr = race::kReturnAddress;
        sub_8215F728(set_up, image.base());  // RaceFlow::OnSetUp
    }
    // The native set-up made the table: its records are the native heap's.
    EXPECT_TRUE(arena.Allocations().empty());
    for (uint32_t k = 0; k < rd::car_input::kTableSlots; ++k)
        EXPECT_TRUE(memory::IsHeapBlock(image.Read<uint32_t>(rd::kCarInputTable + 4 * k))) << "slot " << k;

    tick();
    EXPECT_EQ(Occurrences(log.Text(), kLine), 2u) << log.Text();
    EXPECT_EQ(image.Read<uint32_t>(race::Recording(0) + rec::kPosition), rec::kCapacity);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace player_native_full_line_test
