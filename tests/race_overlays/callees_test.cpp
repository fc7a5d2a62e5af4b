// The accessors that hand a view's car on to another function: what the
// callee is given (the vehicle or the model in place of the view, every
// other argument as it came) and what comes back to the caller.
#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "overlay_fixture.h"
#include "qel_pch.h"
#include "records/overlay_views.h"

namespace race_overlays_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ov = ::overlay_views;
namespace oi = ::test_support::overlay_image;

constexpr uint32_t kOut = 0x40400000u;

class Callees : public OverlayTest {};

// WheelSlip passes the wheel and the caller's double through untouched and
// returns the slip the vehicle's function gives; the call is a tail branch
// (the link register is the caller's).
TEST_P(Callees, WheelSlipHandsOnTheVehicleWheelAndDouble) {
    const double x = std::bit_cast<double>(0x3FF0000000000123ull);  // no single would keep the low bits
    fakes_.BindBody(ov::fn::kWheelSlip, [](PPCContext& ctx, uint8_t*) { ctx.f1 = -2.75; });
    for (const uint64_t w : {0ull, 3ull, 0xFFFFFFFF00000002ull}) {
        SCOPED_TRACE(w);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = oi::View(5);
        ctx.r4 = w;
        ctx.f1 = x;
        ctx.lr = 0x82F00010u;
        __imp__sub_82126A70(ctx, image_.base());
        const auto calls = fakes_.CallsTo(ov::fn::kWheelSlip);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().at_entry.r3, oi::Vehicle(5));
        EXPECT_EQ(calls.back().at_entry.r4, w);
        EXPECT_EQ(std::bit_cast<uint64_t>(calls.back().at_entry.f1), std::bit_cast<uint64_t>(x));
        EXPECT_EQ(calls.back().at_entry.lr, 0x82F00010u);
        EXPECT_EQ(ctx.f1, -2.75);
    }
}

TEST_P(Callees, HasPointAsksTheViewsModel) {
    fakes_.BindBody(ov::fn::kHasPoint, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0xFFFFFFFF00000001ull; });
    const PPCContext ctx = Run(__imp__sub_82126A78, {.r3 = oi::View(2), .r4 = 17});
    const auto calls = fakes_.CallsTo(ov::fn::kHasPoint);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, oi::CarModel(2));
    EXPECT_EQ(calls[0].at_entry.r4, 17u);
    EXPECT_EQ(ctx.r3, 0xFFFFFFFF00000001ull);  // passed back as the callee left it
}

// PointPosition gives the model the caller's out and point, and returns out
// whatever the callee leaves in r3.
TEST_P(Callees, PointPositionHandsOnOutModelAndPoint) {
    fakes_.BindBody(ov::fn::kPointPosition, [](PPCContext& ctx, uint8_t* base) {
        PPC_STORE_U32(ctx.r3, 0x600D0000u);
        ctx.r3 = 0x12345678u;
    });
    const PPCContext ctx = Run(__imp__sub_82127140, {.r3 = kOut, .r4 = oi::View(4), .r5 = 9});
    const auto calls = fakes_.CallsTo(ov::fn::kPointPosition);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, kOut);
    EXPECT_EQ(calls[0].at_entry.r4, oi::CarModel(4));
    EXPECT_EQ(calls[0].at_entry.r5, 9u);
    EXPECT_EQ(calls[0].at_entry.lr, ov::sites::kPointPosition);
    EXPECT_EQ(ctx.r3, kOut);
    EXPECT_EQ(Word(kOut), 0x600D0000u);
}

INSTANTIATE_TEST_SUITE_P(Sets, Callees, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_test
