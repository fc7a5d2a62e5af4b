// A route range's walk in both forms: OnPath along the ahead links and into
// the listed branch at a fork, its answers at the ends and the distance it
// leaves in RangeDistance; Test with excluded sections and side links;
// Update keeping the answer as the state; DistanceOf (through Test's
// override, either form) and PositionOf; and the bounds that end a walk
// round a ring that misses the end section.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

#include "range_ends_route.h"
#include "range_path_route.h"
#include "support/log_file_capture.h"
#include "support/still_limiter_clock.h"
#include "track_zones/route_ranges.h"

namespace track_zones_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
namespace rr = track_zones::route_range;

// No RangeDistance written (Test answered before its walk).
constexpr int32_t kUntouched = static_cast<int32_t>(kDistanceCanary);

struct PathCase {
    const char* name;
    RangePlan range;
    int16_t section, offset;  // the position (halves unequal)
    uint32_t on_path;         // OnPath's answer
    int32_t distance;         // RangeDistance after OnPath
    uint32_t test;            // Test's answer
};

// Range A runs from (0, 2) to (6, 3) through the branch 3 at the fork of
// section 2. Distances count the position's offset plus the slice counts of
// the sections walked (0: 5, 1: 7, 2: 6, 3: 8, 4: 9, 5: 4, 6: 10).
constexpr RangePlan kA{0, 2, 6, 3, {3}};
constexpr RangePlan kWhole{0, 0, 6, 9};
constexpr RangePlan kWholeByFour{0, 0, 6, 9, {4}};
constexpr RangePlan kToFour{0, 0, 4, 2};
constexpr RangePlan kOnOne{1, 1, 1, 5, {}, {}, 1, 1};
constexpr RangePlan kOnOneAlone{1, 1, 1, 5, {}, {}, 1, 0};
constexpr RangePlan kWholeExcludingFive{0, 0, 6, 9, {3}, {5}};
constexpr RangePlan kOff{0, 2, 6, 3, {3}, {}, 0};
constexpr RangePlan kFromLinkTwo{15, 0, 5, 3};
constexpr RangePlan kFromSelfFork{8, 0, 6, 0};
// Forks whose link 0 (16) or link 1 (20) leads back to the fork before a
// link into the listed branch 17: the walk ends at the fork.
constexpr RangePlan kSelfFirstThenBranch{16, 0, 19, 2, {17}};
constexpr RangePlan kSelfSecondThenBranch{20, 0, 19, 2, {17}};
// From 0 to (3, 3) with the neighbours on: section 21 lies beside 3, is 4
// slices longer and shares its ahead link, so a position on 21 is carried
// to 3 four slices lower.
constexpr RangePlan kToThreeBeside{0, 0, 3, 3, {}, {}, 1, 1};

