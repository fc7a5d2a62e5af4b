// NormalizeLane and NormalizeLaneMasked on small forks: each row a lane and
// a fork's shape, where the position and the lane end and the answer, in
// both forms through the override; the mended cases (a section outside the
// route, a link outside it, a ring of empty sections) ending with one line.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "lane_step_route.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "track_route/flags.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

constexpr Position kPastTrunk{0, 5};  // one slice past the trunk's 4

struct Row {
    const char* what;
    std::array<Branch, 3> branches;
    Position from;
    int16_t lane;
    LaneOutcome expected;
};

void ExpectRows(PPCFunc* function, const std::vector<Row>& rows, const std::vector<uint32_t>& masks = {}) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GuestImage image;
        LoadStepRoute(image, LaneFork(row.branches));
        WriteMasks(image, masks);
        EXPECT_EQ(LaneBothWays(image, function, row.from, row.lane, masks.empty() ? 0 : kMasks), row.expected);
    }
}

const Branch kUnlinked{.linked = false};

TEST(NormalizeLane, SharesOfASplitInBothForms) {
    // Link 0 with 2 lanes, link 1 with 3 whose map gives lane 1: e0 = 2, e1 = 5.
    const std::array<Branch, 3> split{Branch{.lanes = 2}, Branch{.lanes = 3, .map = 1}, kUnlinked};
    // Link 0 of kind 3 (never entered, its 2 lanes still counted), link 1 of
    // 2 lanes whose map gives lane 0: e1 = 4.
    const std::array<Branch, 3> closed{Branch{.kind = 3, .lanes = 2}, Branch{.lanes = 2, .map = 0}, kUnlinked};
    ExpectRows(sub_820FA210,
               {
                   {"lane 0 follows link 0", split, kPastTrunk, 0, {1, {1, 1}, 0}},
                   {"lane 1 follows link 0", split, kPastTrunk, 1, {1, {1, 1}, 1}},
                   {"lane 2 follows link 1 by its map", split, kPastTrunk, 2, {1, {2, 1}, 1}},
                   {"lane 4 follows link 1 by its map", split, kPastTrunk, 4, {1, {2, 1}, 1}},
                   {"lane 5 falls back to link 1's last lane", split, kPastTrunk, 5, {1, {2, 1}, 2}},
                   {"lane 9 falls back as well", split, kPastTrunk, 9, {1, {2, 1}, 2}},
                   {"a closed link 0's lanes count: lane 0 takes link 1", closed, kPastTrunk, 0, {1, {2, 1}, 0}},
                   {"lane 3 is still within e1", closed, kPastTrunk, 3, {1, {2, 1}, 0}},
                   {"lane 4 falls back to link 1's last lane", closed, kPastTrunk, 4, {1, {2, 1}, 1}},
                   {"two sections on, into the merge without a link 0: its last lane", split, {0, 9}, 0, {1, {4, 1}, 1}},
               });
}

TEST(NormalizeLane, LaneCarriedByTheEnteredSectionsMap) {
    const Branch closed_two{.kind = 3, .lanes = 2};
    ExpectRows(sub_820FA210,
               {
                   {"no link 0 of its own after a link-0 step: the last lane",
                    {Branch{.lanes = 3, .own_links = false}, kUnlinked, kUnlinked}, kPastTrunk, 1, {1, {1, 1}, 2}},
                   {"no link 1 of its own after a link-1 step: lane 0",
                    {closed_two, Branch{.lanes = 3, .own_links = false}, kUnlinked}, kPastTrunk, 1, {1, {2, 1}, 0}},
                   {"a map byte of 0xFF across link 0: the last lane",
                    {Branch{.lanes = 3, .map = -1}, kUnlinked, kUnlinked}, kPastTrunk, 1, {1, {1, 1}, 2}},
                   {"a map lane at the count: the last lane",
                    {Branch{.lanes = 3, .map = 3}, kUnlinked, kUnlinked}, kPastTrunk, 0, {1, {1, 1}, 2}},
                   {"a map lane above the count: the last lane",
                    {Branch{.lanes = 3, .map = 7}, kUnlinked, kUnlinked}, kPastTrunk, 0, {1, {1, 1}, 2}},
                   {"a map lane below the count is taken",
                    {Branch{.lanes = 3, .map = 1}, kUnlinked, kUnlinked}, kPastTrunk, 0, {1, {1, 1}, 1}},
               });
}

