/*
 * Puts a factor and a speed into a guest memory image and checks that the speed hook returns their
 * product. The hook is called directly first, then through sub_820C0128 with the vehicle in r3 and
 * the result in f1.
 */
#include "hooks/vehicle_speed.h"

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::kScratch;

constexpr uint32_t kVehicle = kScratch + 0x100;
constexpr uint32_t kFactorWord = 0x820029E0u;

TEST(VehicleSpeed, TenMetresPerSecondIs36Kmh) {
    GuestImage image;
    image.Write<float>(kFactorWord, 3.6f);
    image.Write<float>(kVehicle + 48, 10.0f);
    EXPECT_EQ(hooks::Vehicle_GetSpeedKmh(image.base(), kVehicle), 36.0f);
}

TEST(VehicleSpeed, TheFactorIsTheTitlesWordReadOnEveryCall) {
    GuestImage image;
    image.Write<float>(kVehicle + 48, 10.0f);
    // 10, 2.5 and -0.75 and their products 25 and -7.5 are exact in binary, so the checks need no
    // tolerance.
    image.Write<float>(kFactorWord, 2.5f);
    EXPECT_EQ(hooks::Vehicle_GetSpeedKmh(image.base(), kVehicle), 25.0f);
    image.Write<float>(kFactorWord, -0.75f);
    EXPECT_EQ(hooks::Vehicle_GetSpeedKmh(image.base(), kVehicle), -7.5f);
}

TEST(VehicleSpeed, TheOverrideRoundsToSinglePrecisionAndClearsFlushMode) {
    GuestImage image;
    const float speed = 1.0f / 3.0f;
    image.Write<float>(kFactorWord, 3.6f);
    image.Write<float>(kVehicle + 48, speed);
    PPCContext ctx = test_support::MakeContext();
    // Both bits are set beforehand, so the last check passes only if the call cleared them.
    ctx.fp_control |= 0x8040;
    ctx.r3 = kVehicle;
    sub_820C0128(ctx, image.base());
    const float single = speed * 3.6f;
    EXPECT_EQ(ctx.f1, static_cast<double>(single));
    EXPECT_NE(ctx.f1, static_cast<double>(speed) * 3.6) << "not computed in double";
    EXPECT_EQ(ctx.fp_control & 0x8040u, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
