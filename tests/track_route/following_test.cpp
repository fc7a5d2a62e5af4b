// TrackRoute::Follow in both forms on the scrambled title constants (road
// band factor 0.46875, so on a slice of width 8 the band ends 4.21875 from the
// centre and the shoulders at 4.75; slice_length 2). The native runs through
// a test adapter with the frame address a guest caller would give it; every
// word written is compared but the callee frames' own words (back chains,
// saved registers, temporaries), r3 and f1 holding no result. Follow's
// working words at +80..+95, the AlongSlice words under NoteShoulder's
// LocateShoulder and FullSearch's words with those under its OnSlice are
// compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "following_forms.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::course::Point3;
using test_support::course::RouteBuilder;
namespace words = test_support::physics::course_words;

constexpr uint32_t kFrame = kStepEntryR1 - kFollowFrame;
constexpr uint8_t kFrameFill = 0xCD;  // what the stack holds before a call
constexpr uint32_t kFrameFillWord = 0xCDCDCDCDu;

Point3 Centre(const GuestImage& image, int section, int offset) {
    const uint32_t slice =
        SectionRecord(image, static_cast<uint32_t>(section)) + 124 + 84 * static_cast<uint32_t>(offset);
    return {image.Read<float>(slice + 0), image.Read<float>(slice + 4), image.Read<float>(slice + 8)};
}

// A point `across` along the slice's side axis and `along` its ahead axis
// from its centre, `up` above it.
Point3 Near(const GuestImage& image, int section, int offset, float across, float along, float up = 0) {
    const uint32_t slice =
        SectionRecord(image, static_cast<uint32_t>(section)) + 124 + 84 * static_cast<uint32_t>(offset);
    const Point3 c = Centre(image, section, offset);
    const float side_x = image.Read<float>(slice + 36), side_z = image.Read<float>(slice + 40);
    const float ahead_x = image.Read<float>(slice + 44), ahead_z = image.Read<float>(slice + 48);
    return {c.x + across * side_x + along * ahead_x, c.y + up, c.z + across * side_z + along * ahead_z};
}

void FillStack(const GuestImage& image) {
    for (uint32_t at = kStepEntryR1 - 0x1000; at < kStepEntryR1; ++at) image.Write<uint8_t>(at, kFrameFill);
}

void Prepare(const GuestImage& image, Position start, Point3 q, Position previous) {
    FillStack(image);
    WritePosition(image, start.section, start.offset);
    WritePosition(image, previous.section, previous.offset, kPrevious);
    WriteFollowPoint(image, q.x, q.y, q.z);
}

// Both forms from the image as it stands, then the native on the image
// itself: the position it leaves.
Position FollowBothForms(const GuestImage& image, bool full_search_ran = true) {
    const PPCContext ctx = FollowCall();
    ExpectSameForms(image, ctx, FollowForms(), FollowFrames(kStepEntryR1, full_search_ran));
    PPCContext run = ctx;
    FollowForms().native(run, image.base());
    return ReadPosition(image);
}

uint32_t FrameWord(const GuestImage& image, uint32_t offset) { return image.Read<uint32_t>(kFrame + offset); }

// ---- the edge list, on sections 0, 1, 2 in a row of 4 slices each and
// sections 3 (x = -8) and 4 (x = +8) beside section 1.

