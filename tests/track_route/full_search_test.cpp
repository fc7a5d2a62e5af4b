// FullSearch on a row of six sections of four slices (slice k of section s
// centred at z = 2 (4 s + k)) whose kind bytes lie below and above 48, native
// against translated through a test adapter (it has no override: native
// Follow is its only caller): every word written, r3 and the flush bits
// compared, its frame words +80, +84 and +88 and AlongSlice's +80/+82 under
// OnSlice among them; the other callee frames are masked. On the scrambled
// title words: OnSlice's score is the squared plane distance plus the squared
// height gap (below 0.34375 it is -0.03125), plus 0.4375 for kinds 1 to 4;
// the local stages' limit is 3600.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "qel_pch.h"
#include "step_route.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "track_route/branch_choice.h"
#include "track_route/flags.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using guest::Low;
using test_support::GuestImage;
using test_support::ScopedSwitch;
using test_support::course::Point3;
using test_support::course::RouteBuilder;

constexpr uint32_t kPoint = test_support::kScratch + 0x2060;
constexpr uint32_t kFrame = kStepEntryR1 - 192;
constexpr uint32_t kCandidateWord = kFrame + 80;
constexpr uint32_t kBestWord = kFrame + 84;
constexpr uint32_t kAlongSliceWords = kFrame - 128 - 240 + 80;

// Kind bytes: 0 and 0x2F (47, kind 15) below 48; 0x30, 0x41 (kind 1) and
// 0x32 (kind 2) at or above it; 0x01 (kind 1) below.
constexpr uint8_t kKindBytes[] = {0x00, 0x30, 0x01, 0x41, 0x2F, 0x32};

// Every box reaches from y -1 to 200 (along z it spans its slices, widened
// by the margin 1.1875), so that a point high above a slice
// still passes the box and is scored by its height.
RouteBuilder Row() {
    RouteBuilder route = test_support::course::StraightChain(6, 4);
    for (size_t s = 0; s < route.sections.size(); ++s) {
        route.sections[s].kind = kKindBytes[s];
        route.sections[s].min.y = -1;
        route.sections[s].max.y = 200;
    }
    return route;
}

// Section 4's slices 69 above the road: a point 70 up is 1 above them.
RouteBuilder RaisedFour(uint8_t kind_byte = kKindBytes[4]) {
    RouteBuilder route = Row();
    route.sections[4].kind = kind_byte;
    route.sections[4].slices.resize(4);
    for (size_t k = 0; k < 4; ++k) {
        route.sections[4].slices[k].centre = {0, 69, 2.0f * static_cast<float>(16 + k)};
        route.sections[4].edge_a.clear();
        route.sections[4].edge_b.clear();
    }
    return route;
}

TwoForms FullSearchForms() {
    return {[](PPCContext& ctx, uint8_t* base) {
                ScopedSwitch translated(FLAGS_native_track_route_storage_(), false);
                sub_820FB2B0(ctx, base);
                ctx.r3 = 0;  // FullSearch answers nothing: what its last callee left is not compared
            },
            [](PPCContext& ctx, uint8_t* base) {
                guest::ClearFlushMode(ctx);  // as native Follow runs it
                track_route::FullSearch(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7),
                                        Low(ctx.r1) - 192);
                ctx.r3 = 0;
            }};
}

// The callee frames below FullSearch's, but AlongSlice's two words, and
// FullSearch's own frame but its three words.
test_support::ScratchMask SearchFrames() {
    const uint32_t bottom = kStepEntryR1 - 0x800;
    return {{{bottom, kAlongSliceWords - bottom},
             {kAlongSliceWords + 4, kCandidateWord - (kAlongSliceWords + 4)},
             {kFrame + 92, kStepEntryR1 - (kFrame + 92)}}};
}

struct Case {
    const char* what;
    Point3 point;
    int16_t first, second;
    Position incoming, to;
};

// Runs both forms, then the native on the image itself; answers the
// position it wrote.
Position Search(const GuestImage& image, const Case& c) {
    image.Write<float>(kPoint, c.point.x);
    image.Write<float>(kPoint + 4, c.point.y);
    image.Write<float>(kPoint + 8, c.point.z);
    WritePosition(image, c.incoming.section, c.incoming.offset);
    PPCContext ctx = StepCall();
    ctx.r5 = kPoint;
    ctx.r6 = 0xFFFF0000u | static_cast<uint16_t>(c.first);  // only the low half is the section
    ctx.r7 = static_cast<uint16_t>(c.second);
    ExpectSameForms(image, ctx, FullSearchForms(), SearchFrames());
    PPCContext native = ctx;
    FullSearchForms().native(native, image.base());
    return ReadPosition(image);
}