const PathCase kPathCases[] = {
    {"BeforeTheStartOffsetIsOutside", kA, 0, 1, 1, 1, 1},
    {"AtTheStartOffsetIsInside", kA, 0, 2, 2, 2, 2},
    {"OneSectionOnIsAnsweredByTheStartSection", kA, 1, 4, 2, 4 + 5, 2},
    {"AtTheEndOffsetIsInside", kA, 6, 3, 2, 3 + 5 + 7 + 6 + 8 + 4, 2},
    {"PastTheEndOffsetIsOutside", kA, 6, 4, 1, 4 + 5 + 7 + 6 + 8 + 4, 1},
    {"TheBranchAfterTheForkIsWalked", kA, 5, 2, 2, 2 + 5 + 7 + 6 + 8, 2},
    {"TheUnlistedSectionRightAfterTheForkIsStillAnsweredByTheEnds", kA, 4, 1, 2, 1 + 5 + 7 + 6, 2},
    {"ForkWithoutListedBranchesEndsTheWalk", kWhole, 5, 2, 1, 2 + 5 + 7 + 6, 1},
    {"ForkWithoutListedBranchesStillAnswersTheSectionsRightAfterIt", kWhole, 3, 2, 2, 2 + 5 + 7 + 6, 2},
    {"ForkIntoTheListedSecondLink", kWholeByFour, 5, 2, 2, 2 + 5 + 7 + 6 + 9, 2},
    // The position on link 1 past the end: the walk goes on along link 0
    // (3, 5, 6) to the dead end, not into 4.
    {"PastTheEndOnLinkOneWalksOnAlongLinkZero", kToFour, 4, 5, 1, 5 + 5 + 7 + 6 + 8 + 4 + 10, 1},
    {"TheOneLinkInUseMayBeLinkTwo", kFromLinkTwo, 5, 1, 2, 1 + 2 + 8, 2},
    {"AForkBackToItselfEndsTheWalk", kFromSelfFork, 10, 1, 1, 1 + 3, 1},
    {"ALinkZeroBackToTheForkEndsTheWalkBeforeTheListedBranch", kSelfFirstThenBranch, 18, 1, 1, 1 + 3, 1},
    {"ALinkOneBackToTheForkEndsTheWalkBeforeTheListedBranch", kSelfSecondThenBranch, 18, 1, 1, 1 + 2, 1},
    {"TheListedBranchAfterAForkBackToItselfIsStillAnsweredByTheEnds", kSelfFirstThenBranch, 17, 2, 2, 2 + 3, 2},
    // Test carries (21, o) across to (3, o - 4) and walks again.
    {"ASideSectionShiftedIntoTheRangeIsInside", kToThreeBeside, 21, 6, 1, 6 + 5 + 7 + 6, 2},
    {"ASideSectionShiftedOntoTheEndOffsetIsInside", kToThreeBeside, 21, 7, 1, 7 + 5 + 7 + 6, 2},
    {"ASideSectionShiftedPastTheEndOffsetIsOutside", kToThreeBeside, 21, 8, 1, 8 + 5 + 7 + 6, 1},
    {"ASideSectionShiftedBelowZeroIsNotCarried", kToThreeBeside, 21, 2, 1, 2 + 5 + 7 + 6, 1},
    {"OneSectionRangeInside", kOnOne, 1, 3, 2, 3, 2},
    {"OneSectionRangeOtherSection", kOnOne, 2, 3, 1, 3, 1},
    {"OneSectionRangeSideSectionInsideThroughItsSideLink", kOnOne, 7, 3, 1, 3, 2},
    {"OneSectionRangeSideSectionPastTheEnd", kOnOne, 7, 6, 1, 6, 1},
    {"OneSectionRangeWithoutNeighboursIgnoresTheSideSection", kOnOneAlone, 7, 3, 1, 3, 1},
    {"ExcludedSectionIsOutsideBetweenTheEnds", kWholeExcludingFive, 5, 2, 2, 2 + 5 + 7 + 6 + 8, 1},
    {"SectionNotExcludedIsInside", kWholeExcludingFive, 3, 2, 2, 2 + 5 + 7 + 6, 2},
    {"RangeOffAnswersZero", kOff, 1, 4, 0, kUntouched, 0},
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class RangePath : public testing::TestWithParam<PathCase> {};

TEST_P(RangePath, OnPathAnswersAndLeavesTheDistanceInBothForms) {
    const PathCase& c = GetParam();
    GuestImage image;
    LoadPathRoute(image);
    SetUpRange(image, c.range);
    WritePosition(image, kPositionAt, c.section, c.offset);
    const PPCContext ctx = RangeContext(kRangeAt, kPositionAt);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage run = image.Clone();
        EXPECT_EQ(RunPath(run, ctx, PathCall::kOnPath, native).r3, c.on_path);
        EXPECT_EQ(run.Read<int32_t>(kRangeDistanceAt), c.distance);
    }
    ExpectSamePathForms(image, ctx, PathCall::kOnPath);
}