// Pinned: where the rule says "the last lane" of a section without lanes a
// lane-directed step writes -1 (0xFFFF); a negative map answer across links
// 1 and 2 and the fallback write 0.
TEST(NormalizeLane, SectionWithoutLanes) {
    const Branch closed_two{.kind = 3, .lanes = 2};
    ExpectRows(sub_820FA210,
               {
                   {"a lane-directed step writes 0xFFFF", {closed_two, Branch{.lanes = 0}, kUnlinked}, kPastTrunk, 1,
                    {1, {2, 1}, -1}},
                   {"a negative map answer across link 1 writes 0",
                    {closed_two, Branch{.lanes = 0, .map = -1}, kUnlinked}, kPastTrunk, 1, {1, {2, 1}, 0}},
                   {"across link 2 the same",
                    {closed_two, Branch{.kind = 4, .lanes = 0}, Branch{.lanes = 0}}, kPastTrunk, 1, {1, {3, 1}, -1}},
                   {"a negative map answer across link 2 writes 0",
                    {closed_two, Branch{.kind = 4, .lanes = 0}, Branch{.lanes = 0, .map = -1}}, kPastTrunk, 1,
                    {1, {3, 1}, 0}},
                   {"a fallback step writes 0", {closed_two, Branch{.lanes = 0}, kUnlinked}, kPastTrunk, 2,
                    {1, {2, 1}, 0}},
               });
}

TEST(NormalizeLane, WithoutAUsableLinkNormalizeDecides) {
    ExpectRows(sub_820FA210,
               {
                   {"kinds 1, 3, 4: Normalize takes link 1 of kind 3",
                    {Branch{.kind = 0x31}, Branch{.kind = 3}, Branch{.kind = 4}}, kPastTrunk, 1, {1, {2, 1}, 1}},
                   {"no link ahead: the trunk's last slice", {kUnlinked, kUnlinked, kUnlinked}, kPastTrunk, 1,
                    {0, {0, 3}, 1}},
               });
}

TEST(NormalizeLane, PositionsThatNeedNoStepAhead) {
    const std::array<Branch, 3> fork{Branch{}, Branch{}, Branch{}};
    ExpectRows(sub_820FA210,
               {
                   {"a normal position keeps lane 9", fork, {0, 2}, 9, {1, {0, 2}, 9}},
                   {"-1 enters the trunk's last slice, the lane kept", fork, {1, -1}, 7, {1, {0, 3}, 7}},
                   {"-1 without a predecessor clamps to 0", fork, {0, -1}, 7, {0, {0, 0}, 7}},
                   // Mended: the title would index the section table with these.
                   {"a negative section resets", fork, {-1, 5}, 1, {0, {0, 0}, 1}},
                   {"the section past the route resets", fork, {5, 0}, 1, {0, {0, 0}, 1}},
                   {"the section past the route with a negative offset resets", fork, {5, -3}, 1, {0, {0, 0}, 1}},
               });
}

// Mended: a link whose section lies outside the route is no link: its lanes
// count for nothing and it is never taken.
TEST(NormalizeLane, LinkOutsideTheRouteIsNoLink) {
    RouteBuilder route = LaneFork({Branch{}, Branch{.lanes = 2, .map = 1}, kUnlinked});
    route.sections[0].links[0] = {7, 0};
    route.sections[0].links[2] = {-5, 0};
    for (PPCFunc* function : {sub_820FA210, sub_820FA350}) {
        GuestImage image;
        LoadStepRoute(image, route);
        WriteMasks(image, {0xFFFFFFFFu, 0});
        const uint32_t masks = function == sub_820FA350 ? kMasks : 0;
        EXPECT_EQ(LaneBothWays(image, function, kPastTrunk, 0, masks), (LaneOutcome{1, {2, 1}, 1}));
        EXPECT_EQ(LaneBothWays(image, function, kPastTrunk, 3, masks), (LaneOutcome{1, {2, 1}, 1}));
    }
}

constexpr uint32_t Group(int g) { return 1u << g; }

