// Distance between two route positions: the offsets' difference on one
// section, the chains of up to three links across sections in link order,
// the distance without a chain, and r3 written only across sections; every
// row in both forms with all they write compared.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "distance_forms.h"
#include "qel_pch.h"
#include "track_route/distances.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::course::RouteLink;
using test_support::course::RouteSection;
using test_support::physics::ConstantSet;
namespace words = test_support::physics::course_words;

// Sections of `slices` slices each with no link; the test links them.
RouteBuilder Unlinked(int sections, int slices, float spacing) {
    RouteBuilder route;
    route.slice_length = spacing;
    for (int s = 0; s < sections; ++s) {
        RouteSection& section = route.Add();
        section.slices.resize(static_cast<size_t>(slices));
    }
    return route;
}

void Link(RouteBuilder& route, int from, int link, int16_t to, int16_t slice) {
    route.sections[static_cast<size_t>(from)].links[static_cast<size_t>(link)] = RouteLink{to, slice};
}

struct Measured {
    uint64_t r3;
    float distance;
};

// Both forms from A and B, r3 on entry the route; the translated outcome.
Measured Measure(const GuestImage& image, Position a, Position b, uint32_t fp_control = DistanceCall().fp_control) {
    WritePosition(image, a.section, a.offset, kPositionA);
    WritePosition(image, b.section, b.offset, kPositionB);
    const auto outcome = DistanceBothWays(image, DistanceCall(fp_control));
    return {outcome.translated.r3, F1(outcome.translated)};
}

TEST(Distance, OneSectionIsTheOffsetsDifferenceAndKeepsR3) {
    GuestImage image;
    LoadDistanceRoute(image, Unlinked(2, 30, 1.5f), ConstantSet::kScrambled);
    struct Row {
        const char* what;
        Position a, b;
        float distance;
    } const rows[] = {
        {"B ahead", {1, 3}, {1, 10}, 10.5f},
        {"B behind A: negative", {1, 10}, {1, 3}, -10.5f},
        {"the same slice", {0, 7}, {0, 7}, 0.0f},
        {"offsets outside the section are taken as they are", {0, -32768}, {0, 32767}, 98302.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Measured got = Measure(image, row.a, row.b);
        EXPECT_EQ(got.r3, kRouteR3);  // r3 as it came, high word included
        EXPECT_EQ(got.distance, row.distance);
    }
}

// A (section 0, 20 slices) at offset 5 leads ahead into B's section 1 with
// link 0 (arriving at slice 0); B at offset 3 names section 0 with its link
// 3, arriving at slice 19: spacing x (3 + 1 + 19 - 0 - 5). The crossing is
// one fused step on spacing x 3: with a spacing of 1 + 3 ulp it is rounded
// once (18 + 3 ulp of 18), where a product rounded first would give 18 + 4.
TEST(Distance, DirectLinkCountsTheCrossingAndBothArrivals) {
    struct Row {
        uint32_t spacing, distance;
    } const rows[] = {
        {std::bit_cast<uint32_t>(1.5f), std::bit_cast<uint32_t>(27.0f)},
        {0x3F800003u, 0x41900003u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spacing);
        RouteBuilder route = Unlinked(2, 20, std::bit_cast<float>(row.spacing));
        Link(route, 0, 0, 1, 0);
        Link(route, 1, 3, 0, 19);
        GuestImage image;
        LoadDistanceRoute(image, route, ConstantSet::kScrambled);
        const Measured got = Measure(image, {0, 5}, {1, 3});
        EXPECT_EQ(got.r3, 1u);
        EXPECT_EQ(std::bit_cast<uint32_t>(got.distance), row.distance);
    }
}

// The crossing step is the group of A's link to B: ahead (0 to 2) +1, back
// (3 to 5) -1, side (6 to 11) 0. A (0, 5) names B with link k arriving at 4,
// B (1, 3) names A with link 7 arriving at 19: 2 x (3 + d + 19 - 4 - 5).
TEST(Distance, CrossingStepFollowsTheGroupOfALink) {
    struct Row {
        int a_link;
        float distance;
    } const rows[] = {
        {0, 28}, {1, 28}, {2, 28},                                // ahead: d = +1
        {3, 24}, {4, 24}, {5, 24},                                // back: d = -1
        {6, 26}, {7, 26}, {8, 26}, {9, 26}, {10, 26}, {11, 26},   // side: d = 0
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a_link);
        RouteBuilder route = Unlinked(2, 20, 2.0f);
        Link(route, 0, row.a_link, 1, 4);
        Link(route, 1, 7, 0, 19);
        GuestImage image;
        LoadDistanceRoute(image, route, ConstantSet::kPlausible);
        const Measured got = Measure(image, {0, 5}, {1, 3});
        EXPECT_EQ(got.r3, 1u);
        EXPECT_EQ(got.distance, row.distance);
    }
}

