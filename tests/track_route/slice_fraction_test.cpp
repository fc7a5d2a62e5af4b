// TrackRoute::SliceFraction (translated only): 0 for a point on slice k's
// cross-section line, 1 on the next slice's, in between for points between
// them; past a section's last slice the next line is slice 0 of the section
// behind link 0 (here section 2, not the next-numbered one). Entered with the
// flush bits set, it leaves them clear and f1 the fraction.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "guest/register_words.h"
#include "qel_pch.h"
#include "step_route.h"
#include "support/physics_fixture.h"
#include "support/route_load.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::course::RouteSection;

constexpr uint32_t kPoint = test_support::kScratch + 0x2100;

// Section s slice k's cross-section runs from (x0, 0, z) to (x0 + 8, 0, z):
// section 0 at z = 10, 12, 14, 16 (x0 = -4), section 1 far off, section 2
// (link 0 of section 0) at z = 19, 23 with x0 = -3, so the last slice's next
// line is 3 away and lies elsewhere than section 1's.
RouteBuilder FractionRoute() {
    RouteBuilder route;
    auto add = [&](float x0, std::initializer_list<float> zs) {
        RouteSection& section = route.Add();
        for (float z : zs) {
            section.slices.emplace_back().centre = {x0 + 4, 0, z};
            section.edge_a.push_back({x0, 0, z});
            section.edge_b.push_back({x0 + 8, 0, z});
        }
    };
    add(-4, {10, 12, 14, 16});
    add(100, {500, 502});
    add(-3, {19, 23});
    route.sections[0].links[0].section = 2;
    route.sections[2].links[3].section = 0;
    return route;
}

struct FractionCase {
    int16_t section, offset;
    float x, y, z;
    float fraction;
};

TEST(SliceFraction, ZeroOnTheSliceOneOnTheNextAndTheLastSliceGoesOverLink0) {
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
    test_support::course::LoadRoute(image, FractionRoute().Build(), test_support::course::Form::kNative);
    const FractionCase cases[] = {
        {0, 0, 1.0f, 0.0f, 10.0f, 0.0f},   {0, 0, 1.0f, 0.0f, 12.0f, 1.0f},  {0, 0, -2.0f, 5.0f, 11.0f, 0.5f},
        {0, 1, 3.0f, 0.0f, 12.5f, 0.25f},  {0, 2, 0.0f, 0.0f, 14.0f, 0.0f},  {0, 3, 2.0f, 0.0f, 16.0f, 0.0f},
        {0, 3, 2.0f, 0.0f, 19.0f, 1.0f},   {0, 3, 2.0f, -1.0f, 17.5f, 0.5f}, {2, 0, 0.0f, 0.0f, 21.0f, 0.5f},
        {0, 2, 1.0f, 0.0f, 18.0f, 2.0f},
    };
    for (const FractionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.section << ", " << c.offset << ") z " << c.z);
        WritePosition(image, c.section, c.offset);
        image.Write<float>(kPoint, c.x);
        image.Write<float>(kPoint + 4, c.y);
        image.Write<float>(kPoint + 8, c.z);
        PPCContext ctx = StepCall();
        ctx.r3 = kPosition;
        ctx.r4 = kPoint;
        sub_820F9B48(ctx, image.base());
        EXPECT_FLOAT_EQ(static_cast<float>(ctx.f1), c.fraction);
        EXPECT_EQ(ctx.fp_control & 0x8040u, 0u);
        EXPECT_EQ(guest::Low(ctx.r1), kStepEntryR1);
        // The work vectors' fourth words hold C1.
        for (uint32_t at : {80u, 96u, 112u, 128u})
            EXPECT_EQ(image.Read<uint32_t>(kStepEntryR1 - 176 + at + 12),
                      test_support::physics::TitleWordValue(test_support::physics::kOneWord,
                                                            test_support::physics::ConstantSet::kPlausible));
    }
}

// Coincident edge points divide 0 by 0: the f32 division's NaN, no trap.
TEST(SliceFraction, CoincidentEdgesGiveTheDivisionsNaN) {
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kScrambled);
    RouteBuilder route = FractionRoute();
    route.sections[0].edge_b[1] = route.sections[0].edge_a[1];
    test_support::course::LoadRoute(image, route.Build(), test_support::course::Form::kNative);
    WritePosition(image, 0, 1);
    image.Write<float>(kPoint, 1.0f);
    image.Write<float>(kPoint + 4, 0.0f);
    image.Write<float>(kPoint + 8, 12.0f);
    PPCContext ctx = StepCall();
    ctx.r3 = kPosition;
    ctx.r4 = kPoint;
    sub_820F9B48(ctx, image.base());
    EXPECT_TRUE(std::isnan(ctx.f1));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
