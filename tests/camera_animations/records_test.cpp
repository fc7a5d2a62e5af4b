// The table's layout as the title holds it.
#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/camera_animations.h"

namespace {
namespace QEL_TEST_UNIT {

namespace ca = camera_anims;

TEST(CameraAnimationRecords, TheEntryCountIsTheWordPastTheLastSlot) {
    EXPECT_EQ(ca::Slot(ca::kCapacity - 1) + ca::entry::kSize, ca::kCount);
    EXPECT_EQ(ca::kCount, 0x826D81B8u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