// B (section 2) reaches A (section 0) only through M (section 1): B's link 3
// leads to M (arriving at 9), M's link 0 names B, so the hop adds
// e + B.link[3].slice - B.link[0].slice with B's own link 0 (to the dead
// section 3, slice 4), not M's (slice 0): 3 + (1 + 9 - 4) + (1 + 19 - 0 - 5).
TEST(Distance, OneHopAddsBsOwnLinkOfTheHopIndex) {
    RouteBuilder route = Unlinked(4, 20, 1.0f);
    Link(route, 2, 0, 3, 4);
    Link(route, 2, 3, 1, 9);
    Link(route, 1, 0, 2, 0);
    Link(route, 1, 3, 0, 19);
    Link(route, 0, 0, 1, 0);
    GuestImage image;
    LoadDistanceRoute(image, route, ConstantSet::kScrambled);
    const Measured got = Measure(image, {0, 5}, {2, 3});
    EXPECT_EQ(got.r3, 1u);
    EXPECT_EQ(got.distance, 24.0f);
}

// From B (1): link 0 into M1 (2), on to M2 (3) and A (0): three links; link
// 1 into M3 (4) and A: two. Depth first in link order, the first wins:
// 4 + (-1 + 5 - 0) + (-1 + 6 - 1) + (-1 + 7 - 3 - 2) = 13 slices, where the
// chain through M3 would give 9.
TEST(Distance, FirstChainInLinkOrderWinsOverAShorterOne) {
    RouteBuilder route = Unlinked(5, 12, 2.0f);
    Link(route, 1, 0, 2, 5);  // B -> M1
    Link(route, 1, 1, 4, 8);  // B -> M3
    Link(route, 2, 3, 1, 1);  // M1 names B
    Link(route, 2, 0, 3, 6);  // M1 -> M2
    Link(route, 3, 3, 2, 1);  // M2 names M1
    Link(route, 3, 0, 0, 7);  // M2 names A
    Link(route, 0, 3, 3, 3);  // A names M2
    Link(route, 4, 3, 1, 0);  // M3 names B
    Link(route, 4, 0, 0, 2);  // M3 names A
    Link(route, 0, 4, 4, 1);  // A names M3
    GuestImage image;
    LoadDistanceRoute(image, route, ConstantSet::kPlausible);
    const Measured got = Measure(image, {0, 2}, {1, 4});
    EXPECT_EQ(got.r3, 1u);
    EXPECT_EQ(got.distance, 26.0f);

    // Without M1's way on, the chain through M3 is the one.
    Link(route, 2, 0, -1, 0);
    GuestImage shorter;
    LoadDistanceRoute(shorter, route, ConstantSet::kPlausible);
    EXPECT_EQ(Measure(shorter, {0, 2}, {1, 4}).distance, 18.0f);
}

