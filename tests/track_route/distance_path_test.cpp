// PathDistance along straight chains whose slice centres lie 2 apart: the
// length is 2 x the slices walked, from the starting total 0 (plausible
// words); the walks that cannot meet their offset end within the bound with
// one line; every case in both forms with the frame words +80 to +191, r3,
// f1 and the flush bits compared. Last, the natives' labels, once.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "distance_forms.h"
#include "qel_pch.h"
#include "support/course_placement.h"
#include "support/once_log_child.h"
#include "support/route_files.h"
#include "support/scoped_switch.h"
#include "track_route/flags.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::physics::ConstantSet;
namespace words = test_support::physics::course_words;

constexpr char kUnmet[] = "TrackRoute::PathDistance: the walk at";

struct Row {
    const char* what;
    std::vector<int16_t> path;
    Position a, b;
    float length;
};

void ExpectRows(const RouteBuilder& route, const std::vector<Row>& rows) {
    GuestImage image;
    LoadDistanceRoute(image, route, ConstantSet::kPlausible);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WritePath(image, row.path);
        const auto outcome =
            PathBothWays(image, PathCall(row.a, row.b, static_cast<int32_t>(row.path.size())));
        EXPECT_EQ(F1(outcome.translated), row.length);
        EXPECT_EQ(outcome.translated.r3, kRouteR3);
        EXPECT_EQ(outcome.translated.fp_control & kFlushBits, 0u);
    }
}

// Sections 0 to 2 of 4 slices in a row.
TEST(PathDistance, WalksAlongThePath) {
    ExpectRows(test_support::course::StraightChain(3, 4),
               {
                   {"no entries: the final walk alone", {}, {0, 1}, {0, 3}, 4},
                   {"one entry: the final walk alone, B lower", {0}, {0, 3}, {0, 1}, 4},
                   {"one entry, A and B on one slice: nothing added", {1}, {1, 2}, {1, 2}, 0},
                   {"two entries: up to the junction, across, on to B", {0, 1}, {0, 1}, {1, 2}, 10},
                   {"several entries", {0, 1, 2}, {0, 1}, {2, 2}, 18},
                   {"B's section first only: the loop runs through every entry", {0, 2, 1}, {0, 1}, {0, 2}, 10},
                   {"next without a link to the current section is skipped whole", {0, 2}, {0, 1}, {0, 3}, 4},
                   {"the final walk compares offsets only", {0}, {0, 2}, {2, 3}, 2},
                   {"a position on section -1 is named by no empty link", {0, 1}, {-1, 3}, {1, 2}, 2},
               });
}

// Section 1 names section 0 (link 3) but section 0 has no link ahead to it:
// the walk reaches the junction slice and does not cross.
TEST(PathDistance, OnlyTheNextSectionsLinkWalksToTheJunctionWithoutCrossing) {
    RouteBuilder route = test_support::course::StraightChain(3, 4);
    route.sections[0].links[0] = {};
    ExpectRows(route, {{"to the junction, then the final walk", {0, 1}, {0, 0}, {1, 3}, 6}});
}

// With the scrambled words (a starting total and a w word no code would
// keep), every row's frame words, r3 and f1 in both forms; on one slice the
// length is the starting total itself.
TEST(PathDistance, ScrambledWordsInBothForms) {
    for (test_support::course::CoursePlacement placement : test_support::course::kBothPlacements) {
        const test_support::course::ScopedCoursePlacement at(placement);
        SCOPED_TRACE(test_support::course::PlacementName(placement));
        GuestImage image;
        LoadDistanceRoute(image, test_support::course::StraightChain(3, 4), ConstantSet::kScrambled);
        WritePath(image, {0, 1, 2});
        PathBothWays(image, PathCall({0, 1}, {2, 2}, 3));
        PathBothWays(image, PathCall({2, 3}, {0, 0}, 3));
        WritePath(image, {1});
        const auto same = PathBothWays(image, PathCall({1, 2}, {1, 2}, 1));
        EXPECT_EQ(F1Word(same.native),
                  test_support::physics::TitleWordValue(test_support::physics::kZeroWord, ConstantSet::kScrambled));
    }
}

// Denormal differences: each step's previous - new is (-2^-130, 0, -1e-20),
// kept unflushed by the scalar subtraction at +96; the vector unit's square
// flushes the denormal z^2 (1e-40) and x^2, so the last square at +176 to
// +188 is 0 and so is every length: from the plausible starting total 0 the
// length is 0, where unflushed squares would give about 3e-20. The same
// whether the flush bits are set on entry or not.
TEST(PathDistance, DenormalStepsAreFlushedOnlyInTheDot) {
    RouteBuilder route = test_support::course::StraightChain(1, 4);
    for (int k = 0; k < 4; ++k) route.sections[0].slices[static_cast<size_t>(k)].centre = {0x1p-130f * k, 0, 1e-20f * k};
    for (ConstantSet set : {ConstantSet::kScrambled, ConstantSet::kPlausible}) {
        GuestImage image;
        LoadDistanceRoute(image, route, set);
        for (uint32_t fp_control : {test_support::kDefaultFpControl | kFlushBits, test_support::kDefaultFpControl}) {
            const PPCContext ctx = PathCall({0, 0}, {0, 3}, 0, fp_control);
            const auto outcome = PathBothWays(image, ctx);
            if (set == ConstantSet::kPlausible) {
                EXPECT_EQ(F1Word(outcome.native), 0u);
            }
            for (bool native : {false, true}) {
                SCOPED_TRACE(native ? "native" : "translated");
                for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(kPathScratch + 176 + 4 * k, kPlaceCanary);
                test_support::ScopedSwitch on(FLAGS_native_track_route_storage_(), native);
                PPCContext run = ctx;
                sub_820FA9D0(run, image.base());
                EXPECT_EQ(image.Read<uint32_t>(kPathScratch + 96), std::bit_cast<uint32_t>(-0x1p-130f));
                EXPECT_EQ(image.Read<uint32_t>(kPathScratch + 100), 0u);
                EXPECT_EQ(image.Read<uint32_t>(kPathScratch + 104), std::bit_cast<uint32_t>(-1e-20f));
                for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(image.Read<uint32_t>(kPathScratch + 176 + 4 * k), 0u) << k;
            }
        }
    }
}

