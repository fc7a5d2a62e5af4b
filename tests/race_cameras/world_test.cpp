// The world itself: what the suites' cases stand on.
#include <gtest/gtest.h>

#include "qel_pch.h"
#include "race_cameras/race_cameras_world.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace race_cameras_test;
namespace rc = race_cameras;

// Follows the path of a virtual call: an object's first word is its class table's address, and
// that table's first word must be the update fake of the same mode.
TEST(RaceCamerasWorld, EachModesObjectReachesItsUpdateFakeThroughSlotZero) {
    RaceCamerasWorld world;
    for (uint32_t m = 0; m < rc::mode::kCount; ++m) {
        const uint32_t object = world.Task(rc::kModes[m].object);
        const uint32_t table = world.Read<uint32_t>(object);
        EXPECT_EQ(table, rc::kModes[m].class_table) << "mode " << m;
        // EXPECT lets the loop go on after a mismatch, so the message has to name the mode.
        EXPECT_EQ(world.Read<uint32_t>(table), UpdateFake(m)) << "mode " << m;
    }
    EXPECT_EQ(world.Read<uint32_t>(world.Task(rc::kCarSizedView1)), rc::class_table::kCarSized);
    EXPECT_EQ(world.Read<uint32_t>(rc::global::kViewportTable), kViewportTable);
    EXPECT_EQ(world.Read<uint32_t>(world.CarRecord(0) + rc::vehicle::kCarWidth), DefaultVehicle(0).sizes[0]);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
