// The lanes in both forms on the plausible title words (C1 = 1, C0 = 0,
// CH = 0.5), where a lane point is the centre of its lane and LaneAt inverts
// it: the clamping of the lane, the bounds of LaneAt, a slice without lanes,
// and the round trip over every lane count and lane.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lane_route.h"
#include "support/physics_fixture.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::course::Point3;
using test_support::course::RouteBuilder;
using test_support::physics::ConstantSet;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Section 0 of other slices; the slice under test is slice 2 of section 1,
// whose slices 0 and 1 have other lane counts and places.
RouteBuilder RouteWithSlice(const test_support::course::RouteSlice& slice) {
    RouteBuilder route;
    auto& first = route.Add();
    first.slices = {LaneSlice(5, {-40, 9, -40}), LaneSlice(7, {-30, 9, -30})};
    auto& second = route.Add();
    second.slices = {LaneSlice(9, {50, 3, 50}, 12), LaneSlice(13, {60, 3, 60}, 16), slice};
    return route;
}

struct LanePointCase {
    const char* name;
    uint8_t lanes;
    int32_t lane;
    float x, z;  // on a slice at (10, 2, 20), width 8, side axis (1, 0) or (0, -1)
    bool side_z;
};

constexpr LanePointCase kLanePointCases[] = {
    {"FirstOfFour", 4, 0, 7, 20, false},
    {"LastOfFour", 4, 3, 13, 20, false},
    {"PastTheCountOnTheLast", 4, 7, 13, 20, false},
    {"AtTheCountOnTheLast", 4, 4, 13, 20, false},
    {"NegativeBeyondLaneZero", 4, -1, 5, 20, false},
    {"FarNegativeNotClamped", 4, -5, -3, 20, false},
    {"OneLaneTheCentre", 1, 0, 10, 20, false},
    {"OneLaneLaneTwoTheCentre", 1, 2, 10, 20, false},
    {"LaneCountHighBitsIgnored", 0xF3, 1, 10, 20, false},
    {"AlongTheOtherAxis", 2, 1, 10, 18, true},
};

TEST(RouteLanePoint, PlacesTheCentreOfTheClampedLane) {
    for (const LanePointCase& c : kLanePointCases) {
        SCOPED_TRACE(c.name);
        GuestImage image;
        LoadLaneRoute(image, ConstantSet::kPlausible,
                      RouteWithSlice(LaneSlice(c.lanes, {10, 2, 20}, 8, c.side_z ? 0.0f : 1.0f, c.side_z ? -1.0f : 0.0f)));
        WritePosition(image, 1, 2);
        for (bool native : {false, true}) {
            SCOPED_TRACE(native ? "native" : "translated");
            FillOut(image);
            const PPCContext ctx = Call(kOutAt, kPositionAt, static_cast<uint32_t>(c.lane));
            const PPCContext left = RunForm(image, ctx, kLanePoint, native);
            EXPECT_EQ(image.Read<float>(kOutAt + 0), c.x);
            EXPECT_EQ(image.Read<float>(kOutAt + 4), 2.0f);
            EXPECT_EQ(image.Read<float>(kOutAt + 8), c.z);
            EXPECT_EQ(image.Read<float>(kOutAt + 12), 1.0f);  // C1
            EXPECT_EQ(image.Read<uint32_t>(kOutAt - 4), kOutCanary);
            EXPECT_EQ(image.Read<uint32_t>(kOutAt + 16), kOutCanary);
            EXPECT_EQ(left.r3, ctx.r3);  // no register written
        }
    }
}

// n = 0: l = -1, a = -C1, b = -0.5, t = -0.5 / 0 = -infinity; x = 1 (-inf)
// + 10 and z = 0 (-inf) + 20, the default NaN.
TEST(RouteLanePoint, SliceWithoutLanesDividesByZeroIntoANaNPoint) {
    GuestImage image;
    LoadLaneRoute(image, ConstantSet::kPlausible, RouteWithSlice(LaneSlice(0, {10, 2, 20})));
    WritePosition(image, 1, 2);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        FillOut(image);
        RunForm(image, Call(kOutAt, kPositionAt, 0), kLanePoint, native);
        EXPECT_EQ(image.Read<uint32_t>(kOutAt + 0), 0xFF800000u);
        EXPECT_EQ(image.Read<uint32_t>(kOutAt + 4), Bits(2.0f));
        EXPECT_EQ(image.Read<uint32_t>(kOutAt + 8), 0x7FC00000u);
        EXPECT_EQ(image.Read<uint32_t>(kOutAt + 12), Bits(1.0f));
    }
}