// Five section records of which the header counts 0 to 4 or only 0 to 2:
// from (2, 1) along {2, 3} to (3, 3). Section 3 joins section 2 at slice 3
// (its link 3); section 2's link 0 into section 3 crosses only while
// section 3 lies in the route; outside it the walk stops at the junction.
TEST(PathDistance, ALinkOutsideTheRouteIsNoLink) {
    RouteBuilder route = test_support::course::StraightChain(5, 4);
    ExpectRows(route, {{"section 3 in the route: to the junction, across, on to B", {2, 3}, {2, 1}, {3, 3}, 12}});
    route.section_count = 3;
    ExpectRows(route, {{"section 3 outside: to the junction, no crossing", {2, 3}, {2, 1}, {3, 3}, 4}});
}

struct UnmetRow {
    const char* what;
    RouteBuilder route;
    std::vector<int16_t> path;
    Position a, b;
};

// Walks whose offsets cannot meet end within the bound, each with one line.
TEST(PathDistance, UnmetWalksEndWithOneLine) {
    RouteBuilder far_junction = test_support::course::StraightChain(2, 4);
    far_junction.sections[1].links[3].slice = 9;  // section 1 names slice 9 of section 0's 4
    const UnmetRow rows[] = {
        {"the final walk runs off the route's end", test_support::course::StraightChain(2, 4), {}, {1, 0}, {0, 10}},
        {"the stepping loop runs off the route's end", far_junction, {0, 1}, {0, 1}, {1, 2}},
        {"the final walk circles a ring", test_support::course::Ring(3, 4), {}, {0, 0}, {0, 9}},
        {"through empty sections to the end", test_support::course::EmptySections(), {}, {0, 0}, {2, 40}},
    };
    for (const UnmetRow& row : rows) {
        SCOPED_TRACE(row.what);
        GuestImage image;
        LoadDistanceRoute(image, row.route, ConstantSet::kPlausible);
        WritePath(image, row.path);
        const PPCContext ctx = PathCall(row.a, row.b, static_cast<int32_t>(row.path.size()));
        PathBothWays(image, ctx);
        const LineCounts lines = CountLines(image, ctx, sub_820FA9D0, kUnmet);
        EXPECT_EQ(lines.translated, 1u);
        EXPECT_EQ(lines.native, 1u);
    }
}

// A count past the top of guest memory reads the entries below it, with one
// line.
TEST(PathDistance, PathIsReadWithinTheListBound) {
    GuestImage image;
    LoadDistanceRoute(image, test_support::course::StraightChain(2, 4), ConstantSet::kPlausible);
    for (uint32_t at = 0xFFFFFFF0u; at != 0; at += 2) image.Write<int16_t>(at, 0);
    PPCContext ctx = PathCall({0, 1}, {0, 3}, 0x7FFFFFFF);
    ctx.r6 = 0xFFFFFFF0u;
    const auto outcome = PathBothWays(image, ctx);
    EXPECT_EQ(F1(outcome.native), 4.0f);
    const LineCounts lines =
        CountLines(image, ctx, sub_820FA9D0, "the path at 0xFFFFFFF0 of 2147483647 entries is read as its first 8");
    EXPECT_EQ(lines.translated, 1u);
    EXPECT_EQ(lines.native, 1u);
}

// Each native's label, once however often it runs.
TEST(DistanceNatives, LogTheirLabelsOnce) {
    const std::string text = test_support::LogOfAChild("QEL_DISTANCE_ONCE_LOG", "distance-once", [] {
        GuestImage image;
        LoadDistanceRoute(image, test_support::course::StraightChain(3, 4), ConstantSet::kPlausible);
        WritePath(image, {0, 1, 2});
        WritePosition(image, 0, 1, kPositionA);
        WritePosition(image, 2, 1, kPositionB);
        test_support::ScopedSwitch on(FLAGS_native_track_route_storage_(), true);
        for (int pass = 0; pass < 3; ++pass) {
            PPCContext distance = DistanceCall();
            sub_820F9278(distance, image.base());
            PPCContext path = PathCall({0, 1}, {2, 2}, 3);
            sub_820FA9D0(path, image.base());
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820F9278 TrackRoute::Distance", "sub_820F8720 TrackRoute::LinkDistance",
                              "sub_820FA9D0 TrackRoute::PathDistance"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