// Without a chain: the title's far distance and r3 0.
TEST(Distance, NoChainGivesTheFarDistanceAndR3Zero) {
    const float far = test_support::physics::TitleK(words::kFarDistance, ConstantSet::kScrambled);
    struct Row {
        const char* what;
        std::vector<std::array<int16_t, 4>> links;  // from, link, to, slice
        Position a, b;
    } const rows[] = {
        {"four links apart", {{4, 3, 3, 0}, {3, 0, 4, 0}, {3, 3, 2, 0}, {2, 0, 3, 0}, {2, 3, 1, 0}, {1, 0, 2, 0},
                              {1, 3, 0, 0}, {0, 0, 1, 0}}, {0, 1}, {4, 1}},
        {"B names A but A not B, though a chain through M exists",
         {{1, 3, 0, 0}, {1, 4, 2, 0}, {2, 0, 1, 0}, {2, 3, 0, 0}, {0, 0, 2, 0}}, {0, 1}, {1, 1}},
        {"no links at all", {}, {0, 1}, {3, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RouteBuilder route = Unlinked(5, 8, 2.0f);
        for (const auto& link : row.links) Link(route, link[0], link[1], link[2], link[3]);
        GuestImage image;
        LoadDistanceRoute(image, route, ConstantSet::kScrambled);
        const Measured got = Measure(image, row.a, row.b);
        EXPECT_EQ(got.r3, 0u);
        EXPECT_EQ(std::bit_cast<uint32_t>(got.distance), std::bit_cast<uint32_t>(far));
    }
}

// Five section records of which the header counts only 0 to 2: B (1) leads
// through link 0 into section 3 (arriving at 2), which names B (link 3, back:
// e = -1) and A (link 4, arriving at 6), and A names section 3 (link 0,
// arriving at 1: d = +1). Counted in the route, the chain gives
// 2 x (4 + (-1 + 2 - 0) + (1 + 6 - 1 - 1)); outside it, section 3 is no link.
TEST(Distance, ALinkOutsideTheRouteIsNoLink) {
    RouteBuilder route = Unlinked(5, 8, 2.0f);
    Link(route, 1, 0, 3, 2);
    Link(route, 3, 3, 1, 5);
    Link(route, 3, 4, 0, 6);
    Link(route, 0, 0, 3, 1);
    const float far = test_support::physics::TitleK(words::kFarDistance, ConstantSet::kScrambled);
    struct Row {
        const char* what;
        int32_t section_count;
        uint64_t r3;
        float distance;
    } const rows[] = {
        {"section 3 in the route: the chain through it", 5, 1, 20.0f},
        {"section 3 past the header's count: no chain", 3, 0, far},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        route.section_count = row.section_count;
        GuestImage image;
        LoadDistanceRoute(image, route, ConstantSet::kScrambled);
        const Measured got = Measure(image, {0, 1}, {1, 4});
        EXPECT_EQ(got.r3, row.r3);
        EXPECT_EQ(std::bit_cast<uint32_t>(got.distance), std::bit_cast<uint32_t>(row.distance));
    }
}

// A position's section -1 (a car not yet placed) is no section: B's empty
// links (-1) do not name it, though the table entry the title would read for
// it (0xFFFF) holds section 0, which links ahead to B.
TEST(Distance, SectionMinusOneMatchesNoEmptyLink) {
    RouteBuilder route = Unlinked(3, 8, 2.0f);
    Link(route, 0, 0, 1, 0);
    GuestImage image;
    LoadDistanceRoute(image, route, ConstantSet::kScrambled);
    const uint32_t table = image.Read<uint32_t>(image.Read<uint32_t>(kRoute) + 12);
    image.Write<uint32_t>(table + 4 * 0xFFFFu, SectionRecord(image, 0));
    const Measured got = Measure(image, {-1, 1}, {1, 1});
    EXPECT_EQ(got.r3, 0u);
    EXPECT_EQ(std::bit_cast<uint32_t>(got.distance),
              test_support::physics::TitleWordValue(words::kFarDistance, ConstantSet::kScrambled));
}

// Entering with the flush bits set, a denormal spacing keeps its denormal
// products: the distance is scalar code, and both forms leave the bits clear.
TEST(Distance, DenormalSpacingIsNotFlushed) {
    const float spacing = 0x1p-140f;
    RouteBuilder route = Unlinked(2, 20, spacing);
    Link(route, 0, 0, 1, 0);
    Link(route, 1, 3, 0, 19);
    GuestImage image;
    LoadDistanceRoute(image, route, ConstantSet::kScrambled);
    for (Position b : {Position{0, 9}, Position{1, 3}}) {
        WritePosition(image, 0, 5, kPositionA);
        WritePosition(image, b.section, b.offset, kPositionB);
        const auto outcome = DistanceBothWays(image, DistanceCall());
        EXPECT_EQ(F1(outcome.native), (b.section == 0 ? 4 : 18) * spacing);
        EXPECT_EQ(outcome.native.fp_control & kFlushBits, 0u);
        EXPECT_EQ(outcome.translated.fp_control & kFlushBits, 0u);
    }
}

// The native called as native callers do: `linked` is written only across
// sections, and may be null.
TEST(Distance, LinkedFlagOnlyAcrossSections) {
    RouteBuilder route = Unlinked(2, 20, 1.0f);
    Link(route, 0, 0, 1, 0);
    Link(route, 1, 3, 0, 19);
    GuestImage image;
    LoadDistanceRoute(image, route, ConstantSet::kScrambled);
    WritePosition(image, 0, 5, kPositionA);
    WritePosition(image, 0, 8, kPositionB);
    bool linked = true;
    EXPECT_EQ(track_route::Distance(image.base(), kRoute, kPositionA, kPositionB, &linked), 3.0f);
    EXPECT_TRUE(linked);
    linked = true;  // one section: not written, whatever a search would answer
    EXPECT_EQ(track_route::Distance(image.base(), kRoute, kPositionA, kPositionA, &linked), 0.0f);
    EXPECT_TRUE(linked);
    WritePosition(image, 1, 3, kPositionB);
    EXPECT_EQ(track_route::Distance(image.base(), kRoute, kPositionA, kPositionB, &linked), 18.0f);
    EXPECT_TRUE(linked);
    EXPECT_EQ(track_route::Distance(image.base(), kRoute, kPositionA, kPositionB, nullptr), 18.0f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
