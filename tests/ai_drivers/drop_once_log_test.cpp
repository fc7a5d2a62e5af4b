// The first-call lines of the drop natives: each function's label once per
// process however often its work runs, through DropPassed's and LeftEntry's
// own calls and directly.
#include <gtest/gtest.h>

#include <string>

#include "ai_drivers/drop.h"
#include "drop_fixture.h"
#include "support/once_log_child.h"

namespace ai_drivers_drop_test {
namespace {
namespace QEL_TEST_UNIT {

namespace df = ai_drivers::drop_frames;

TEST(DropOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild("QEL_DROP_ONCE_LOG", "drop-once", [] {
        for (int k = 0; k < 3; ++k) {
            const DropWorld world;
            world.LayEntries(10, 0, 0);
            world.SetSections({0});
            // One entry passed, the car in the high verge of the next, its
            // route position a slice further on.
            world.SetCarPosition(3, 0);
            world.PlaceCar(2, -0.5f, world.HalfWidth() + 0.5f * (world.K(0x82001BE4u) + 1.0f));
            uint8_t* base = world.base();
            ai_drivers::DropPassed(base, world.path(), world.point(), kEntryR1 - df::kDropPassed.size);
            ai_drivers::WithinRoadAt(base, world.path(), kArgumentWord);
            ai_drivers::DropPassedSections(base, world.path());
        }
    });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : {"AiPath::DropPassed", "AiPath::LeftEntry", "AiPath::KeepBranch", "AiPath::WithinRoadAt",
                              "AiPath::DropPassedSections"}) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_drop_test