TEST(NormalizeLaneMasked, MasksPickTheLinkFirst) {
    // Groups 1, 2, 3 behind links 0, 1, 2; lanes 1, 2, 2: e0 = 1, e1 = 3.
    const std::array<Branch, 3> fork{Branch{.lanes = 1, .group = 1}, Branch{.lanes = 2, .group = 2, .map = 0},
                                     Branch{.lanes = 2, .group = 3}};
    const std::array<Branch, 3> into_kind_1{Branch{.kind = 1, .lanes = 1, .group = 1}, Branch{.lanes = 2, .group = 2},
                                            Branch{.lanes = 2, .group = 3}};
    const std::vector<uint32_t> links_1_2_then_0{Group(2) | Group(3), Group(1), 0};
    ExpectRows(sub_820FA350,
               {
                   {"lane 4 outside e1: the first mask is passed over", fork, kPastTrunk, 4, {1, {1, 1}, 0}},
                   {"lane 2 within e1: the first mask takes link 1", fork, kPastTrunk, 2, {1, {2, 1}, 0}},
               },
               links_1_2_then_0);
    ExpectRows(sub_820FA350,
               {
                   {"one listed link is taken whatever the lane", fork, kPastTrunk, 4, {1, {1, 1}, 0}},
                   {"a mask may enter a section of kind 1", into_kind_1, kPastTrunk, 5, {1, {1, 1}, 0}},
               },
               {Group(1), 0});
    ExpectRows(sub_820FA350,
               {
                   // The first mask lists links 1 and 2 and lane 4 is not below e1: passed
                   // over; group 9 lists none. The lane takes link 2 (4 < e2 = 5), whose
                   // map keeps 4, past its 2 lanes: lane 1.
                   {"no mask takes a link: the lane decides", fork, kPastTrunk, 4, {1, {3, 1}, 1}},
                   {"and falls back past the shares", fork, kPastTrunk, 5, {1, {3, 1}, 1}},
               },
               {Group(2) | Group(3), Group(9), 0});
    ExpectRows(sub_820FA350, {{"the zero word alone: the lane decides", fork, kPastTrunk, 0, {1, {1, 1}, 0}}}, {0});
    ExpectRows(sub_820FA350,
               {
                   {"a normal position keeps lane 9", fork, {0, 2}, 9, {1, {0, 2}, 9}},
                   {"{-1, 0} resets", fork, {-1, 0}, 3, {0, {0, 0}, 3}},
                   {"the section past the route resets", fork, {5, 1}, 3, {0, {0, 0}, 3}},
                   {"-1 enters the trunk's last slice", fork, {1, -1}, 3, {1, {0, 3}, 3}},
                   {"-1 behind a branch whose back link the trunk refuses", fork, {2, -1}, 3, {0, {2, 0}, 3}},
               },
               {Group(3), 0});
}

// A mask list with no zero word before the top of guest memory: the scan
// stops there with one line, and the lane decides.
TEST(NormalizeLaneMasked, MaskListAtTheTopEndsThere) {
    GuestImage image;
    LoadStepRoute(image, LaneFork({Branch{.group = 1}, Branch{.group = 2}, Branch{.group = 3}}));
    for (uint32_t at = 0xFFFFFFF0u; at != 0; at += 4) image.Write<uint32_t>(at, Group(30));
    EXPECT_EQ(LaneBothWays(image, sub_820FA350, kPastTrunk, 1, 0xFFFFFFF0u), (LaneOutcome{1, {1, 1}, 1}));
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        WritePosition(image, kPastTrunk.section, kPastTrunk.offset);
        test_support::LogFileCapture log;
        test_support::ScopedSwitch on(FLAGS_native_track_route_storage_(), native);
        PPCContext ctx = LaneCall(0xFFFFFFF0u);
        sub_820FA350(ctx, image.base());
        EXPECT_EQ(test_support::Occurrences(log.Text(), "a branch mask list at 0xFFFFFFF0 has no end within 4 entries"),
                  1u);
    }
}

// Three sections of 0 slices linked ahead in a ring.
RouteBuilder EmptyRing() {
    RouteBuilder route;
    for (int s = 0; s < 3; ++s) route.Add().slice_count = 0;
    test_support::course::LinkAhead(route, 0, 1);
    test_support::course::LinkAhead(route, 1, 2);
    test_support::course::LinkAhead(route, 2, 0);
    return route;
}

