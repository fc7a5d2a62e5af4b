// Links, lane maps and special sections in both forms: the fall-backs of
// Link, links that lead outside the route taken as no link, LinkLane's -1
// answers and map bytes, and the six special sections.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lane_route.h"
#include "support/once_log_child.h"
#include "support/route_load.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::course::RouteBuilder;
using test_support::physics::ConstantSet;

// Five sections of two slices. Section 2 has links 0 -> 3, 2 -> 4, 3 -> 1
// and 6 -> 0 only; section 0 has none; section 3 leads outside the route by
// link 0 (to 5, the count), link 1 (to -2) and link 4 (to 7), with link 2 -> 1
// and link 3 -> 2 inside it; section 4 has link 0 outside (to 300) and link 3
// -> 0.
RouteBuilder LinkRoute() {
    RouteBuilder route;
    for (int s = 0; s < 5; ++s) route.Add().slices = {LaneSlice(2), LaneSlice(3)};
    auto link = [&](int section, int index, int16_t to) { route.sections[section].links[index].section = to; };
    link(2, 0, 3);
    link(2, 2, 4);
    link(2, 3, 1);
    link(2, 6, 0);
    link(3, 0, 5);
    link(3, 1, -2);
    link(3, 2, 1);
    link(3, 3, 2);
    link(3, 4, 7);
    link(4, 0, 300);
    link(4, 3, 0);
    return route;
}

struct LinkCase {
    const char* name;
    uint64_t section, link;
    int32_t answer;
};

constexpr LinkCase kLinkCases[] = {
    {"AheadLinkItself", 2, 0, 3},
    {"MissingBranchFallsBackToLinkZero", 2, 1, 3},
    {"SecondBranch", 2, 2, 4},
    {"BackLinkItself", 2, 3, 1},
    {"MissingBackBranchFallsBackToLinkThree", 2, 4, 1},
    {"MissingSideLinkFallsBackToLinkThree", 2, 7, 1},
    {"SideLinkItself", 2, 6, 0},
    {"LastSideIndexFallsBackToLinkThree", 2, 11, 1},
    {"NeitherAnswersTheSectionAhead", 0, 1, 0},
    {"NeitherAnswersTheSectionBack", 0, 5, 0},
    {"HighBitsOfBothIgnored", 0xABCD0002ull, 0x7FFF0001ull, 3},
    // Links outside sections 0 to 4 are no links.
    {"OutsideAtTheCountIsNoLink", 3, 0, 3},
    {"OutsideNegativeIsNoLink", 3, 1, 3},
    {"InsideBranchOfASectionLeadingOut", 3, 2, 1},
    {"OutsideBackBranchFallsBackToLinkThree", 3, 4, 2},
    {"OutsideMainLinkFallsBackToTheSection", 4, 1, 4},
    {"OutsideMainLinkItself", 4, 0, 4},
};

TEST(RouteLink, FollowsTheLinkOrItsFallBacks) {
    GuestImage image;
    LoadLaneRoute(image, ConstantSet::kScrambled, LinkRoute());
    for (const LinkCase& c : kLinkCases) {
        for (bool native : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (native ? " native" : " translated"));
            const PPCContext left = RunForm(image, Call(c.section, c.link), kLink, native);
            EXPECT_EQ(left.r3, static_cast<uint64_t>(static_cast<int64_t>(c.answer)));
        }
    }
}

// Section 1's lane map 2 holds bytes that are no lane of a 2-lane section:
// -1 (0xFF), lanes at and above the count, the s8 limits.
constexpr int8_t kMap[8] = {1, -1, 2, 7, 15, 127, -128, 0};

RouteBuilder LaneMapRoute() {
    RouteBuilder route = LinkRoute();
    auto& section = route.sections[1];
    section.links[2].section = 2;   // link 2 inside the route
    section.links[4].section = -1;  // no link 4, its map full of lanes
    section.links[5].section = 9;   // link 5 outside the route, its map full of lanes
    for (int lane = 0; lane < 8; ++lane) {
        section.lane_maps[2][lane] = kMap[lane];
        section.lane_maps[4][lane] = static_cast<int8_t>(lane);
        section.lane_maps[5][lane] = static_cast<int8_t>(lane);
    }
    return route;
}

TEST(RouteLinkLane, AnswersTheMapByteSignExtended) {
    GuestImage image;
    LoadLaneRoute(image, ConstantSet::kScrambled, LaneMapRoute());
    WritePosition(image, 1, 1);
    for (int16_t lane = 0; lane < 8; ++lane) {
        image.Write<int16_t>(kLinkIndexAt, 2);
        image.Write<int16_t>(kLaneAtAddress, lane);
        for (bool native : {false, true}) {
            SCOPED_TRACE(testing::Message() << "lane " << lane << (native ? " native" : " translated"));
            const PPCContext left = RunForm(image, Call(kPositionAt, kLinkIndexAt, kLaneAtAddress), kLinkLane, native);
            EXPECT_EQ(left.r3, static_cast<uint64_t>(static_cast<int64_t>(kMap[lane])));
        }
    }
}