struct FollowCase {
    const char* name;
    Position start;
    Position slice;  // the slice the point is placed against
    float across, along;
    Position previous;
    Position expected;
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class FollowEdges : public testing::TestWithParam<FollowCase> {};

TEST_P(FollowEdges, MoveThePositionWhereThePointLies) {
    const FollowCase& c = GetParam();
    GuestImage image;
    LoadStepRoute(image, test_support::course::SideSections(4));
    Prepare(image, c.start, Near(image, c.slice.section, c.slice.offset, c.across, c.along), c.previous);
    EXPECT_EQ(FollowBothForms(image), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FollowEdges,
    testing::Values(FollowCase{"on_the_current_slice", {1, 1}, {1, 1}, 1.0f, 0.5f, {1, 1}, {1, 1}},
                    // 2.5 slice lengths ahead: outcodes 1, 1, 0, over the section's end.
                    FollowCase{"two_ahead_across_a_section_end", {0, 2}, {0, 2}, 0.0f, 5.0f, {0, 2}, {1, 0}},
                    FollowCase{"one_behind", {1, 1}, {1, 1}, 0.0f, -3.0f, {1, 1}, {1, 0}},
                    FollowCase{"across_to_the_positive_side", {1, 2}, {1, 2}, 8.0f, 0.0f, {1, 2}, {4, 2}},
                    FollowCase{"across_to_the_negative_side", {1, 2}, {1, 2}, -8.0f, 0.0f, {1, 2}, {3, 2}},
                    // On the shoulder where no section lies beside: the shoulder slice.
                    FollowCase{"shoulder_without_a_side_link", {0, 1}, {0, 1}, 4.5f, 0.0f, {0, 1}, {0, 1}},
                    FollowCase{"beyond_the_shoulder_without_a_side_link", {0, 1}, {0, 1}, 6.0f, 0.0f, {0, 1}, {0, 1}},
                    // One slice on the point already counts as on it: across from (1, 1).
                    FollowCase{"ahead_then_across", {1, 0}, {1, 2}, 8.0f, 0.0f, {1, 0}, {4, 1}},
                    // No pass runs: the full search from the previous position's section.
                    FollowCase{"section_minus_one", {-1, 3}, {1, 2}, 0.0f, 0.0f, {1, 0}, {1, 2}},
                    FollowCase{"negative_offset", {1, -1}, {0, 3}, 0.0f, 0.0f, {1, 0}, {0, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// On the shoulder of section 1, which has a section on either side: 4.5
// across is beyond the road band (4.21875) and within the shoulder (4.75),
// outcode 3 on the negative side and 4 on the positive. The first pass
// keeps (1, 2) as the best shoulder slice (squared distance 4.5^2) and
// crosses by link 6 or 8 to the section beside, where the point lies 3.5
// from the centre, on the road band: a hit there.
struct ShoulderCrossing {
    const char* name;
    float across;
    Position expected;
};

void PrintTo(const ShoulderCrossing& c, std::ostream* os) { *os << c.name; }

class FollowShoulderCrossing : public testing::TestWithParam<ShoulderCrossing> {};

TEST_P(FollowShoulderCrossing, CrossesToTheSectionBesideAndHitsThere) {
    const ShoulderCrossing& c = GetParam();
    GuestImage image;
    LoadStepRoute(image, test_support::course::SideSections(4));
    Prepare(image, {1, 2}, Near(image, 1, 2, c.across, 0.0f), {1, 2});
    EXPECT_EQ(FollowBothForms(image), c.expected);
    EXPECT_EQ(ReadPosition(image, kFrame + follow_words::kBest), (Position{1, 2}));
    EXPECT_EQ(image.Read<float>(kFrame + follow_words::kBestDistance), 20.25f);
}

INSTANTIATE_TEST_SUITE_P(Sides, FollowShoulderCrossing,
                         testing::Values(ShoulderCrossing{"negative_shoulder_to_section_3", -4.5f, {3, 2}},
                                         ShoulderCrossing{"positive_shoulder_to_section_4", 4.5f, {4, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FollowNaN, APointWithANaNCoordinateKeepsThePosition) {
    GuestImage image;
    LoadStepRoute(image, test_support::course::SideSections(4));
    Point3 q = Near(image, 2, 1, 30.0f, 30.0f);
    q.x = std::numeric_limits<float>::quiet_NaN();
    Prepare(image, {2, 1}, q, {2, 1});
    EXPECT_EQ(FollowBothForms(image), (Position{2, 1}));
}

// The shoulder slice's squared distance is exactly 4.5^2 = 20.25 (dy 0,
// dz 0); the best squared distance starts as the far distance. A candidate
// equal to the best so far is not taken: with the far distance 20.25 the
// best stays none and the full search decides; just above, the shoulder
// slice is the best.
TEST(FollowShoulder, ACandidateEqualToTheBestIsNotTaken) {
    for (const float far : {20.25f, std::nextafter(20.25f, 100.0f)}) {
        SCOPED_TRACE(far);
        GuestImage image;
        LoadStepRoute(image, test_support::course::SideSections(4));
        test_support::physics::WriteK(image, words::kFarDistance, far);
        Prepare(image, {0, 1}, Near(image, 0, 1, 4.5f, 0.0f), {0, 1});
        EXPECT_EQ(FollowBothForms(image), (Position{0, 1}));
        const bool taken = far > 20.25f;
        EXPECT_EQ(ReadPosition(image, kFrame + follow_words::kBest), (taken ? Position{0, 1} : Position{-1, -1}));
        EXPECT_EQ(image.Read<float>(kFrame + follow_words::kBestDistance), taken ? 20.25f : far);
    }
}

// The shoulder candidate's distance with all three differences: the fused
// sum dz dz + (dx dx + dy dy), stored at +88.
TEST(FollowShoulder, KeepsTheSquaredDistanceOfTheNearestShoulderSlice) {
    GuestImage image;
    LoadStepRoute(image, test_support::course::SideSections(4));
    const Point3 q = Near(image, 0, 1, 4.4f, 0.3f, 0.7f);
    Prepare(image, {0, 1}, q, {0, 1});
    EXPECT_EQ(FollowBothForms(image), (Position{0, 1}));
    const Point3 c = Centre(image, 0, 1);
    const float dx = q.x - c.x, dy = q.y - c.y, dz = q.z - c.z;
    const float d2 = static_cast<float>(
        std::fma(double{dz}, double{dz}, static_cast<float>(std::fma(double{dx}, double{dx}, dy * dy))));
    EXPECT_EQ(image.Read<float>(kFrame + follow_words::kBestDistance), d2);
}

// A full-search result whose squared height gap equals the bound is refused
// and the position stays; one just inside the bound is taken. The point lies
// 1.5 above the slices (gap squared 2.25, exact).
TEST(FollowFullSearch, AResultExactlyAtTheHeightBoundIsRejected) {
    for (const float bound : {2.25f, std::nextafter(2.25f, 100.0f)}) {
        SCOPED_TRACE(bound);
        GuestImage image;
        LoadStepRoute(image, test_support::course::SideSections(4));
        test_support::physics::WriteK(image, words::kVerticalWindow, bound);
        Prepare(image, {-1, 0}, Near(image, 1, 2, 0.0f, 0.0f, 1.5f), {1, 0});
        const Position after = FollowBothForms(image);
        const Position found = ReadPosition(image, kFrame + follow_words::kCurrent);
        ASSERT_GE(found.section, 0);
        EXPECT_EQ(after, (bound > 2.25f ? found : Position{-1, 0}));
    }
}

// Mended: a side link whose section lies outside the route is no link. The
// passes end there, as at a link of -1 (no branch counter written, the
// position left to the full search); the title would normalise section 99,
// which resets it to {0, 0}, and walk on from there.
TEST(FollowSideLink, OutsideTheRouteEndsThePasses) {
    GuestImage image;
    RouteBuilder route = test_support::course::SideSections(1);
    route.sections[1].links[test_support::course::kLinkSidePositive] = {99, 0};
    LoadStepRoute(image, route);
    Prepare(image, {1, 0}, Near(image, 1, 0, 6.0f, 0.0f), {1, 0});
    EXPECT_EQ(FollowBothForms(image), (Position{1, 0}));
    EXPECT_EQ(FrameWord(image, follow_words::kBranchCounter), kFrameFillWord);
}

// Off the starting section with the point still beside the road, the passes
// go back to the trunk at the net offset walked and out through the branch
// that the counter selects; the counter grows by one at each choice, 1 at the
// first. Past the trunk's end the admissible branches come in the order
// section 2 (kind 1), 1 (link 0), 3 (kind 2), so choice 1 takes section 1 and
// choice 2 section 3. The point lies on the centre of a slice of the right
// branch (section 3).
//  - from (0, 5) to (3, 2): ahead into (2, 0) (Normalize takes the first
//    branch); beyond its positive shoulder: choice 1 from (0, 6) gives (1, 0);
//    ahead to (1, 1), on its positive shoulder (kept as the best): choice 2
//    from (0, 7) gives (3, 1); ahead to (3, 2), a hit at the sixth pass.
//  - from (0, 4) to (3, 3): ahead twice into (2, 0); choice 1 from (0, 6)
//    gives (1, 0); ahead twice to (1, 2), beyond its positive shoulder at the
//    sixth pass: choice 2 from (0, 8). No hit, no shoulder slice: the full
//    search finds (3, 3).
//  - from (0, 5) to (3, 3): choice 1 as above, ahead twice to (1, 2), choice 2
//    from (0, 8) gives (3, 2), ahead to (3, 3) at the sixth pass. The full
//    search finds (3, 3).
struct BranchCase {
    const char* name;
    Position start;
    Position target;
    Position expected;
    uint32_t counter;  // the last choice asked for
    Position best;
    bool searched;  // the full search ran
};

void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.name; }

class FollowBranch : public testing::TestWithParam<BranchCase> {};

TEST_P(FollowBranch, LeavesTheStartingSectionThroughTheNextBranch) {
    const BranchCase& c = GetParam();
    GuestImage image;
    LoadStepRoute(image, test_support::course::ThreeWayFork());
    Prepare(image, c.start, Near(image, c.target.section, c.target.offset, 0.0f, 0.0f), c.start);
    EXPECT_EQ(FollowBothForms(image, c.searched), c.expected);
    EXPECT_EQ(FrameWord(image, follow_words::kBranchCounter), c.counter);
    EXPECT_EQ(ReadPosition(image, kFrame + follow_words::kBest), c.best);
}

INSTANTIATE_TEST_SUITE_P(
    Fork, FollowBranch,
    testing::Values(BranchCase{"hit_after_two_choices", {0, 5}, {3, 2}, {3, 2}, 2, {1, 1}, false},
                    BranchCase{"second_choice_at_the_last_pass", {0, 4}, {3, 3}, {3, 3}, 2, {-1, -1}, true},
                    BranchCase{"passes_run_out_on_the_branch", {0, 5}, {3, 3}, {3, 3}, 2, {-1, -1}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a point driven along the fork's right branch: trunk (section 0), the
// branch bowing to x = +8 (section 3), the merge (section 4), weaving across
// the road and now and then onto the shoulder; lost at one tick (far off the
// route), NaN at another. Both forms agree at every tick.
constexpr int kTrajectoryTicks = 100, kLostTick = 40, kNaNTick = 60;

Point3 TrajectoryPoint(const GuestImage& image, int tick) {
    static const std::vector<Position> path = [] {
        std::vector<Position> p;
        for (int k = 0; k < 6; ++k) p.push_back({0, static_cast<int16_t>(k)});
        for (int k = 0; k < 10; ++k) p.push_back({3, static_cast<int16_t>(k)});
        for (int k = 0; k < 6; ++k) p.push_back({4, static_cast<int16_t>(k)});
        return p;
    }();
    if (tick == kLostTick) return {500.0f, 0.0f, -300.0f};
    const double u = tick * (path.size() - 1.0) / (kTrajectoryTicks - 1);
    const size_t k = std::min(static_cast<size_t>(u), path.size() - 1);
    const float across = static_cast<float>(3.0 * std::sin(0.37 * tick) + (tick % 13 == 0 ? 1.4 : 0.0));
    const float along = static_cast<float>(2.0 * (u - static_cast<double>(k)));
    Point3 q = Near(image, path[k].section, path[k].offset, across, along, static_cast<float>(0.3 * std::sin(tick)));
    if (tick == kNaNTick) q.z = std::numeric_limits<float>::quiet_NaN();
    return q;
}

TEST(FollowTrajectory, BothFormsAgreeAtEveryTickAlongAFork) {
    GuestImage image;
    LoadStepRoute(image, test_support::course::ThreeWayFork());
    WritePosition(image, 0, 0);
    bool reached_branch = false;
    for (int tick = 0; tick < kTrajectoryTicks; ++tick) {
        SCOPED_TRACE(tick);
        const Position before = ReadPosition(image);
        WritePosition(image, before.section, before.offset, kPrevious);
        const Point3 q = TrajectoryPoint(image, tick);
        WriteFollowPoint(image, q.x, q.y, q.z);
        FillStack(image);
        const Position after = FollowBothForms(image);
        if (tick == kLostTick || tick == kNaNTick) {
            EXPECT_EQ(after, before);
        }
        if (after.section == 3) reached_branch = true;
    }
    EXPECT_TRUE(reached_branch);
    EXPECT_EQ(ReadPosition(image).section, 4);
}

// Each label Follow carries, and Point's, once however often they run: the
// point on the fork's right branch seen from the trunk's end needs
// NoteShoulder and TakeBranch, the point driven along it and lost the full
// search.
TEST(FollowingNatives, LogTheirLabelsOnce) {
    const std::string text = test_support::LogOfAChild("QEL_FOLLOWING_ONCE_LOG", "route-following-once", [] {
        GuestImage image;
        LoadStepRoute(image, test_support::course::ThreeWayFork());
        Prepare(image, {0, 5}, Near(image, 3, 3, 0.0f, 0.0f), {0, 5});
        PPCContext branch = FollowCall();
        FollowForms().native(branch, image.base());
        WritePosition(image, 0, 0);
        for (int tick = 0; tick < kTrajectoryTicks; ++tick) {
            WritePosition(image, ReadPosition(image).section, ReadPosition(image).offset, kPrevious);
            const Point3 q = TrajectoryPoint(image, tick);
            WriteFollowPoint(image, q.x, q.y, q.z);
            PPCContext ctx = FollowCall();
            FollowForms().native(ctx, image.base());
        }
        for (int pass = 0; pass < 2; ++pass) {
            PPCContext ctx = PointCall();
            PointForms().native(ctx, image.base());
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820FB680 TrackRoute::Follow", "sub_820FB100 TrackRoute::NoteShoulder",
                              "sub_820FA4A8 TrackRoute::TakeBranch", "sub_820FB2B0 TrackRoute::FullSearch",
                              "sub_820FA860 TrackRoute::Point"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