TEST(NormalizeLane, RingOfEmptySectionsEndsWithOneLine) {
    GuestImage image;
    LoadStepRoute(image, EmptyRing());
    WriteMasks(image, {0xFFFFFFFFu, 0});
    for (PPCFunc* function : {sub_820FA210, sub_820FA350}) {
        for (int16_t lane : {0, 1, 6}) {
            SCOPED_TRACE(testing::Message() << (function == sub_820FA210 ? "NormalizeLane" : "masked") << " lane "
                                            << lane);
            for (bool native : {false, true}) {
                WritePosition(image, 1, 0);
                WriteLane(image, lane);
                test_support::LogFileCapture log;
                test_support::ScopedSwitch on(FLAGS_native_track_route_storage_(), native);
                PPCContext ctx = LaneCall(kMasks);
                function(ctx, image.base());
                EXPECT_EQ(ctx.r3, 0u);
                EXPECT_EQ(ReadPosition(image), (Position{0, 0}));
                EXPECT_EQ(
                    test_support::Occurrences(log.Text(), "without reaching a slice; taken as having no next section"),
                    1u);
            }
            LaneBothWays(image, function, {1, 0}, lane, kMasks);
        }
    }
}

// Two sections of 0 slices, A (0) and B (1), and C (2) of 4 slices: A links
// to B, B to A (link 0) and to C (link 1). Their lane counts are read from
// slice 0, which for A and B lies in the next header (link 7's high byte):
// A 2 lanes, B 4. From A with lane 0 the loop passes (B, lane 1), (A, lane
// 1), (B, lane 3) and leaves to C: B's position comes back with another lane,
// so a test of the position alone would end the loop there.
TEST(NormalizeLane, RingTestWeighsTheLane) {
    RouteBuilder route;
    for (int s = 0; s < 2; ++s) route.Add().slice_count = 0;
    auto& c = route.Add();
    c.slices.resize(4);
    for (auto& slice : c.slices) slice.lanes = 4;
    route.sections[0].links[0] = {1, 0};
    route.sections[1].links[0] = {0, 0};
    route.sections[1].links[1] = {2, 0};
    route.sections[1].links[7] = {0x0200, 0};  // A's lanes
    route.sections[2].links[7] = {0x0400, 0};  // B's lanes
    route.sections[0].lane_maps[0][1] = 1;
    route.sections[1].lane_maps[0][0] = 1;
    route.sections[1].lane_maps[0][1] = 3;
    GuestImage image;
    LoadStepRoute(image, route);
    test_support::LogFileCapture log;
    EXPECT_EQ(LaneBothWays(image, sub_820FA210, {0, 0}, 0), (LaneOutcome{1, {2, 0}, 0}));
    EXPECT_EQ(test_support::Occurrences(log.Text(), "taken as having no next section"), 0u);
}

// A ring of two sections of 0 slices, A (0) and B (1), that the lanes keep
// to (link 0 each way; their lane counts, read from slice 0, lie in the next
// header's link 7: 2 lanes each), while A's link 2 leads on to D (3, 4
// slices); C (2) only holds B's lane count. The lane loop comes back to (B,
// 0, lane 0) and takes that as no next section: Normalize then prefers A's
// link 2 and reaches (3, 0), a normal position, without an error line.
TEST(NormalizeLane, ARingTheLanesKeepToIsHandedToNormalize) {
    RouteBuilder route;
    for (int s = 0; s < 2; ++s) route.Add().slice_count = 0;
    route.Add().slices.resize(1);
    route.Add().slices.resize(4);
    route.sections[0].links[0] = {1, 0};
    route.sections[0].links[2] = {3, 0};
    route.sections[1].links[0] = {0, 0};
    route.sections[1].links[7] = {0x0200, 0};  // A's lanes
    route.sections[2].links[7] = {0x0200, 0};  // B's lanes
    GuestImage image;
    LoadStepRoute(image, route);
    WriteMasks(image, {0xFFFFFFFFu, 0});
    for (PPCFunc* function : {sub_820FA210, sub_820FA350}) {
        SCOPED_TRACE(function == sub_820FA210 ? "NormalizeLane" : "masked");
        test_support::LogFileCapture log;
        EXPECT_EQ(LaneBothWays(image, function, {0, 0}, 0, kMasks), (LaneOutcome{1, {3, 0}, 0}));
        EXPECT_EQ(test_support::Occurrences(log.Text(), "taken as having no next section"), 0u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