void ExpectCases(const RouteBuilder& route, const std::vector<Case>& cases) {
    GuestImage image;
    LoadStepRoute(image, route);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Search(image, c), c.to);
    }
}

constexpr Point3 kOnThreeOne{0, 0, 26};      // on slice 1 of section 3
constexpr Point3 kOnFourOne{0, 0, 34};       // on slice 1 of section 4, in no other box
constexpr Point3 kHighOverThree{0, 70, 31};  // over section 3's last slice and section 4's first
constexpr Point3 kNowhere{500, 0, 500};

TEST(FullSearch, StagesInBothForms) {
    ExpectCases(Row(), {
                           {"stage 1: section 2's link 0 holds it", kOnThreeOne, 2, 4, {2, 2}, {3, 1}},
                           {"stage 1 skipped: stage 2 from the second", kOnThreeOne, -1, 3, {0, 0}, {3, 1}},
                           {"stage 2 reaches it by the second's back link", kOnThreeOne, -1, 4, {0, 0}, {3, 1}},
                           {"stage 3 alone: kind byte 0x41 is searched", kOnThreeOne, -1, -1, {0, 0}, {3, 1}},
                           {"stage 3 alone: kind byte 0x01 is not", {0, 0, 18}, -1, -1, {0, 1}, {0, 1}},
                           {"stage 3 alone: kind byte 0x30 (48) is searched", {0, 0, 10}, -1, -1, {0, 1}, {1, 1}},
                           {"stage 3 alone: kind byte 0x2F (47) is not", kOnFourOne, -1, -1, {0, 1}, {0, 1}},
                           // Section 4 (kind byte 0x2F) only the local stages reach.
                           {"stage 1 reaches section 4 by link 0", kOnFourOne, 3, -1, {0, 1}, {4, 1}},
                           {"stage 1 reaches section 4 by a back link", kOnFourOne, 5, -1, {0, 1}, {4, 1}},
                           {"stage 2 reaches section 4 by a back link", kOnFourOne, -1, 5, {0, 1}, {4, 1}},
                           {"stage 2 searches the second itself", kOnFourOne, -1, 4, {0, 1}, {4, 1}},
                           // Stage 1 walks section 4's links only; a stage 2 that ran would search it.
                           {"equal sections skip stage 2", kOnFourOne, 4, 4, {0, 1}, {0, 1}},
                           {"a tie keeps the lower slice", {0, 0, 27}, 2, -1, {0, 0}, {3, 1}},
                       });
}

// Section 5 (kind byte 0x30: kind 0, searched by stage 3, reached from
// section 4's link 0 in stage 2) with its slice 0 moved onto the point on
// section 3's slice 1: there it scores -0.03125, section 3's slice (kind 1)
// 0.40625. A search that went on after stage 1 would take section 5's.
RouteBuilder NearerInFive() {
    RouteBuilder route = Row();
    auto& five = route.sections[5];
    five.kind = 0x30;
    five.slices[0].centre = kOnThreeOne;
    five.edge_a.clear();
    five.edge_b.clear();
    test_support::course::FitBounds(five);
    return route;
}

// The first stage stops at a best below the limit: the nearer slice of a
// later stage is not taken, and its last candidate is the last slice of the
// section it searched.
TEST(FullSearch, StageOneBelowTheLimitEndsTheSearch) {
    GuestImage image;
    LoadStepRoute(image, NearerInFive());
    EXPECT_EQ(Search(image, {"", kOnThreeOne, 2, 4, {0, 0}, {}}), (Position{3, 1}));
    EXPECT_EQ(ReadPosition(image, kCandidateWord), (Position{3, 3}));
    EXPECT_EQ(ReadPosition(image, kBestWord), (Position{3, 1}));
    ExpectCases(NearerInFive(), {
                                    {"stage 2 takes the nearer", kOnThreeOne, -1, 4, {0, 0}, {5, 0}},
                                    {"stage 3 alone takes the nearer", kOnThreeOne, -1, -1, {0, 0}, {5, 0}},
                                });
}