// b = l - a CH is one fused step: with CH = 1/3 rounded to single (11184811
// / 2^25), a = 3 and l = 1 it is -2^-25, where a product rounded first gives
// exactly 0; the point then lies 2^-24 off the centre instead of on it.
TEST(RouteLanePoint, RoundsTheLaneStepOnce) {
    GuestImage image;
    LoadLaneRoute(image, ConstantSet::kPlausible, RouteWithSlice(LaneSlice(4, {0, 2, 20})));
    test_support::physics::WriteK(image, lane_words::kCH, 1.0f / 3.0f);
    WritePosition(image, 1, 2);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        FillOut(image);
        RunForm(image, Call(kOutAt, kPositionAt, 1), kLanePoint, native);
        EXPECT_EQ(image.Read<float>(kOutAt + 0), -std::ldexp(1.0f, -24));
    }
}

struct LaneAtCase {
    const char* name;
    uint8_t lanes;
    uint32_t x;  // the point's x bits; z = 20, the slice's centre at x = 10, width 8
    uint32_t lane;
};

constexpr LaneAtCase kLaneAtCases[] = {
    {"OnTheLowerBound", 4, 0x40C00000u /* 6: u = C0 */, 0},
    {"OnTheUpperBound", 4, 0x41600000u /* 14: u = C1 */, 3},
    {"InsideLaneZero", 4, 0x40E00000u /* 7 */, 0},
    {"InsideLaneOne", 4, 0x41080000u /* 8.5 */, 1},
    {"InsideTheLastLane", 4, 0x4141999Au /* 12.1 */, 3},
    {"FarBeyondThePositiveSide", 4, 0x42C80000u /* 100 */, 3},
    {"FarBeyondTheNegativeSide", 4, 0xC2C80000u /* -100 */, 0},
    {"NaNPoint", 4, 0x7FC00000u, 0},
    {"PositiveInfinity", 4, 0x7F800000u, 3},
    {"OneLane", 1, 0x41600000u, 0},
    {"NoLanes", 0, 0x41600000u, 0},
    {"FifteenLanesTheLast", 15, 0x415FFFFFu /* just below 14 */, 14},
};

TEST(RouteLaneAt, AnswersTheLaneAcrossTheSlice) {
    for (const LaneAtCase& c : kLaneAtCases) {
        SCOPED_TRACE(c.name);
        GuestImage image;
        LoadLaneRoute(image, ConstantSet::kPlausible, RouteWithSlice(LaneSlice(c.lanes, {10, 2, 20})));
        WritePosition(image, 1, 2);
        WritePointBits(image, c.x, Bits(-1000.0f), Bits(20.0f));
        for (bool native : {false, true}) {
            SCOPED_TRACE(native ? "native" : "translated");
            EXPECT_EQ(RunForm(image, Call(kPointAt, kPositionAt), kLaneAt, native).r3, c.lane);
        }
    }
}

// Every lane of every lane count: LaneAt of the lane's point is the lane, on
// a slice turned off the axes whose width is not a power of two.
TEST(RouteLanes, LaneAtInvertsLanePointForEveryLaneCountAndLane) {
    for (uint8_t n = 1; n <= 15; ++n) {
        GuestImage image;
        LoadLaneRoute(image, ConstantSet::kPlausible, RouteWithSlice(LaneSlice(n, {3.5f, 1, -12.25f}, 7.3f, 0.6f, 0.8f)));
        WritePosition(image, 1, 2);
        for (int32_t lane = 0; lane < n; ++lane) {
            for (bool native : {false, true}) {
                SCOPED_TRACE(testing::Message() << n << " lanes, lane " << lane << (native ? " native" : " translated"));
                RunForm(image, Call(kOutAt, kPositionAt, static_cast<uint32_t>(lane)), kLanePoint, native);
                const PPCContext at = RunForm(image, Call(kOutAt, kPositionAt), kLaneAt, native);
                EXPECT_EQ(at.r3, n == 1 ? 0u : static_cast<uint32_t>(lane));
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