TEST_P(RangePath, TestAnswersInBothForms) {
    const PathCase& c = GetParam();
    GuestImage image;
    LoadPathRoute(image);
    SetUpRange(image, c.range);
    WritePosition(image, kPositionAt, c.section, c.offset);
    const PPCContext ctx = RangeContext(kRangeAt, kPositionAt);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage run = image.Clone();
        EXPECT_EQ(RunPath(run, ctx, PathCall::kTest, native).r3, c.test);
        EXPECT_EQ(run.Read<uint32_t>(kRangeAt + rr::kState), c.range.state) << "Test leaves the state";
    }
    ExpectSamePathForms(image, ctx, PathCall::kTest);
}

TEST_P(RangePath, UpdateKeepsTheAnswerAsTheStateInBothForms) {
    const PathCase& c = GetParam();
    for (uint32_t before : {1u, 2u}) {
        SCOPED_TRACE(before);
        GuestImage image;
        LoadPathRoute(image);
        SetUpRange(image, c.range);
        const bool off = c.range.state == 0;
        if (!off) image.Write<uint32_t>(kRangeAt + rr::kState, before);
        WritePosition(image, kPositionAt, c.section, c.offset);
        const PPCContext ctx = RangeContext(kRangeAt, kPositionAt);
        for (bool native : {false, true}) {
            SCOPED_TRACE(native ? "native" : "translated");
            GuestImage run = image.Clone();
            EXPECT_EQ(RunPath(run, ctx, PathCall::kUpdate, native).r3, c.test == 2 ? 1u : 0u);
            EXPECT_EQ(run.Read<uint32_t>(kRangeAt + rr::kState), off ? 0u : c.test) << "off stays off";
        }
        ExpectSamePathForms(image, ctx, PathCall::kUpdate);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RangePath, testing::ValuesIn(kPathCases),
                         [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// A position whose section is negative: Update tests nothing, keeps the
// state and answers whether it already was 2.
TEST(RangeUpdate, NegativeSectionKeepsTheStateAndAnswersFromIt) {
    for (uint32_t state : {1u, 2u}) {
        SCOPED_TRACE(state);
        GuestImage image;
        LoadPathRoute(image);
        SetUpRange(image, {kA.s0, kA.o0, kA.s1, kA.o1, {3}, {}, state});
        WritePosition(image, kPositionAt, -1, 3);
        const PPCContext ctx = RangeContext(kRangeAt, kPositionAt);
        for (bool native : {false, true}) {
            SCOPED_TRACE(native ? "native" : "translated");
            GuestImage run = image.Clone();
            EXPECT_EQ(RunPath(run, ctx, PathCall::kUpdate, native).r3, state == 2 ? 1u : 0u);
            EXPECT_EQ(run.Read<uint32_t>(kRangeAt + rr::kState), state);
            EXPECT_EQ(run.Read<uint32_t>(kRangeDistanceAt), kDistanceCanary) << "no walk";
        }
        ExpectSamePathForms(image, ctx, PathCall::kUpdate);
    }
}

// ---- DistanceOf ----

struct DistanceCase {
    const char* name;
    uint32_t state;
    int16_t section, offset;
    int32_t distance;
    RangePlan range = kA;  // its state set from `state`
};

const DistanceCase kDistanceCases[] = {
    {"OnTheStartSectionItIsTheOffset", 1, 0, 3, 3},
    {"OneSectionOnItIsTheStartCountPlusTheOffset", 1, 1, 4, 5 + 4},
    {"PastTheForkAlongTheBranch", 2, 5, 2, 2 + 5 + 7 + 6 + 8},
    {"OutsideItIsMinusOne", 1, 0, 1, -1},
    {"PastTheEndItIsMinusOne", 2, 6, 4, -1},
    {"ARangeThatIsOffIsStillTestedAsOn", 0, 1, 4, 5 + 4},
    {"ARangeThatIsOffOutsideIsMinusOne", 0, 0, 1, -1},
    // The walk of the position carried from 21 to (3, 2) is the last one.
    {"ThroughASideLinkItIsTheCarriedPositionsDistance", 1, 21, 6, 2 + 5 + 7 + 6, kToThreeBeside},
    {"ThroughASideLinkShiftedBelowZeroItIsMinusOne", 1, 21, 2, -1, kToThreeBeside},
};

void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.name; }

class RangeDistanceOf : public testing::TestWithParam<DistanceCase> {};

// The translated DistanceOf reaches Test through its override: the answer,
// the state it puts back and every word are the same with the switch either
// way.
TEST_P(RangeDistanceOf, AnswersAndPutsTheStateBackWithTestEitherWay) {
    const DistanceCase& c = GetParam();
    GuestImage image;
    LoadPathRoute(image);
    RangePlan range = c.range;
    range.state = c.state;
    SetUpRange(image, range);
    WritePosition(image, kPositionAt, c.section, c.offset);
    const PPCContext ctx = RangeContext(kRangeAt, kPositionAt);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "Test native" : "Test translated");
        GuestImage run = image.Clone();
        EXPECT_EQ(RunPath(run, ctx, PathCall::kDistanceOf, native).r3,
                  static_cast<uint64_t>(static_cast<uint32_t>(c.distance)) | (c.distance < 0 ? ~0ull << 32 : 0))
            << "a distance zero-extended, -1 as li r3,-1 leaves it";
        EXPECT_EQ(run.Read<uint32_t>(kRangeAt + rr::kState), c.state);
    }
    ExpectSamePathForms(image, ctx, PathCall::kDistanceOf);
}