// A point 70 above section 3's last slice scores 4900 and more there, not
// below the limit: the search goes on with that slice as its best, and a
// later stage that finds section 4's first slice (1 below the point, score
// 2) takes that instead.
TEST(FullSearch, BestNotBelowTheLimitIsCarriedOn) {
    ExpectCases(RaisedFour(), {
                                  {"no later stage finds better", kHighOverThree, 2, -1, {0, 0}, {3, 3}},
                                  {"stage 2 finds better", kHighOverThree, 2, 4, {0, 0}, {4, 0}},
                              });
    ExpectCases(RaisedFour(0x34), {
                                      {"stage 3 finds better in kind byte 0x34", kHighOverThree, 2, -1, {0, 0}, {4, 0}},
                                  });
}

TEST(FullSearch, FallbacksWhenNothingIsFound) {
    ExpectCases(Row(), {
                           {"the incoming position kept", kNowhere, 2, 4, {2, 1}, {2, 1}},
                           {"a section of -1: the second at the offset", kNowhere, 2, 4, {-1, 3}, {4, 3}},
                           {"an offset of -1: {0, 0}", kNowhere, 2, 4, {2, -1}, {0, 0}},
                           {"no second: {0, 0}", kNowhere, 2, -1, {-1, 3}, {0, 0}},
                           {"both halves -1: {0, 0}", kNowhere, -1, 4, {-1, -1}, {0, 0}},
                       });
}

// Stage 2 reads each later link index from the last section whose box held
// the point: section 0's link 0 leads into section 1, whose box spans the
// whole route, and section 1's link 7 to section 5. Stage 1 walks section
// 0's own links only.
TEST(FullSearch, StageTwoWalksOnFromEachSectionItEnters) {
    RouteBuilder route = Row();
    route.sections[5].kind = 0x02;  // out of stage 3
    route.sections[1].min = {-100, -1, -100};
    route.sections[1].max = {100, 200, 100};
    route.sections[1].links[7] = {5, 0};
    ExpectCases(route, {
                           {"stage 2 from section 0", {0, 0, 44}, -1, 0, {0, 2}, {5, 2}},
                           {"stage 1 from section 0", {0, 0, 44}, 0, -1, {0, 2}, {0, 2}},
                       });
}

// Section 2's link 6 names section 6, one past the route's last: the title
// would take the word after the section table (the extras table's first
// entry) as that section's record. Here that entry is a section whose one
// slice holds the point; the search must not see it.
TEST(FullSearch, LinkOutsideTheRouteIsNoLink) {
    RouteBuilder lone;
    auto& fake = lone.Add();
    fake.slices.resize(1);
    fake.slices[0].centre = kNowhere;
    test_support::course::FitBounds(fake);
    test_support::course::RouteLayout layout;
    const auto built = lone.Build(&layout);
    const auto from = built.bytes.begin() + layout.sections[0];
    RouteBuilder route = Row();
    route.extras.emplace_back(from, from + test_support::course::route_file::SectionSpan(1));
    route.sections[2].links[6] = {6, 0};
    route.sections[0].links[9] = {6, 0};
    ExpectCases(route, {
                           {"stage 1", kNowhere, 2, -1, {1, 1}, {1, 1}},
                           {"stage 2", kNowhere, -1, 0, {1, 1}, {1, 1}},
                       });
}

// Each native's label, once however often it runs.
TEST(BranchChoiceNatives, LogTheirLabelsOnce) {
    const std::string text = test_support::LogOfAChild("QEL_BRANCH_CHOICE_ONCE_LOG", "branch-choice-once", [] {
        GuestImage image;
        LoadStepRoute(image, Row());
        ScopedSwitch native(FLAGS_native_track_route_storage_(), true);
        for (int pass = 0; pass < 3; ++pass) {
            WritePosition(image, 2, 5);
            image.Write<int32_t>(kPoint, 0);
            PPCContext ctx = StepCall();
            ctx.r5 = kPoint;
            track_route::TakeBranch(image.base(), kRoute, kPosition, kPoint);
            sub_820FA728(ctx, image.base());
            Search(image, {"", kOnThreeOne, 2, 4, {0, 0}, {}});
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820FA4A8 TrackRoute::TakeBranch", "sub_820FB2B0 TrackRoute::FullSearch",
                              "sub_820FA728 TrackRoute::ToMainRoad"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
