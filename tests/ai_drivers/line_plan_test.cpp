// The line planning end to end: PlanLine with and without corners and
// FollowTargets, both forms word for word with every frame word compared.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "ai_drivers/line.h"
#include "ai_drivers/records.h"
#include "line_fixture.h"

namespace line_test {
namespace {
namespace QEL_TEST_UNIT {

namespace en = ai_drivers::entry;
namespace lf = ai_drivers::line_frames;

// PlanLine's own frame lies directly below the caller's r1, so its saved words are read at this
// address plus their offsets. The native runs are read here as well, because that form has to
// leave the same frame words.
constexpr uint32_t kPlanFrame = kEntryR1 - lf::kPlanLine;

// `image` only finds where path index i lies; the offsets themselves come from `run`. Passing
// image.image() as the run therefore gives the offsets before the call, which is how the tests
// state that nothing changed.
std::vector<float> Lines(const LineImage& image, const test_support::GuestImage& run, int count) {
    std::vector<float> lines;
    for (int i = 0; i < count; ++i) lines.push_back(image.LineIn(run, i));
    return lines;
}

// ---- Without corners ----

TEST(PlanLine, FewerThanTwoLineEntriesChangeNoOffset) {
    // Planning starts at index 1, so a line count of 0 or 1 leaves no index to plan although five
    // entries exist.
    for (int16_t line_count : {0, 1}) {
        LineImage image(ConstantSet::kScrambled, 70);
        // A continuation would show at once: index 1 would become 3 + 1 = 4 instead of keeping its
        // 3.
        image.SetEntries(std::vector<EntryWords>(5, EntryWords{.line = 3.0f, .shift = 1.0f}), line_count);
        const PPCContext ctx = image.Context();
        ExpectSame(image.Compare(Fn::kPlanLine, ctx));
        const auto run = image.RunNative(Fn::kPlanLine, ctx);
        EXPECT_EQ(Lines(image, run.image, 5), Lines(image, image.image(), 5));
        // Both index words are set before the count is tested, so they hold 1 even when no entry
        // is planned.
        EXPECT_EQ(run.image.Read<int32_t>(kPlanFrame + lf::kCurrentIndex), 1);
        EXPECT_EQ(run.image.Read<int32_t>(kPlanFrame + lf::kSpreadStart), 1);
    }
}

// Unlike PlanLine, FollowTargets leaves its spread start word alone when there is nothing to
// follow. That word is therefore compared with what the frame held before the call, not with 1.
TEST(FollowTargets, FewerThanTwoLineEntriesWriteOnlyTheIndexWord) {
    for (int16_t line_count : {0, 1}) {
        LineImage image;
        // The lane offset of 2 differs from the line offset of 0, so one step towards a target
        // would be seen.
        image.SetEntries(std::vector<EntryWords>(4, EntryWords{.lane = 2.0f}), line_count);
        const PPCContext ctx = image.Context();
        ExpectSame(image.Compare(Fn::kFollowTargets, ctx));
        const auto run = image.RunNative(Fn::kFollowTargets, ctx);
        EXPECT_EQ(Lines(image, run.image, 4), Lines(image, image.image(), 4));
        const uint32_t frame = kEntryR1 - lf::kFollowTargets;
        EXPECT_EQ(run.image.Read<int32_t>(frame + lf::kFollowIndex), 1);
        EXPECT_EQ(run.image.Read<uint32_t>(frame + lf::kFollowSpreadStart),
                  image.image().Read<uint32_t>(frame + lf::kFollowSpreadStart));
    }
}

// One path without corners and the offsets planned on it. `expected` needs at least as many values
// as `entries`, because the test indexes it by the entry count.
struct StraightCase {
    const char* name;
    std::vector<EntryWords> entries;
    std::vector<float> expected;  // the planned offsets of indices 0 .. n - 1
};

class StraightLineTest : public ::testing::TestWithParam<StraightCase> {};

// Without corners each entry continues its predecessor by its own shift,
// moving towards its usable bounds by at most the step time (0.75) where the
// continuation leaves them, and to its hard limits with the excess blended.
TEST_P(StraightLineTest, ContinuesThePreviousOffset) {
    const StraightCase& c = GetParam();
    // The scrambled constants only serve the comparison of the two forms. The expected offsets
    // depend on the plausible ones and are checked for that set alone.
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        LineImage image(set, 78);
        image.SetEntries(c.entries, static_cast<int16_t>(c.entries.size()));
        const PPCContext ctx = image.Context();
        ExpectSame(image.Compare(Fn::kPlanLine, ctx));
        const auto run = image.RunNative(Fn::kPlanLine, ctx);
        const auto lines = Lines(image, run.image, static_cast<int>(c.entries.size()));
        if (set == ConstantSet::kPlausible) {
            for (size_t i = 0; i < lines.size(); ++i) EXPECT_FLOAT_EQ(lines[i], c.expected[i]) << "index " << i;
        }
        // The index word is left at the value that ended the loop, one past the last planned
        // index: 4 for a path of four entries.
        EXPECT_EQ(run.image.Read<int32_t>(kPlanFrame + lf::kCurrentIndex), static_cast<int32_t>(c.entries.size()));
        EXPECT_EQ(run.ctx.r3, ctx.r3) << "r3 stays the path";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Continuation, StraightLineTest,
    ::testing::Values(
        StraightCase{"WithinTheBounds",
                     {{.line = 1.0f}, {.shift = 0.5f}, {.shift = -2.0f}, {.shift = 0.25f}},
                     {1.0f, 1.5f, -0.5f, -0.25f}},
        StraightCase{"AboveTheHighBoundByAtMostTheStepTime",
                     {{.line = 0.0f}, {.shift = 3.0f, .high_bound = 1.0f}, {.shift = 0.0f, .high_bound = 2.5f}},
                     {0.0f, 2.25f, 2.25f}},
        StraightCase{"BelowTheLowBoundByLessThanTheStepTime",
                     {{.line = 0.0f}, {.shift = -1.5f, .low_bound = -1.0f}, {.shift = -0.25f, .low_bound = -1.0f}},
                     {0.0f, -1.0f, -1.0f}},
        StraightCase{"PastTheHardLimitBlendedBackOverTheEntries",
                     {{.line = 0.0f},
                      {.shift = 1.0f},
                      {.shift = 1.0f},
                      {.shift = 1.0f},
                      {.shift = 1.0f, .high_limit = 0.0f}},
                     // 4 at index 4 lacks -4: 1/4, 2/4, 3/4 of it on 1 .. 3.
                     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        StraightCase{"ANestedClampLeavesTheBlendOfTheLaterEntries",
                     {{.line = 0.0f},
                      {.shift = 1.0f},
                      {.shift = 1.0f, .low_limit = 1.5f},
                      {.shift = 1.0f},
                      {.shift = 1.0f, .high_limit = 0.0f}},
                     // Index 4 lacks -4: index 3 takes 3 - 3 = 0, index 2 would take
                     // 2 - 2 = 0 < 1.5 and takes 1.5 plus the correction meant for 3:
                     // (1.5 - 0) / 2 x 1 = 0.75; index 1 gets half of 1.5 - 2.
                     {0.0f, 0.75f, 2.25f, 0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Mode 1: every entry aims at its predecessor's lane offset, not its own.
TEST(FollowTargets, AimsAtThePreviousLaneOffset) {
    LineImage image(ConstantSet::kPlausible, 75);
    // A step this long never limits the movement, so each entry reaches its target at once and the
    // result shows only which lane offset was aimed at.
    image.SetStepTime(100.0f);
    image.SetEntries({{.line = 0.0f, .lane = 1.0f}, {.lane = -2.0f}, {.lane = 3.0f}, {.high_bound = 2.0f, .lane = 9.0f}},
                     4);
    const PPCContext ctx = image.Context();
    ExpectSame(image.Compare(Fn::kFollowTargets, ctx));
    const auto run = image.RunNative(Fn::kFollowTargets, ctx);
    // Index 1 takes lane 0's 1, index 2 takes lane 1's -2, and index 3 aims at lane 2's 3 but
    // stops at its own high bound of 2. The 9 on the last entry is nobody's target.
    EXPECT_EQ(Lines(image, run.image, 4), (std::vector<float>{0.0f, 1.0f, -2.0f, 2.0f}));
    const uint32_t frame = kEntryR1 - lf::kFollowTargets;
    EXPECT_EQ(run.image.Read<int32_t>(frame + lf::kFollowIndex), 4);
    // With entries to follow, the spread start is written and stays 1: an excess would be blended
    // back as far as index 1, never into entry 0.
    EXPECT_EQ(run.image.Read<int32_t>(frame + lf::kFollowSpreadStart), 1);
}

// ---- Corners ----

// 30 entries at offset 0 with lane offsets of their own, a wide bound.
LineImage CornerImage(const std::vector<CornerShape>& corners, int16_t line_count = 30,
                      ConstantSet set = ConstantSet::kScrambled) {
    LineImage image(set, 61);
    std::vector<EntryWords> entries(30);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Lane offsets run from -1 to 1.25 in a cycle of seven and shifts from 0 to 0.125 in a
        // cycle of three. Neighbouring entries thus differ, and reading the wrong one changes the
        // result.
        entries[i].lane = 0.375f * static_cast<float>(i % 7) - 1.0f;
        entries[i].shift = 0.0625f * static_cast<float>(i % 3);
    }
    // All 30 entries exist whatever the line count is. A plan that stops at 10 can so be checked
    // for leaving entries 10 to 29 alone.
    image.SetEntries(entries, line_count);
    image.SetStepTime(2.0f);
    image.SetCorners(corners);
    return image;
}

struct CornerCase {
    const char* name;
    std::vector<CornerShape> corners;
    int16_t line_count;
    bool ends;  // a phase ends the plan: r3 = 1
};

class CornerPlanTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerPlanTest, BothFormsAgreeInEveryWord) {
    const CornerCase& c = GetParam();
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const LineImage image = CornerImage(c.corners, c.line_count, set);
        const PPCContext ctx = image.Context();
        const auto outcome = image.Compare(Fn::kPlanLine, ctx);
        ExpectSame(outcome);
        // A plan that runs to its end leaves the whole 64-bit r3 as passed, including the garbage
        // above the path's address. Only a plan ended by a phase replaces it, with 1.
        EXPECT_EQ(outcome.translated.r3, c.ends ? 1u : ctx.r3);
        const auto run = image.RunNative(Fn::kPlanLine, ctx);
        EXPECT_EQ(image.LineIn(run.image, 0), image.LineIn(image.image(), 0)) << "entry 0 never changes";
    }
}

// A phase's target is the corner's start plus the profile point. The ending cases: an approach
// from 9 aims at 9 + 1 = 10 with a line count of 10, an exit at 4 + 6 = 10 meets the count
// exactly, and an apex at 4 + 9 = 13 lies beyond 12. In the case of the start behind the index,
// the first corner exits at 10 + 6 = 16, so the second one, starting at 12, lies behind it.
INSTANTIATE_TEST_SUITE_P(
    Corners, CornerPlanTest,
    ::testing::Values(
        CornerCase{"OneCornerThenTheContinuation", {{.start = 5, .turn_sign = 1.0f, .ideal = 2.0f}}, 30, false},
        CornerCase{"ALeftHandCorner", {{.start = 4, .turn_sign = -1.0f, .ideal = -2.0f}}, 30, false},
        CornerCase{"TwoCorners",
                   {{.start = 3, .ideal = 1.0f}, {.start = 14, .turn_sign = -1.0f, .entry_point = 3, .ideal = -1.5f}},
                   30, false},
        CornerCase{"AnApproachEndingAtLineCount", {{.start = 9}}, 10, true},
        CornerCase{"AnExitAtLineCount", {{.start = 4, .exit_point = 6}}, 10, true},
        CornerCase{"AnApexBeyondLineCount", {{.start = 4, .apex_point = 9}}, 12, true},
        CornerCase{"AStartAtZeroDoesNotMoveBack", {{.start = 0}, {.start = -3, .ideal = 4.0f}}, 30, false},
        CornerCase{"AStartBehindTheIndexPlansAgain", {{.start = 10}, {.start = 12, .entry_point = 1}}, 30, false},
        CornerCase{"ANullProfileOrPointsIsSkipped",
                   {{.start = 5, .profile = false}, {.start = 6, .points = false}}, 30, false},
        CornerCase{"PhasesBehindTheIndexAreSkipped",
                   {{.start = 8, .entry_point = 1, .apex_point = 1, .exit_point = 1}, {.start = 2}}, 30, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A phase whose target reaches lineCount ends the whole plan: a second
// corner and the continuation plan nothing.
TEST(PlanLine, APhaseAtLineCountSkipsLaterCornersAndTheContinuation) {
    // The exit at 4 + 6 = 10 equals the line count, so the corner at 7 with its ideal offset of 5
    // must leave no trace. All 30 offsets are compared, not just the ten within the count.
    const LineImage one = CornerImage({{.start = 4, .exit_point = 6}}, 10);
    const LineImage two = CornerImage({{.start = 4, .exit_point = 6}, {.start = 7, .ideal = 5.0f}}, 10);
    const auto a = one.RunNative(Fn::kPlanLine, one.Context());
    const auto b = two.RunNative(Fn::kPlanLine, two.Context());
    EXPECT_EQ(Lines(one, a.image, 30), Lines(two, b.image, 30));
    EXPECT_EQ(b.ctx.r3, 1u);
}

// The approach aims at entry n + 1's lane offset; without that entry at the
// corner's first ideal offset.
TEST(PlanLine, TheApproachAimsAtTheIdealOffsetWhenEntryNPlusOneIsMissing) {
    // The corner starts at 6, so the approach wants entry 7. The line count of 6 stays the same in
    // every call; only the entry count decides whether entry 7 exists.
    auto plan = [](int16_t entry_count, float ideal) {
        LineImage image = CornerImage({{.start = 6, .ideal = ideal}}, 6, ConstantSet::kPlausible);
        // This replaces the entry count of 30 that CornerImage set, so it has to follow it. With 7
        // entries the last valid index is 6.
        image.SetCounts(entry_count, 6);
        ExpectSame(image.Compare(Fn::kPlanLine, image.Context()));
        const auto run = image.RunNative(Fn::kPlanLine, image.Context());
        return Lines(image, run.image, 6);
    };
    // Entry 7 present: the ideal offset is not read.
    EXPECT_EQ(plan(30, 1.0f), plan(30, -3.0f));
    // Entry 7 missing (entryCount 7): it is.
    EXPECT_NE(plan(7, 1.0f), plan(7, -3.0f));
}

// An empty path has no entry 0: the approach of a corner then starts with
// an absent previous entry, takes no step and reads nothing from page 0, and
// the plan ends in it (lineCount 0 is at most n + 1).
TEST(PlanLine, AnAbsentPreviousEntryReadsNothingFromPageZero) {
    // The two patterns are a quiet NaN and 1.0. Anything read through a null entry would bring
    // either a NaN or a value near 1 into the plan.
    for (uint32_t fill : {0x7FC00000u, 0x3F800000u}) {
        LineImage image = CornerImage({{.start = 3}, {.start = 5}}, 0);
        // The counts go to 0 after the entries were written, so their 30 offsets are still in
        // memory and can be checked for being untouched.
        image.SetCounts(0, 0);
        for (uint32_t at = 0; at < 64; at += 4) image.SetWord(at, fill + at);
        const auto outcome = image.Compare(Fn::kPlanLine, image.Context());
        ExpectSame(outcome);
        EXPECT_EQ(outcome.translated.r3, 1u);
        const auto run = image.RunNative(Fn::kPlanLine, image.Context());
        // The previous entry word records the absent entry as 0, while the index and the phase's
        // start are still 1, as on a filled path.
        EXPECT_EQ(run.image.Read<uint32_t>(kPlanFrame + lf::kPreviousEntry), 0u);
        EXPECT_EQ(run.image.Read<int32_t>(kPlanFrame + lf::kCurrentIndex), 1);
        // The phase opens its own frame below PlanLine's, so its start word is found relative to
        // that frame and not to the caller's r1.
        EXPECT_EQ(run.image.Read<int32_t>(kPlanFrame - lf::kPhaseBelowPlan + lf::kPhaseStart), 1);
        EXPECT_EQ(Lines(image, run.image, 30), Lines(image, image.image(), 30));
    }
}

// ---- A seeded sweep ----

TEST(LinePlanning, ASeededSweepAgreesInBothForms) {
    // The fixed seed repeats the same rounds with the same standard library. Every draw comes from
    // this one generator, so adding, removing or reordering a draw changes all the paths after it.
    std::mt19937 random(0x51EEDu);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 120; ++round) {
        // Even rounds take the plausible constants and odd ones the scrambled, 60 of each.
        const ConstantSet set = round % 2 ? ConstantSet::kScrambled : ConstantSet::kPlausible;
        LineImage image(set, static_cast<int16_t>(pick(0, 79)));
        const int count = pick(0, 80);
        std::vector<EntryWords> entries(static_cast<size_t>(count));
        for (EntryWords& e : entries) {
            e.line = uniform(-4, 4);
            e.shift = uniform(-1.5f, 1.5f);
            e.low_limit = uniform(-5, 0);
            e.high_limit = uniform(0, 5);
            // A usable bound may lie up to 0.5 outside its hard limit, and the two bounds may
            // cross: a low limit of -0.5 plus 2 gives 1.5, a high limit of 0.5 less 2 gives -1.5.
            e.low_bound = e.low_limit + uniform(-0.5f, 2);
            e.high_bound = e.high_limit - uniform(-0.5f, 2);
            e.lane = uniform(-4, 4);
        }
        // The line count is at most the entry count, and may be 0 or 1 on a filled path, where
        // nothing is planned.
        image.SetEntries(entries, static_cast<int16_t>(count == 0 ? 0 : pick(0, count)));
        image.SetStepTime(uniform(0.05f, 3.0f));
        std::vector<CornerShape> corners(static_cast<size_t>(pick(0, 8)));
        for (CornerShape& c : corners) {
            // Starts reach from before the path to past the end of shorter ones.
            c.start = static_cast<int16_t>(pick(-3, 70));
            c.turn_sign = pick(0, 1) ? 1.0f : -1.0f;
            c.entry_point = static_cast<int16_t>(pick(0, 8));
            // Each point is drawn as a distance from the one before, which keeps entry, apex and
            // exit in order while still allowing them to coincide. The exit can be as far as point
            // 24.
            c.apex_point = static_cast<int16_t>(c.entry_point + pick(0, 8));
            c.exit_point = static_cast<int16_t>(c.apex_point + pick(0, 8));
            c.ideal = uniform(-4, 4);
            // About one corner in ten has no profile. The null points word is left to the corner
            // cases above.
            c.profile = pick(0, 9) != 0;
        }
        image.SetCorners(corners);
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectSame(image.Compare(Fn::kPlanLine, image.Context()));
        ExpectSame(image.Compare(Fn::kFollowTargets, image.Context()));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace line_test

namespace line_test {
namespace {
namespace QEL_TEST_UNIT {

// Bounds the avoidance left infinite or NaN (a lane count of 0 divides by
// zero there): the step limit still moves the line by at most the step time
// and the hard limits hold every offset, in both forms and both modes.
TEST(LinePlanning, NonFiniteBoundsLeaveEveryOffsetWithinTheLimits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both bounds on one side, crossed, NaN in either or both places, and fully open, so each
    // comparison with a bound meets a value that fails or passes it without limit.
    const std::vector<std::pair<float, float>> bounds = {{inf, inf}, {-inf, -inf}, {inf, -inf}, {nan, nan},
                                                         {nan, 1.0f}, {-1.0f, nan}, {-inf, inf}};
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        for (const auto& [low, high] : bounds) {
            for (bool corner : {false, true}) {
                LineImage image(set, 66);
                std::vector<EntryWords> entries(12);
                // Entry 0 keeps its finite defaults. With open bounds the shifts of 0.5 pass the
                // hard limit of 2 at index 5 (2.5), so the limits have work to do.
                for (size_t i = 1; i < entries.size(); ++i)
                    entries[i] = {.shift = 0.5f, .low_limit = -2.0f, .high_limit = 2.0f, .low_bound = low,
                                  .high_bound = high, .lane = 1.0f};
                image.SetEntries(entries, 12);
                // The phases aim at 4, 5 and 7, all below the 12 entries, so the corner does not
                // end the plan and the continuation runs after it.
                if (corner) image.SetCorners({{.start = 2, .entry_point = 2, .apex_point = 3, .exit_point = 5}});
                for (Fn fn : {Fn::kPlanLine, Fn::kFollowTargets}) {
                    SCOPED_TRACE(::testing::Message() << "bounds " << low << ", " << high << " corner " << corner
                                                      << " mode " << (fn == Fn::kFollowTargets));
                    ExpectSame(image.Compare(fn, image.Context()));
                    const auto run = image.RunNative(fn, image.Context());
                    for (int i = 1; i < 12; ++i) {
                        const float line = image.LineIn(run.image, i);
                        // Written as a range test so that a NaN offset fails, since both
                        // comparisons are false for it.
                        EXPECT_TRUE(line >= -2.0f && line <= 2.0f) << "index " << i << ": " << line;
                    }
                }
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace line_test
