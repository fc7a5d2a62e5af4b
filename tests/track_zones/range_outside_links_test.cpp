// A route range on a route whose links or tested position name a section
// outside the route: such a link is no link and such a section has no
// record, in both forms, so no range operation reads the section table past
// its end. Section 300's table entry, past the end of the file, points at a
// decoy record a stray read would take for a section (three slices, ahead
// link 0 to section 0, side link 6 to section 1), so that reading it changes
// the answers or the distance the last walk leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "range_ends_route.h"
#include "range_path_route.h"
#include "support/route_files.h"
#include "support/route_load.h"
#include "support/title_constants.h"
#include "track_zones/route_ranges.h"

namespace track_zones_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::course::RouteBuilder;
using test_support::course::RouteLayout;
namespace rr = track_zones::route_range;

constexpr int16_t kOutside = 300;
constexpr uint32_t kDecoyAt = test_support::kScratch + 0x30000u;

enum class BadLink { kNone, kSideOfTwo, kAheadOfZero };

// 0 -> 1 -> 2 -> 0, one slice each; section 2 lies past the range 0:0 to
// 1:0.
void LoadShortRoute(const GuestImage& image, BadLink bad) {
    RouteBuilder route;
    for (int k = 0; k < 3; ++k) route.Add().slices.resize(1);
    route.sections[0].links[0].section = 1;
    route.sections[1].links[0].section = 2;
    route.sections[2].links[0].section = 0;
    if (bad == BadLink::kSideOfTwo) route.sections[2].links[6].section = kOutside;
    if (bad == BadLink::kAheadOfZero) route.sections[0].links[1].section = kOutside;
    RouteLayout layout;
    const test_support::course::CourseFile file = route.Build(&layout);
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kScrambled);
    test_support::course::LoadRoute(image, file, test_support::course::Form::kNative);

    const uint32_t entry = test_support::course::kRouteBuffer + layout.sections_table + 4u * kOutside;
    ASSERT_GE(entry, test_support::course::kRouteBuffer + layout.size) << "the entry lies past the file";
    image.Write<uint32_t>(entry, kDecoyAt);
    image.Write<uint16_t>(kDecoyAt + 0, 3);
    for (uint32_t link = 0; link < 12; ++link) image.Write<uint32_t>(kDecoyAt + 28 + 4 * link, 0xFFFF0000u);
    image.Write<uint16_t>(kDecoyAt + 28 + 4 * 0, 0);
    image.Write<uint16_t>(kDecoyAt + 28 + 4 * 6, 1);
}

struct OutsideCase {
    const char* name;
    BadLink bad;
    int16_t section, offset;  // the tested position
    uint32_t test;            // Test's answer
    int32_t distance;         // RangeDistance after it: the position's own walk
};

void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

const OutsideCase kOutsideCases[] = {
    // The side link would carry (2, 0) across to (300, 2), shifted by the
    // decoy's length as both lead on to section 0, and walk it (distance 3).
    {"ASideLinkOutsideTheRouteIsNoLink", BadLink::kSideOfTwo, 2, 0, 1, 1},
    // Read as section 300's, the decoy's side link would carry the position
    // to (1, 0), inside the range.
    {"APositionOutsideTheRouteHasNoSideLinks", BadLink::kNone, kOutside, 0, 1, 1},
    // Section 0's link 1 to 300 would make it a fork without a listed
    // branch, and a position on 300 would match it.
    {"AnAheadLinkOutsideTheRouteIsNotMatched", BadLink::kAheadOfZero, kOutside, 0, 1, 1},
    {"APositionAlongTheRangeIsStillInside", BadLink::kAheadOfZero, 1, 0, 2, 1},
};

class RangeOutsideLinks : public testing::TestWithParam<OutsideCase> {};

TEST_P(RangeOutsideLinks, TestAndUpdateAnswerInBothForms) {
    const OutsideCase& c = GetParam();
    GuestImage image;
    LoadShortRoute(image, c.bad);
    SetUpRange(image, {0, 0, 1, 0, {}, {}, 1, 1});
    WritePosition(image, kPositionAt, c.section, c.offset);
    const PPCContext ctx = RangeContext(kRangeAt, kPositionAt);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage run = image.Clone();
        EXPECT_EQ(static_cast<uint32_t>(RunPath(run, ctx, PathCall::kTest, native).r3), c.test);
        EXPECT_EQ(run.Read<int32_t>(kRangeDistanceAt), c.distance);
        EXPECT_EQ(static_cast<uint32_t>(RunPath(run, ctx, PathCall::kUpdate, native).r3), c.test == 2 ? 1u : 0u);
        EXPECT_EQ(run.Read<uint32_t>(kRangeAt + rr::kState), c.test);
    }
    for (PathCall call : {PathCall::kOnPath, PathCall::kTest, PathCall::kUpdate, PathCall::kDistanceOf})
        ExpectSamePathForms(image, ctx, call);
}

INSTANTIATE_TEST_SUITE_P(Cases, RangeOutsideLinks, testing::ValuesIn(kOutsideCases),
                         [](const testing::TestParamInfo<OutsideCase>& info) { return std::string(info.param.name); });

// PositionOf walks on from section 0 along its one link in use: the link to
// 300 neither counts towards a fork nor is followed.
TEST(RangeOutsideLinksPositionOf, AnAheadLinkOutsideTheRouteIsNotAFork) {
    GuestImage image;
    LoadShortRoute(image, BadLink::kAheadOfZero);
    SetUpRange(image, {0, 0, 2, 0, {}, {}, 1, 1});
    const PPCContext ctx = RangeContext(kResultAt, kRangeAt, 1);
    RunPath(image, ctx, PathCall::kPositionOf, false);
    EXPECT_EQ(image.Read<int16_t>(kResultAt), 1);
    EXPECT_EQ(image.Read<int16_t>(kResultAt + 2), 0);
}

// Ends outside the route: WithinEnds and ToNeighbor read no record for them.
TEST(RangeOutsideLinksEnds, EndsOutsideTheRouteHaveNoSideLinks) {
    GuestImage image;
    LoadShortRoute(image, BadLink::kNone);
    LayOutRange(image, kOutside, 0, kOutside, 0, 1);
    // Through the decoy's side link 6 the start would be carried to (1, 0)
    // and a position on 1 before it would fall outside.
    WritePosition(image, kPositionAt, 1, -1);
    const PPCContext ctx = RangeContext(kRangeAt, kPositionAt);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage run = image.Clone();
        EXPECT_EQ(static_cast<uint32_t>(RunRange(run, ctx, RangeCall::kWithinEnds, native).r3), 1u);
    }
    ExpectSameRangeForms(image, ctx, RangeCall::kWithinEnds);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_zones_test