INSTANTIATE_TEST_SUITE_P(Cases, RangeDistanceOf, testing::ValuesIn(kDistanceCases),
                         [](const testing::TestParamInfo<DistanceCase>& info) { return std::string(info.param.name); });

// ---- PositionOf ----

struct PositionCase {
    const char* name;
    RangePlan range;
    int32_t distance;
    int16_t section, offset;  // the result
    bool cycle = false;       // the walk comes back without a lower rest
};

constexpr RangePlan kRingNoEnd{9, 0, 0, 0};
constexpr RangePlan kZeroRing{12, 0, 0, 0};
constexpr RangePlan kZeroDeadEnd{14, 0, 0, 0};
constexpr RangePlan kSameSection{1, 0, 1, 0};

const PositionCase kPositionCases[] = {
    {"BelowTheStartCountStaysOnTheStart", kA, 3, 0, 3},
    {"NegativeDistanceStaysOnTheStart", kA, -3, 0, -3},
    {"TheStartCountIsTheNextSectionsBeginning", kA, 5, 1, 0},
    {"ThroughTheForkAlongTheBranch", kA, 20, 3, 2},
    {"ReachingTheEndKeepsTheRestPastItsCount", kA, 100, 6, 70},
    {"OneSectionRangeTakesTheLowHalfOfAnyDistance", kSameSection, 70000, 1, static_cast<int16_t>(70000 & 0xFFFF)},
    {"AForkWithoutListedBranchesKeepsTheWalkBeforeIt", kWhole, 40, 2, 4},
    {"AForkBackToItselfKeepsTheWalkThere", kFromSelfFork, 10, 8, 1},
    {"ALinkZeroBackToTheForkKeepsTheWalkThereBeforeTheListedBranch", kSelfFirstThenBranch, 10, 16, 1},
    {"ALinkOneBackToTheForkKeepsTheWalkThereBeforeTheListedBranch", kSelfSecondThenBranch, 5, 20, 1},
    {"ARingOfSlicesEndsWhenTheRestRunsOut", kRingNoEnd, 33, 9, 3},
    {"ARingOfNoSlicesStopsWhereItCameBack", kZeroRing, 5, 12, 5, true},
    {"ADeadEndOfNoSlicesStopsThere", kZeroDeadEnd, 3, 14, 3, true},
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class RangePositionOf : public testing::TestWithParam<PositionCase> {};

int Count(std::string_view text, std::string_view needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// PositionOf has its translated form only and calls nothing.
TEST_P(RangePositionOf, FindsThePositionTheDistanceAlong) {
    const PositionCase& c = GetParam();
    GuestImage image;
    LoadPathRoute(image);
    SetUpRange(image, c.range);
    for (uint32_t at = kResultAt - 4; at < kResultAt + 8; at += 4) image.Write<uint32_t>(at, kCanary);
    const PPCContext ctx = RangeContext(kResultAt, kRangeAt, static_cast<uint32_t>(c.distance));
    const test_support::StillLimiterClock clock;
    test_support::LogFileCapture log("qel_position_of");
    PPCContext left = RunPath(image, ctx, PathCall::kPositionOf, false);
    PPCContext given = ctx;
    EXPECT_EQ(image.Read<int16_t>(kResultAt), c.section);
    EXPECT_EQ(image.Read<int16_t>(kResultAt + 2), c.offset);
    EXPECT_EQ(image.Read<uint32_t>(kResultAt - 4), kCanary);
    EXPECT_EQ(image.Read<uint32_t>(kResultAt + 4), kCanary);
    for (unsigned r = 25; r < 32; ++r) EXPECT_EQ(left.gpr(r), given.gpr(r)) << "r" << r << " given back";
    EXPECT_EQ(Count(log.Text(), "RouteRange::PositionOf: the walk of the range at 0x40020000 came back to section"),
              c.cycle ? 1 : 0)
        << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Cases, RangePositionOf, testing::ValuesIn(kPositionCases),
                         [](const testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.name); });

// ---- the walk's bound ----

// The slices a walk adds on `sections` sections round the ring 9, 10, 11
// (4, 6, 5) from 9.
int32_t RingSlices(int sections) {
    constexpr int32_t kRing[] = {4, 6, 5};
    int32_t slices = 0;
    for (int k = 0; k < sections; ++k) slices += kRing[k % 3];
    return slices;
}

// The bound is the loaded route's own section count: routes of three sizes.
class RangeOnPathBound : public testing::TestWithParam<int> {};

// From section 9 the walk goes round the ring 9, 10, 11 and never meets the
// end section 0: it stops after as many steps as the route has sections,
// with 1, having added a slice count for each section it stood on.
TEST_P(RangeOnPathBound, AnUnreachableEndStopsAfterTheRoutesSectionCountWithOneLine) {
    const int sections = GetParam();
    GuestImage image;
    LoadPathRoute(image, sections);
    SetUpRange(image, {9, 0, 0, 0});
    WritePosition(image, kPositionAt, 6, 1);
    const PPCContext ctx = RangeContext(kRangeAt, kPositionAt);
    const std::string line = "RouteRange::OnPath: the walk of the range at 0x40020000 from section 9 took " +
                             std::to_string(sections) + " steps without reaching section 0; taken as not on it";
    test_support::StillLimiterClock clock;
    for (PathCall call : {PathCall::kOnPath, PathCall::kTest, PathCall::kUpdate}) {
        for (bool native : {false, true}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(call) << (native ? " native" : " translated"));
            clock.Advance(std::chrono::seconds(1));
            GuestImage run = image.Clone();
            test_support::LogFileCapture log("qel_on_path_bound");
            const PPCContext left = RunPath(run, ctx, call, native);
            EXPECT_EQ(left.r3, call == PathCall::kUpdate ? 0u : 1u);
            EXPECT_EQ(run.Read<int32_t>(kRangeDistanceAt), 1 + RingSlices(sections));
            EXPECT_EQ(Count(log.Text(), line), 1) << log.Text();
        }
        ExpectSamePathForms(image, ctx, call);
    }
}

