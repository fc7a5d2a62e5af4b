// RacerDriving::LoadCollision and RacerDriving::DebugPrint: one call each,
// the course collision object to TrackCollision::Load, and x 400, y 400, 0
// and the format text to the (empty) debug text function; nothing else
// written.
#include <gtest/gtest.h>

#include "driving_fixture.h"


namespace driving_test {
namespace {
namespace QEL_TEST_UNIT {

namespace callee = racer_driving::callee;

TEST(Handlers, LoadCollisionLoadsTheCourseCollisionObjectAndWritesNothing) {
    const GuestImage image = MakeDrivingImage({.racers = {{.vehicle = 0}}});
    const GuestImage before = image.Clone();
    FakeCallees fakes(image);
    fakes.BindBody(callee::kTrackCollisionLoad);
    const PPCContext after = race::Call(image, &__imp__sub_82170550, {tf::kModule});
    const auto calls = fakes.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, callee::kTrackCollisionLoad);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kCourseCollision);
    // A tail call: the callee returns straight to the handler's caller.
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.lr), race::kReturnAddress);
    EXPECT_EQ(calls[0].at_entry.r1, after.r1);
    EXPECT_TRUE(race::ChangedOffStack(before, image).empty());
}

TEST(Handlers, DebugPrintCallsTheEmptyDebugTextWith400And400And0AndTheFormat) {
    const GuestImage image = MakeDrivingImage({.racers = {{.vehicle = 0}}});
    const GuestImage before = image.Clone();
    FakeCallees fakes(image);
    fakes.BindBody(callee::kDebugText);
    race::Call(image, &__imp__sub_82170560, {tf::kModule});
    const auto calls = fakes.Calls();
    ASSERT_EQ(calls.size(), 1u);
    const PPCContext& at = calls[0].at_entry;
    EXPECT_EQ(calls[0].address, callee::kDebugText);
    EXPECT_EQ(static_cast<uint32_t>(at.r3), racer_driving::kDebugTextX);
    EXPECT_EQ(static_cast<uint32_t>(at.r4), racer_driving::kDebugTextY);
    EXPECT_EQ(static_cast<uint32_t>(at.r5), 0u);
    EXPECT_EQ(static_cast<uint32_t>(at.r6), racer_driving::kDebugTextFormat);
    EXPECT_TRUE(race::ChangedOffStack(before, image).empty());
}

// With the title's empty function underneath the handler has no effect.
TEST(Handlers, DebugPrintChangesNothingWithTheTitlesFunction) {
    const GuestImage image = MakeDrivingImage({.racers = {{.vehicle = 0}}});
    const GuestImage before = image.Clone();
    race::Call(image, &__imp__sub_82170560, {tf::kModule});
    EXPECT_TRUE(race::ChangedOffStack(before, image).empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace driving_test