TEST(RouteLinkLane, WithoutTheLinkAnswersMinusOneWhateverTheMapHolds) {
    GuestImage image;
    LoadLaneRoute(image, ConstantSet::kScrambled, LaneMapRoute());
    WritePosition(image, 1, 0);
    for (int16_t link : {4, 5}) {  // none; outside the route
        for (int16_t lane = 0; lane < 8; ++lane) {
            image.Write<int16_t>(kLinkIndexAt, link);
            image.Write<int16_t>(kLaneAtAddress, lane);
            for (bool native : {false, true}) {
                SCOPED_TRACE(testing::Message() << "link " << link << " lane " << lane
                                                << (native ? " native" : " translated"));
                EXPECT_EQ(RunForm(image, Call(kPositionAt, kLinkIndexAt, kLaneAtAddress), kLinkLane, native).r3,
                          ~0ull);
            }
        }
    }
}

// LargeRoute: sections 20, 39, 77, 156, 230 and 293 of kind 4 with slices of
// slice kind 4; a variant rewrites one byte of the loaded file.
struct SpecialCase {
    const char* name;
    int16_t section, offset;
    int kind_byte = -1, slice_kind = -1;  // written over the section's kind / the slice's kind
    int32_t answer;
};

const SpecialCase kSpecialCases[] = {
    {"Section293", 293, 1, -1, -1, 0},
    {"Section230", 230, 0, -1, -1, 1},
    {"Section156", 156, 1, -1, -1, 2},
    {"Section20", 20, 0, -1, -1, 3},
    {"Section39", 39, 1, -1, -1, 4},
    {"Section77", 77, 0, -1, -1, 5},
    {"OtherSectionOfKindFour", 21, 0, 4, 4, -1},
    {"Section293OfKindThree", 293, 1, 3, -1, -1},
    {"KindByteHighBitsIgnored", 293, 1, 0x74, -1, 0},
    {"SliceKindThree", 230, 0, -1, 3, -1},
    {"SliceKindWholeByte", 230, 0, -1, 0x14, -1},
    {"Section30LastSlice", 30, 683, 4, 4, -1},
};

TEST(RouteSpecialSection, AnswersTheSixPlacesOnKindFour) {
    for (const SpecialCase& c : kSpecialCases) {
        SCOPED_TRACE(c.name);
        GuestImage image;
        test_support::course::RouteLayout layout;
        test_support::physics::WriteTitleConstants(image, ConstantSet::kScrambled);
        const auto file = test_support::course::LargeRoute().Build(&layout);
        const uint32_t at = test_support::course::LoadRoute(image, file, test_support::course::Form::kNative);
        const uint32_t section = at + layout.sections[c.section];
        if (c.kind_byte >= 0) image.Write<uint8_t>(section + test_support::course::route_file::kKind, c.kind_byte);
        if (c.slice_kind >= 0)
            image.Write<uint8_t>(section + test_support::course::route_file::SliceAt(c.offset) +
                                     test_support::course::route_file::kSliceKind,
                                 c.slice_kind);
        WritePosition(image, c.section, c.offset);
        for (bool native : {false, true}) {
            SCOPED_TRACE(native ? "native" : "translated");
            EXPECT_EQ(RunForm(image, Call(kPositionAt), kSpecialSection, native).r3,
                      static_cast<uint64_t>(static_cast<int64_t>(c.answer)));
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

// r4 of each function: the output, the point, a section number or the position.
uint64_t FirstArgument(uint32_t address) {
    switch (address) {
        case kLanePoint: return kOutAt;
        case kLaneAt:
        case kSectionOutcode: return kPointAt;
        case kLink: return 1;
        default: return kPositionAt;
    }
}

// Each native's label, once however often it runs.
TEST(RouteLaneLinkNatives, LogTheirLabelsOnce) {
    const std::string text = test_support::LogOfAChild("QEL_LANE_LINK_ONCE_LOG", "lane-link-once", [] {
        GuestImage image;
        LoadLaneRoute(image, ConstantSet::kPlausible, LaneMapRoute());
        WritePosition(image, 1, 1);
        image.Write<int16_t>(kLinkIndexAt, 2);
        image.Write<int16_t>(kLaneAtAddress, 1);
        for (int pass = 0; pass < 3; ++pass)
            for (uint32_t address :
                 {kLanePoint, kLaneAt, kLink, kLinkLane, kSpecialSection, kSliceTest, kIsMainRoad, kSectionOutcode})
                RunForm(image, Call(FirstArgument(address), address == kLinkLane ? kLinkIndexAt : address == kSectionOutcode ? 1 : kPositionAt, kLaneAtAddress),
                        address, true);
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label :
         {"sub_820F8668 TrackRoute::LanePoint", "sub_820F8920 TrackRoute::LaneAt", "sub_820F89F0 TrackRoute::Link",
          "sub_820F8CE8 TrackRoute::LinkLane", "sub_820F8D38 TrackRoute::SpecialSection",
          "sub_820F8DE8 TrackRoute::SliceTest", "sub_820F8E98 TrackRoute::IsMainRoad",
          "sub_820F8EF0 TrackRoute::SectionOutcode"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
