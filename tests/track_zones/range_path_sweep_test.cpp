// The range walk's two forms over every section of two routes and ranges of
// every shape on them (forks with and without listed branches, excluded
// sections, one-section ranges, neighbours on and off, the range off), with
// the switch flipped between the ticks of a car driving through three ranges,
// and the native functions' once-lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "range_ends_route.h"
#include "range_path_route.h"
#include "support/course_placement.h"
#include "support/once_log_child.h"
#include "track_zones/route_ranges.h"

namespace track_zones_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::course::CoursePlacement;
namespace rr = track_zones::route_range;

constexpr int16_t kSweepOffsets[] = {-1, 0, 3, 9};

// Every section of the route (and -1, which OnPath matches against the
// unused links) at a few offsets, each call in both forms.
void SweepBothForms(const GuestImage& image, int sections) {
    for (int16_t section = -1; section < sections; ++section) {
        for (int16_t offset : kSweepOffsets) {
            WritePosition(image, kPositionAt, section, offset);
            const PPCContext ctx = RangeContext(kRangeAt, kPositionAt);
            for (PathCall call : {PathCall::kOnPath, PathCall::kTest, PathCall::kUpdate}) {
                SCOPED_TRACE(testing::Message()
                             << "section " << section << " offset " << offset << " call " << static_cast<int>(call));
                ExpectSamePathForms(image, ctx, call);
            }
        }
    }
}

// Each range over the route `load` lays out, with the course files low and at
// the top of the window.
template <size_t N, class Load>
void SweepEveryRange(const RangePlan (&ranges)[N], Load load, int sections) {
    for (CoursePlacement placement : test_support::course::kBothPlacements) {
        const test_support::course::ScopedCoursePlacement at(placement);
        SCOPED_TRACE(test_support::course::PlacementName(placement));
        for (const RangePlan& range : ranges) {
            SCOPED_TRACE(testing::Message() << "range " << range.s0 << ":" << range.o0 << " to " << range.s1 << ":"
                                            << range.o1 << " neighbours " << range.neighbours);
            GuestImage image;
            load(image);
            SetUpRange(image, range);
            SweepBothForms(image, sections);
        }
    }
}

TEST(RangePathSweep, BothFormsAgreeEverywhereOnTheForkedRoute) {
    const RangePlan ranges[] = {
        {0, 2, 6, 3, {3}},
        {0, 2, 6, 3, {3}, {}, 2, 1},
        {0, 0, 6, 9},
        {0, 0, 6, 9, {4}, {}, 1, 1},
        {0, 0, 4, 2},
        {1, 1, 1, 5, {}, {}, 1, 1},
        {0, 0, 6, 9, {3}, {5, 1}, 2},
        {15, 0, 5, 3},
        {8, 0, 6, 0, {9}},
        {16, 0, 19, 2, {17}, {}, 1, 1},
        {20, 0, 19, 2, {17}},
        {0, 0, 3, 3, {}, {}, 1, 1},
        {6, 4, 0, 3},  // an end section before the start: passed on as given
        {0, 2, 6, 3, {3}, {}, 0, 1},
    };
    SweepEveryRange(ranges, [](const GuestImage& image) { LoadPathRoute(image); }, kPathSections);
}

// The side route's sections beside each other with equal and unequal
// counts, sharing an ahead link or not: the ends and the position carried
// across, shifted or not.
TEST(RangePathSweep, BothFormsAgreeEverywhereOnTheSideRoute) {
    const RangePlan ranges[] = {
        {0, 3, 2, 5, {}, {}, 1, 1},  {0, 0, 1, 9, {}, {}, 1, 1},     {1, 2, 1, 8, {}, {}, 2, 1},
        {6, 1, 8, 2, {8}, {}, 1, 1}, {12, 0, 2, 4, {2}, {13}, 1, 1}, {0, 3, 2, 5, {}, {}, 1, 0},
    };
    SweepEveryRange(ranges, LoadSideRoute, 14);
}

