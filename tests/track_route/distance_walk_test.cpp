// WalkDistance (translated only) on a straight chain whose slice centres lie
// 2 apart along +z (index i at z = 2 i) with the plausible index step 2: the
// point D back from the last index; the walks that cannot end stop with one
// line. Each case runs with the route's natives off and on, every word
// written compared.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "distance_forms.h"
#include "qel_pch.h"
#include "support/course_placement.h"
#include "support/physics_fixture.h"
#include "support/route_files.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::physics::ConstantSet;
namespace words = test_support::physics::course_words;

constexpr uint32_t kCentreKind = 3;
constexpr uint32_t kEdgeAKind = 1;

struct Point {
    float x, y, z;
};

Point Walk(const GuestImage& image, uint32_t kind, float distance) {
    for (uint32_t at = kWalkOut - 4; at < kWalkOut + 16; at += 4) image.Write<uint32_t>(at, kPlaceCanary);
    const PPCContext ctx = WalkCall(kind, distance);
    WalkBothWays(image, ctx);
    PPCContext run = ctx;
    sub_820FA8F8(run, image.base());
    EXPECT_EQ(image.Read<uint32_t>(kWalkOut - 4), kPlaceCanary);
    EXPECT_EQ(image.Read<uint32_t>(kWalkOut + 12), kPlaceCanary);  // out's fourth word
    return {image.Read<float>(kWalkOut), image.Read<float>(kWalkOut + 4), image.Read<float>(kWalkOut + 8)};
}

// Three sections of 4: slice_total 12, the last index 11 at z = 22.
void LoadChain(const GuestImage& image) {
    LoadDistanceRoute(image, test_support::course::StraightChain(3, 4), ConstantSet::kPlausible);
}

TEST(WalkDistance, PointsBackFromTheLastIndex) {
    GuestImage image;
    LoadChain(image);
    struct Row {
        const char* what;
        uint32_t kind;
        float distance;
        Point at;
    } const rows[] = {
        {"D equal to the step: no step, D towards the index before", kCentreKind, 2.0f, {0, 0, 20}},
        {"D below the step", kCentreKind, 0.5f, {0, 0, 21.5f}},
        {"two steps, then the rest", kCentreKind, 5.0f, {0, 0, 17}},
        {"zero", kCentreKind, 0.0f, {0, 0, 22}},
        {"the edge points", kEdgeAKind, 3.0f, {-4, 0, 19}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Point got = Walk(image, row.kind, row.distance);
        EXPECT_EQ(got.x, row.at.x);
        EXPECT_EQ(got.y, row.at.y);
        EXPECT_EQ(got.z, row.at.z);
    }
}

// A NaN distance takes no step: P0 at frame +80 and P1 at +112 are the
// points of the last two indices (11 at z = 22, 10 at z = 20, w the C1
// word); the point's coordinates along the direction are NaN.
TEST(WalkDistance, NanDistanceTakesNoStep) {
    GuestImage image;
    LoadChain(image);
    const PPCContext ctx = WalkCall(kCentreKind, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(CountLines(image, ctx, sub_820FA8F8, "TrackRoute::WalkDistance").translated, 0u);
    const uint32_t frame = kStepEntryR1 - 176;
    for (uint32_t at = frame + 80; at < frame + 128; at += 4) image.Write<uint32_t>(at, kPlaceCanary);
    EXPECT_TRUE(std::isnan(Walk(image, kCentreKind, std::numeric_limits<float>::quiet_NaN()).z));
    const uint32_t w = test_support::physics::TitleWordValue(test_support::physics::kOneWord, ConstantSet::kPlausible);
    struct Expected {
        uint32_t at;
        float z;
    } const points[] = {{frame + 80, 22.0f}, {frame + 112, 20.0f}};
    for (const Expected& point : points) {
        SCOPED_TRACE(point.at - frame);
        EXPECT_EQ(image.Read<float>(point.at), 0.0f);
        EXPECT_EQ(image.Read<float>(point.at + 4), 0.0f);
        EXPECT_EQ(image.Read<float>(point.at + 8), point.z);
        EXPECT_EQ(image.Read<uint32_t>(point.at + 12), w);
    }
}

// The walks the title would not end: each stops with one line.
TEST(WalkDistance, UnendingWalksStopWithOneLine) {
    struct Row {
        const char* what;
        float step, distance;
        const char* line;
    } const rows[] = {
        {"+inf", 2.0f, std::numeric_limits<float>::infinity(),
         "taking 2 off the distance inf does not lower it; the walk stops at index 11"},
        {"a tiny step and a huge D", 1e-30f, 1e30f,
         "taking 1e-30 off the distance 1e+30 does not lower it; the walk stops at index 11"},
        {"a negative step", -1.0f, 3.0f, "taking -1 off the distance 3 does not lower it"},
        {"past the route's start: slice_total + 1 steps", 2.0f, 1000.0f,
         "the distance 974 is still above 2 after 13 steps; the walk stops at index -2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GuestImage image;
        LoadChain(image);
        test_support::physics::WriteK(image, words::kIndexStep, row.step);
        const PPCContext ctx = WalkCall(kCentreKind, row.distance);
        WalkBothWays(image, ctx);
        const LineCounts lines = CountLines(image, ctx, sub_820FA8F8, row.line);
        EXPECT_EQ(lines.translated, 1u);
        EXPECT_EQ(lines.native, 1u);
        EXPECT_EQ(CountLines(image, ctx, sub_820FA8F8, "TrackRoute::WalkDistance").translated, 1u);
    }
}

// A route record whose slice_total reads -3 (no indices): the step bound
// slice_total + 1 is below zero, so the walk stops before its first step
// with the one line, where D = 7 would otherwise take three steps.
TEST(WalkDistance, NegativeSliceTotalStopsBeforeAnyStep) {
    GuestImage image;
    LoadChain(image);
    image.Write<int32_t>(kRoute + 4, -3);
    const PPCContext ctx = WalkCall(kCentreKind, 7.0f);
    WalkBothWays(image, ctx);
    const LineCounts lines = CountLines(
        image, ctx, sub_820FA8F8, "the distance 7 is still above 2 after 0 steps; the walk stops at index -4");
    EXPECT_EQ(lines.translated, 1u);
    EXPECT_EQ(lines.native, 1u);
    EXPECT_EQ(CountLines(image, ctx, sub_820FA8F8, "TrackRoute::WalkDistance").translated, 1u);
}

// A distance longer than the route: FromIndex gives the first slice for both
// indices below 0, so the point is that slice's centre.
TEST(WalkDistance, PastTheRoutesStartLandsOnTheFirstSlice) {
    GuestImage image;
    LoadChain(image);
    const Point got = Walk(image, kCentreKind, 1000.0f);
    EXPECT_EQ(got.z, 0.0f);
    EXPECT_EQ(got.x, 0.0f);
}

// The scrambled words, all written compared in both forms of the callees.
TEST(WalkDistance, ScrambledWordsInBothForms) {
    for (test_support::course::CoursePlacement placement : test_support::course::kBothPlacements) {
        const test_support::course::ScopedCoursePlacement at(placement);
        SCOPED_TRACE(test_support::course::PlacementName(placement));
        GuestImage image;
        LoadDistanceRoute(image, test_support::course::StraightChain(3, 4), ConstantSet::kScrambled);
        for (float distance : {0.0f, 3.0f, 7.5f, -2.0f}) {
            SCOPED_TRACE(distance);
            for (uint32_t kind : {1u, 2u, 3u, 4u, 7u}) WalkBothWays(image, WalkCall(kind, distance));
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
