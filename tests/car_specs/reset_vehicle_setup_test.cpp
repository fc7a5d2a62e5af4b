// Car::ToVehicleSetup hands the car to the vehicle's set-up with the two
// arguments swapped, as a tail call: the set-up (a stand-in here) sees the
// caller's return address and stack, and its r3 is the result.
#include <gtest/gtest.h>

#include "qel_pch.h"
#include "reset_fixture.h"
#include "support/fake_callees.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820C27E8)  // Vehicle::SetUpFromSpec

namespace reset_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kSetUpFromSpec = 0x820C27E8u;
constexpr uint32_t kVehicle = test_support::kScratch + 0x80000u;
constexpr uint32_t kCallerReturn = 0x82123456u;
constexpr uint64_t kSetUpResult = 0x00000000C0FFEE01ull;

TEST(ToVehicleSetup, HandsVehicleThenCarToTheSetUpAndReturnsItsResult) {
    const GuestImage image = FilledImage(Constants::kPlausible);
    const GuestImage before = image.Clone();
    test_support::FakeCallees fakes(image);
    fakes.BindBody(kSetUpFromSpec, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kSetUpResult; });
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kGarbageHigh | kEntry;
    ctx.r4 = kVehicle;
    ctx.lr = kCallerReturn;
    const PPCContext entry = ctx;
    sub_820CD5C8(ctx, image.base());

    const auto calls = fakes.CallsTo(kSetUpFromSpec);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kVehicle);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), kEntry);
    EXPECT_EQ(calls[0].at_entry.lr, kCallerReturn) << "a tail call keeps the caller's return";
    EXPECT_EQ(calls[0].at_entry.r1, entry.r1) << "a tail call opens no frame";
    EXPECT_EQ(ctx.r3, kSetUpResult);
    ExpectedWindow(Constants::kPlausible).ExpectIn(before, image);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace reset_test