// Three ranges, each in its own 1,064 bytes, updated once a tick as a car
// drives along 0, 1, 2, 3, 5, 6 (and once off the route). One image runs
// every call translated, the other flips the switch from call to call; the
// ranges, RangeDistance and every answer stay the same.
TEST(RangePathSweep, TheSwitchMayFlipBetweenAnyTwoUpdates) {
    constexpr uint32_t kStride = 0x800;
    const RangePlan ranges[] = {
        {0, 2, 6, 3, {3}},
        {1, 1, 1, 5, {}, {}, 1, 1},
        {0, 0, 6, 9, {3}, {5}, 1, 1},
    };
    GuestImage translated, flipped;
    for (const GuestImage* image : {&translated, &flipped}) {
        LoadPathRoute(*image);
        for (uint32_t k = 0; k < 3; ++k) {
            SetUpRange(*image, ranges[k]);
            for (uint32_t at = 0; at < kRangeBytes; at += 4)
                image->Write<uint32_t>(kRangeAt + kStride * (k + 1) + at, image->Read<uint32_t>(kRangeAt + at));
        }
    }
    struct Drive {
        int16_t section, count;
    };
    const Drive drive[] = {{0, 5}, {1, 7}, {2, 6}, {3, 8}, {5, 4}, {6, 10}, {7, 7}};
    uint32_t seed = 0x2545F491u;
    int tick = 0;
    for (const Drive& leg : drive) {
        for (int16_t offset = -1; offset <= leg.count; ++offset, ++tick) {
            const int16_t section = tick == 17 ? int16_t{-1} : leg.section;
            for (uint32_t k = 0; k < 3; ++k) {
                seed = seed * 1664525u + 1013904223u;
                const uint32_t range = kRangeAt + kStride * (k + 1);
                SCOPED_TRACE(testing::Message() << "tick " << tick << " range " << k);
                WritePosition(translated, kPositionAt, section, offset);
                WritePosition(flipped, kPositionAt, section, offset);
                const PPCContext ctx = RangeContext(range, kPositionAt);
                const PPCContext a = RunPath(translated, ctx, PathCall::kUpdate, false);
                const PPCContext b = RunPath(flipped, ctx, PathCall::kUpdate, (seed >> 16) & 1);
                EXPECT_EQ(a.r3, b.r3);
                ASSERT_EQ(translated.Read<uint32_t>(kRangeDistanceAt), flipped.Read<uint32_t>(kRangeDistanceAt));
                for (uint32_t at = 0; at < kRangeBytes; at += 4)
                    ASSERT_EQ(translated.Read<uint32_t>(range + at), flipped.Read<uint32_t>(range + at)) << "+" << at;
            }
        }
    }
    // The first range held the car from (0, 2) to (6, 3).
    EXPECT_EQ(translated.Read<uint32_t>(kRangeAt + kStride + rr::kState), 1u) << "the car left it on section 7";
}

TEST(RangePathOnceLines, EachNativeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_RANGE_PATH_ONCE_LOG", "range-path-once", [] {
        GuestImage image;
        LoadPathRoute(image);
        SetUpRange(image, {0, 2, 6, 3, {3}});
        WritePosition(image, kPositionAt, 5, 1);
        for (int k = 0; k < 2; ++k) {
            for (PathCall call : {PathCall::kUpdate, PathCall::kTest, PathCall::kOnPath})
                RunPath(image, RangeContext(kRangeAt, kPositionAt), call, true);
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label :
         {"sub_820FE878 RouteRange::Update", "sub_820FE6F8 RouteRange::Test", "sub_820FE398 RouteRange::OnPath"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
    EXPECT_EQ(labels.count("sub_820FE830 RouteRange::DistanceOf"), 0u) << "DistanceOf has no native form";
    EXPECT_EQ(labels.count("sub_820FE598 RouteRange::PositionOf"), 0u) << "PositionOf has no native form";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_zones_test
