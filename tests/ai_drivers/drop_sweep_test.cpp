// DropPassed on a ring route, whose slices' axes are not the world's: every
// product and fused step rounds, so a native that orders or rounds one
// differently from the translated form shows. A seeded sweep of car points
// around and beside the path's first entries (lanes given and not, points
// on the road, in the verges and past them); both forms word for word.
#include <gtest/gtest.h>

#include <cstdint>

#include "drop_fixture.h"

namespace ai_drivers_drop_test {
namespace {
namespace QEL_TEST_UNIT {

float Unit(uint32_t& state) {  // -1 .. 1
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
}

TEST(DropPassedSweep, BothFormsAgreeOnARingRoute) {
    uint32_t state = 0xD40Fu;
    int dropped = 0, kept = 0, reset = 0;
    for (int run = 0; run < 48; ++run) {
        const DropWorld world(test_support::course::Ring(3, kSlicesPerSection));
        const int car = static_cast<int>((Unit(state) + 1.0f) * 4.0f);  // 0 .. 8
        world.LayEntries(12, run % 80, 2, run % 3 == 0 ? -1 : run % 2);
        world.SetSections({0});
        world.SetCarPosition(2 + car, static_cast<int16_t>(run % 2));
        world.PlaceCar(2 + car, 1.5f * Unit(state), 5.5f * Unit(state));
        world.SetReach(2.0f + 2.0f * Unit(state));
        const PPCContext ctx = world.Context(world.path(), world.point());
        SCOPED_TRACE(run);
        ExpectSameForms(Call::kDropPassed, world, ctx);
        const auto copy = AfterNative(Call::kDropPassed, world, ctx);
        const int16_t count = copy.Read<int16_t>(world.path() + pa::kEntryCount);
        if (count == 12) ++kept;
        else if (count == 0) ++reset;
        else ++dropped;
    }
    // The sweep reaches all three outcomes.
    EXPECT_GT(kept, 0);
    EXPECT_GT(dropped, 0);
    EXPECT_GT(reset, 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_drop_test