// The same ring reached past a fork's branch: the bound counts every step
// from the start section.
TEST_P(RangeOnPathBound, ARingBehindABranchIsBoundToo) {
    const int sections = GetParam();
    GuestImage image;
    LoadPathRoute(image, sections);
    SetUpRange(image, {8, 0, 0, 0, {9}});
    WritePosition(image, kPositionAt, 6, 2);
    const PPCContext ctx = RangeContext(kRangeAt, kPositionAt);
    const std::string steps = "took " + std::to_string(sections) + " steps without reaching section 0";
    test_support::StillLimiterClock clock;
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        clock.Advance(std::chrono::seconds(1));
        GuestImage run = image.Clone();
        test_support::LogFileCapture log("qel_on_path_bound");
        EXPECT_EQ(RunPath(run, ctx, PathCall::kOnPath, native).r3, 1u);
        // 8, then the rest of the steps round 9, 10, 11.
        EXPECT_EQ(run.Read<int32_t>(kRangeDistanceAt), 2 + 3 + RingSlices(sections - 1));
        EXPECT_EQ(Count(log.Text(), steps), 1) << log.Text();
    }
    ExpectSamePathForms(image, ctx, PathCall::kOnPath);
}

INSTANTIATE_TEST_SUITE_P(Sections, RangeOnPathBound, testing::Values(kPathSections, 23, 40),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

// A bad route is walked on every tick: the bound's line and the cycle's line
// each go out at most once a second, whichever form and range meet them, and
// the walks stop the same way when their line is held back.
TEST(RangeWalkLines, AreLoggedAtMostOnceASecond) {
    GuestImage image;
    LoadPathRoute(image);
    SetUpRange(image, {9, 0, 0, 0});
    WritePosition(image, kPositionAt, 6, 1);
    const PPCContext on_path = RangeContext(kRangeAt, kPositionAt);
    const PPCContext position_of = RangeContext(kResultAt, kRangeAt, 5);
    GuestImage zero_ring;
    LoadPathRoute(zero_ring);
    SetUpRange(zero_ring, {12, 0, 0, 0});
    const std::string bound = "RouteRange::OnPath: the walk of the range at 0x40020000 from section 9 took";
    const std::string cycle = "RouteRange::PositionOf: the walk of the range at 0x40020000 came back to section 12";

    test_support::StillLimiterClock clock;
    test_support::LogFileCapture log("qel_walk_lines");
    auto tick = [&] {
        for (bool native : {false, true}) {
            GuestImage run = image.Clone();
            for (PathCall call : {PathCall::kOnPath, PathCall::kTest, PathCall::kUpdate})
                EXPECT_EQ(RunPath(run, on_path, call, native).r3, call == PathCall::kUpdate ? 0u : 1u);
            EXPECT_EQ(run.Read<int32_t>(kRangeDistanceAt), 1 + RingSlices(kPathSections));
        }
        GuestImage run = zero_ring.Clone();
        RunPath(run, position_of, PathCall::kPositionOf, false);
        EXPECT_EQ(run.Read<int16_t>(kResultAt), 12);
        EXPECT_EQ(run.Read<int16_t>(kResultAt + 2), 5);
    };
    for (int k = 0; k < 3; ++k) tick();
    EXPECT_EQ(Count(log.Text(), bound), 1) << log.Text();
    EXPECT_EQ(Count(log.Text(), cycle), 1) << log.Text();
    clock.Advance(std::chrono::milliseconds(999));
    tick();
    EXPECT_EQ(Count(log.Text(), bound), 1) << "still within the second";
    EXPECT_EQ(Count(log.Text(), cycle), 1);
    clock.Advance(std::chrono::milliseconds(1));
    tick();
    tick();
    EXPECT_EQ(Count(log.Text(), bound), 2) << log.Text();
    EXPECT_EQ(Count(log.Text(), cycle), 2) << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_zones_test
