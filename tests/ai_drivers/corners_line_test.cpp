// The corners' line and their records as the head advances:
// ApplyCornerLine(s) writing each point once (from index 0 for a negative
// start, round the ring, up to the entry count, bent by the joins);
// AdvanceCorners dropping 5, by host copy and by the title's memcpy, and its
// guard for a path whose span leaves its region; and a path grown slice by
// slice along an S route of two overlapping opposite corners and along two
// same-turn corners, every step in both forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai_corners_guest.h"
#include "ai_drivers/corners.h"
#include "ai_drivers/flags.h"
#include "c_runtime/flags.h"
#include "corners_fixture.h"
#include "guest/byte_order.h"
#include "support/scoped_switch.h"

namespace ai_drivers_corners_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cf = ai_drivers::corner_frames;
constexpr uint32_t kOne = 0x82000A30u;

int16_t Half(const test_support::GuestImage& image, uint32_t address) { return image.Read<int16_t>(address); }
float Ideal(const test_support::GuestImage& image, const CornerWorld& world, int i) {
    return image.Read<float>(world.Entry(i) + ai_drivers::entry::kLaneOffset);
}
float Point(const CornerWorld& world, int point) {
    return world.image().Read<float>(world.Profile(0) + ai::corner_profile::kPoints +
                                     ai::corner_profile::kPointSize * static_cast<uint32_t>(point) +
                                     ai::corner_profile::kPointOffset);
}

struct LineCase {
    std::string name;
    int16_t start, next, entries, head;
    int first_index, first_point, written;  // the first path index and point written, how many
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
class ApplyLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(ApplyLineCases, WritesThePointsThePathHolds) {
    const LineCase& c = GetParam();
    const CornerWorld world({Profile(6, {0}, 0.5f, 2, 3, 4)});
    world.SetEntries(c.entries, c.head);
    world.SetCorners({{.profile = 0, .start = c.start, .end = static_cast<int16_t>(c.start + 6), .next = c.next}});
    world.image().Write<int32_t>(kArgumentWord, 0);
    const PPCContext ctx = world.Context(world.path(), kArgumentWord);
    ExpectSameForms(Call::kApplyCornerLine, world, ctx);
    const auto copy = AfterNative(Call::kApplyCornerLine, world, ctx);
    for (int k = 0; k < c.written; ++k)
        EXPECT_EQ(Ideal(copy, world, c.first_index + k), Point(world, c.first_point + k))
            << "point " << c.first_point + k;
    EXPECT_EQ(Half(copy, world.Corner(0) + co::kCornerId + 6), c.written ? c.first_point + c.written : c.next);
    // Nothing else of the ring: the entries before and after keep their words.
    const int after = c.first_index + c.written;
    if (after < 80 && c.written) {
        EXPECT_EQ(copy.Read<uint32_t>(world.Entry(after) + ai_drivers::entry::kLaneOffset),
                  world.Word(world.Entry(after) + ai_drivers::entry::kLaneOffset));
    }
    if (c.first_index > 0) {
        EXPECT_EQ(copy.Read<uint32_t>(world.Entry(c.first_index - 1) + ai_drivers::entry::kLaneOffset),
                  world.Word(world.Entry(c.first_index - 1) + ai_drivers::entry::kLaneOffset));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ApplyLineCases,
                         ::testing::Values(LineCase{"AllPointsInThePath", 2, 0, 10, 0, 2, 0, 6},
                                           LineCase{"UpToTheEntryCount", 2, 0, 5, 0, 2, 0, 3},
                                           LineCase{"FromTheNextPoint", 2, 4, 10, 0, 6, 4, 2},
                                           LineCase{"NegativeStartFromIndexZero", -3, 0, 10, 0, 0, 3, 3},
                                           LineCase{"NegativeStartPastTheNextPoint", -2, 4, 10, 0, 2, 4, 2},
                                           LineCase{"RoundTheRing", 1, 0, 10, 77, 1, 0, 6},
                                           LineCase{"AllWrittenAlready", 2, 6, 10, 0, 0, 0, 0},
                                           LineCase{"StartAtTheEntryCount", 4, 0, 4, 0, 0, 0, 0}),
                         [](const auto& info) { return info.param.name; });

// With both joins a point before the entry point moves by (entry - q) x the
// entry slope, one after the apex by (q - apex) x the exit slope, each one
// fused step rounded once (a point between both takes the entry's first).
TEST(ApplyCornerLine, JoinsBendThePointsBeforeTheEntryAndAfterTheApex) {
    const CornerWorld world({Profile(8, {0}, 0.5f, 5, 2, 6)});
    world.SetEntries(12);
    world.SetCorners({{.profile = 0,
                       .start = 1,
                       .end = 9,
                       .entry_joined = true,
                       .exit_joined = true,
                       .entry_slope = 0.3f,
                       .exit_slope = -0.7f}});
    world.image().Write<int32_t>(kArgumentWord, 0);
    const PPCContext ctx = world.Context(world.path(), kArgumentWord);
    ExpectSameForms(Call::kApplyCornerLine, world, ctx);
    const auto copy = AfterNative(Call::kApplyCornerLine, world, ctx);
    const auto fused = [](int n, float slope, float offset) {
        return static_cast<float>(
            std::fma(static_cast<double>(n), static_cast<double>(slope), static_cast<double>(offset)));
    };
    for (int q = 0; q < 8; ++q) {
        float expected = Point(world, q);
        if (q < 5) expected = fused(5 - q, 0.3f, expected);
        if (q > 2) expected = fused(q - 2, -0.7f, expected);
        EXPECT_EQ(Ideal(copy, world, 1 + q), expected) << "point " << q;
    }
}

// A join byte other than 1 applies no slope; an infinite slope goes through.
TEST(ApplyCornerLine, JoinBytesAndSpecialSlopes) {
    for (const uint8_t joined : {uint8_t{2}, uint8_t{0xFF}}) {
        const CornerWorld world({Profile(6, {0}, 0.5f, 2, 3, 4)});
        world.SetEntries(10);
        world.SetCorners({{.profile = 0, .start = 0, .end = 6, .entry_slope = INFINITY, .exit_slope = NAN}});
        world.image().Write<uint8_t>(world.Corner(0) + co::kEntryJoined, joined);
        world.image().Write<uint8_t>(world.Corner(0) + co::kExitJoined, 1);
        world.image().Write<int32_t>(kArgumentWord, 0);
        const PPCContext ctx = world.Context(world.path(), kArgumentWord);
        ExpectSameForms(Call::kApplyCornerLine, world, ctx);
        const auto copy = AfterNative(Call::kApplyCornerLine, world, ctx);
        EXPECT_EQ(Ideal(copy, world, 0), Point(world, 0));
        EXPECT_TRUE(std::isnan(Ideal(copy, world, 5)));
    }
}

TEST(ApplyCornerLines, EveryCornerInUseOnceThenNothing) {
    const CornerWorld world({Profile(6, {0}, 0.5f, 2, 3, 4), Profile(4, {0}, -0.5f, 1, 2, 3)});
    world.SetEntries(12);
    world.SetCorners({{.profile = 0, .start = -1, .end = 5, .next = 0},
                      {.profile = 1, .start = 4, .end = 8, .next = 0, .entry_joined = true, .entry_slope = 0.5f},
                      {.profile = -1},
                      {.profile = 0, .points = false, .start = 0, .end = 6}});
    const PPCContext ctx = world.Context(world.path());
    ExpectSameForms(Call::kApplyCornerLines, world, ctx);
    test_support::GuestImage copy = world.image().Clone();
    PPCContext run = ctx;
    RunNative(Call::kApplyCornerLines, run, copy.base());
    EXPECT_EQ(Half(copy, world.Corner(0) + co::kCornerId + 6), 6);
    EXPECT_EQ(Half(copy, world.Corner(1) + co::kCornerId + 6), 4);
    EXPECT_EQ(copy.Read<int32_t>(kEntryR1 - 32), 4) << "the index word ends at the count";
    // A second pass writes no path entry again.
    test_support::GuestImage again = copy.Clone();
    PPCContext second = ctx;
    RunNative(Call::kApplyCornerLines, second, again.base());
    for (const uint32_t address : ChangedAddresses(copy, again)) ADD_FAILURE() << "wrote " << address;
}

// ClearCornerKind: the kind word 0, whatever it held, and nothing else.
TEST(ClearCornerKind, ZeroesTheKindOnly) {
    for (const uint32_t kind : {3u, 0xFFFFFFFFu, 0u}) {
        const CornerWorld world({Profile(6, {0}, 0.5f, 2, 3, 4)});
        world.SetCorners({{.profile = 0, .start = 1, .end = 7}, {.profile = 0, .start = 2, .end = 8}});
        world.image().Write<uint32_t>(world.Corner(1) + co::kCornerKind, kind);
        const PPCContext ctx = world.Context(world.Corner(1));
        ExpectSameForms(Call::kClearCornerKind, world, ctx);
        const auto copy = AfterNative(Call::kClearCornerKind, world, ctx);
        EXPECT_EQ(copy.Read<uint32_t>(world.Corner(1) + co::kCornerKind), 0u);
        for (const uint32_t address : ChangedAddresses(world.image(), copy))
            EXPECT_TRUE(address >= world.Corner(1) + co::kCornerKind && address < world.Corner(1) + co::kSize)
                << address;
    }
}

// AdvanceCorners: corner 0 ends at 4, corner 1 at 20; the records move by
// host copy natively and by the title's memcpy translated.
struct AdvanceCase {
    std::string name;
    std::vector<CornerRecord> corners;
    int16_t dropped;
    std::vector<int16_t> ends_after;  // the corners left, their end indexes
};
void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.name; }
class AdvanceCases : public ::testing::TestWithParam<AdvanceCase> {};

CornerRecord Span(int profile, int16_t start, int16_t end) {
    return {.profile = profile,
            .id = static_cast<int16_t>(10 + profile),
            .start = start,
            .end = end,
            .next = 2,
            .turn_below = profile % 2 == 1,
            .entry_joined = true,
            .entry_slope = 0.25f * profile};
}

TEST_P(AdvanceCases, PassedCornersLeaveTheOthersMoveDown) {
    const AdvanceCase& c = GetParam();
    const CornerWorld world(
        {Profile(6, {0}, 0.5f, 2, 3, 4), Profile(6, {0}, -0.5f, 2, 3, 4), Profile(6, {0}, 0.5f, 2, 3, 4)});
    world.SetCorners(c.corners);
    for (size_t k = 0; k < c.corners.size(); ++k)  // the room word a drive writes
        world.image().Write<float>(world.Corner(static_cast<int>(k)) + co::kCornerRoom, 1.5f + k);
    world.image().Write<int16_t>(kArgumentWord, c.dropped);
    const PPCContext ctx = world.Context(world.path(), kArgumentWord);
    const auto outcome = RunForms(Call::kAdvanceCorners, world.image(), ctx);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

    const auto copy = AfterNative(Call::kAdvanceCorners, world, ctx);
    ASSERT_EQ(Half(copy, world.path() + pa::kCornerCount), static_cast<int16_t>(c.ends_after.size()));
    for (size_t k = 0; k < c.ends_after.size(); ++k) {
        const uint32_t rec = world.Corner(static_cast<int>(k));
        EXPECT_EQ(Half(copy, rec + co::kCornerId + 4), c.ends_after[k]);
        // Every other word of the record came with it.
        const int16_t id = Half(copy, rec + co::kCornerId);
        int from = -1;
        for (size_t j = 0; j < c.corners.size(); ++j)
            if (c.corners[j].id == id) from = static_cast<int>(j);
        ASSERT_GE(from, 0);
        EXPECT_EQ(Half(copy, rec + co::kCornerId + 2), c.corners[from].start - c.dropped);
        EXPECT_EQ(copy.Read<float>(rec + co::kCornerRoom), 1.5f + from);
        EXPECT_EQ(copy.Read<uint32_t>(rec + co::kTurnSign), world.Word(world.Corner(from) + co::kTurnSign));
    }
    for (size_t k = c.ends_after.size(); k < c.corners.size(); ++k) {
        const uint32_t rec = world.Corner(static_cast<int>(k));
        EXPECT_EQ(copy.Read<uint32_t>(rec + co::kProfile), 0u) << "slot " << k << " cleared";
        EXPECT_EQ(copy.Read<uint32_t>(rec + co::kTurnSign), world.K(kOne));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drops, AdvanceCases,
    ::testing::Values(
        AdvanceCase{"FiveDroppedMovesCornerOneDown", {Span(0, -2, 4), Span(1, 14, 20)}, 5, {15}},
        AdvanceCase{"NonePassed", {Span(0, -2, 4), Span(1, 14, 20)}, 3, {1, 17}},
        AdvanceCase{"EndingAtTheHeadHasPassed", {Span(0, -2, 4), Span(1, 14, 20)}, 4, {16}},
        AdvanceCase{"AllPassed", {Span(0, -2, 4), Span(1, 14, 20)}, 25, {}},
        AdvanceCase{"MiddlePassedTheLastMovesDown", {Span(0, -2, 10), Span(1, -4, 3), Span(2, 8, 20)}, 5, {5, 15}},
        AdvanceCase{
            "TwoPassedTwoMoves", {Span(0, -2, 1), Span(1, -4, 2), Span(2, 8, 20), Span(0, 20, 26)}, 5, {15, 21}},
        AdvanceCase{"NoCorners", {}, 5, {}}, AdvanceCase{"NegativeCountMovesBack", {Span(0, 0, 4)}, -3, {7}}),
    [](const auto& info) { return info.param.name; });

// The translated form's r3 is memcpy's destination of the last move.
TEST(AdvanceCorners, TranslatedLeavesTheLastMovesDestination) {
    const CornerWorld world({Profile(6, {0}, 0.5f, 2, 3, 4)});
    world.SetCorners({Span(0, -2, 1), Span(0, -4, 2), Span(0, 8, 20)});
    world.image().Write<int16_t>(kArgumentWord, 5);
    PPCContext ctx = world.Context(world.path(), kArgumentWord);
    test_support::GuestImage copy = world.image().Clone();
    RunTranslated(Call::kAdvanceCorners, ctx, copy.base());
    EXPECT_EQ(ctx.r3, kUpperGarbage | world.Corner(0));
}

// The guard: the 396 bytes from the path's +5164 must start at or below
// 0x9FFFFFFF and end inside the region they start in (regions begin at
// 0x90000000 and 0xA0000000). A path whose span crosses a region's end, or
// starts above 0x9FFFFFFF, changes nothing natively (its records would be
// moved by host copies); a span ending exactly at a region's end still moves
// its records.
struct GuardCase {
    std::string name;
    uint32_t span_start;
    bool moves;
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }
class AdvanceGuardCases : public ::testing::TestWithParam<GuardCase> {};

TEST_P(AdvanceGuardCases, MovesOnlyASpanInsideOneRegion) {
    const GuardCase& c = GetParam();
    const CornerWorld world({Profile(6, {0}, 0.5f, 2, 3, 4)});
    const uint32_t path = c.span_start - pa::kCorners;
    const uint32_t first = path + pa::kCorners, second = first + co::kSize;
    // Corner 0 ends at 3 and passes with 5 dropped; corner 1 (id 7, 10 to 20)
    // moves down into slot 0.
    world.image().Write<int16_t>(path + pa::kCornerCount, 2);
    world.image().Write<int16_t>(first + co::kCornerId, 4);
    world.image().Write<int16_t>(first + co::kCornerId + 4, 3);
    world.image().Write<int16_t>(second + co::kCornerId, 7);
    world.image().Write<int16_t>(second + co::kCornerId + 2, 10);
    world.image().Write<int16_t>(second + co::kCornerId + 4, 20);
    world.image().Write<int16_t>(kArgumentWord, 5);
    test_support::GuestImage copy = world.image().Clone();
    uint32_t last = 0;
    ai_drivers::AdvanceCorners(copy.base(), path, kArgumentWord, &last);
    if (!c.moves) {
        EXPECT_EQ(last, path);
        EXPECT_TRUE(ChangedAddresses(world.image(), copy).empty());
        return;
    }
    EXPECT_EQ(last, first);
    EXPECT_EQ(Half(copy, path + pa::kCornerCount), 1);
    EXPECT_EQ(Half(copy, first + co::kCornerId), 7);
    EXPECT_EQ(Half(copy, first + co::kCornerId + 2), 5);
    EXPECT_EQ(Half(copy, first + co::kCornerId + 4), 15);
    EXPECT_EQ(Half(copy, second + co::kCornerId), 0) << "the vacated slot is cleared";
}

INSTANTIATE_TEST_SUITE_P(
    Spans, AdvanceGuardCases,
    ::testing::Values(GuardCase{"EndsExactlyAtA0000000", 0xA0000000u - 396u, true},
                      GuardCase{"EndsExactlyAt90000000", 0x90000000u - 396u, true},
                      GuardCase{"Crosses90000000", 0x90000000u - 200u, false},
                      GuardCase{"CrossesA0000000", 0xA0000000u - 200u, false},
                      GuardCase{"StartsAtTheLastAddress", 0x9FFFFFFFu, false},
                      GuardCase{"StartsAboveA0000000", 0xA0000000u + 0x1000u, false}),
    [](const auto& info) { return info.param.name; });

// ---- a path grown along a route, both forms step by step ----

// What the path extension does for each new entry, in the order it does it:
// the entry's slice and section (DropOffRouteCorners when the section is new
// to the path's list), AddCornersAt before the count grows, then the corners'
// line, and every `advance_every` entries the head moves on by `advance`.
struct Growth {
    std::vector<uint32_t> slices;  // the slice record of each new entry
    std::vector<int16_t> sections;
    int advance_every = 0, advance = 0;
};

// `joined` (when given) counts the entries after which the path held two
// corners joined to each other.
void Grow(const Growth& growth, uint32_t path, bool native, PPCContext& ctx, uint8_t* base, int* joined = nullptr) {
    const auto half = [&](uint32_t at) { return guest::load_be<int16_t>(base, at); };
    const auto set_half = [&](uint32_t at, int v) { guest::store_be<int16_t>(base, at, static_cast<int16_t>(v)); };
    const auto run = [&](Call call, uint32_t r4) {
        ctx.r3 = path;
        ctx.r4 = r4;
        if (native)
            RunNative(call, ctx, base);
        else
            RunTranslated(call, ctx, base);
    };
    for (size_t k = 0; k < growth.slices.size(); ++k) {
        const int count = half(path + pa::kEntryCount);
        const int head = half(path + pa::kHeadIndex);
        const uint32_t entry = path + pa::kRing + 64 * static_cast<uint32_t>((head + count) % 80);
        guest::store_be<uint32_t>(base, entry + ai_drivers::entry::kSliceRecord, growth.slices[k]);
        const int sections = half(path + pa::kSectionCount);
        if (sections == 0 || half(path + pa::kSections + 2 * (sections - 1)) != growth.sections[k]) {
            if (sections < 8) {
                set_half(path + pa::kSections + 2 * sections, growth.sections[k]);
                set_half(path + pa::kSectionCount, sections + 1);
            }
            run(Call::kDropOffRouteCorners, 0);
        }
        run(Call::kAddCornersAt, entry);
        set_half(path + pa::kEntryCount, count + 1);
        run(Call::kApplyCornerLines, 0);
        if (joined != nullptr && half(path + pa::kCornerCount) >= 2 &&
            (guest::load_be<uint8_t>(base, path + pa::kCorners + co::kExitJoined) == 1 ||
             guest::load_be<uint8_t>(base, path + pa::kCorners + co::kSize + co::kEntryJoined) == 1))
            ++*joined;
        if (growth.advance_every > 0 && (k + 1) % growth.advance_every == 0) {
            set_half(path + pa::kHeadIndex, (head + growth.advance) % 80);
            set_half(path + pa::kEntryCount, count + 1 - growth.advance);
            guest::store_be<int16_t>(base, kArgumentWord, static_cast<int16_t>(growth.advance));
            run(Call::kAdvanceCorners, kArgumentWord);
        }
    }
}

struct RouteCase {
    std::string name;
    float second_turn;
    float first_exit_weight;
    int second_first_slice;  // where the second corner's references begin
    bool joins;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }
class GrowAlongCases : public ::testing::TestWithParam<RouteCase> {};

// In the plausible set K(0x82001BE0) equals K(0x82000A30), so the two turn
// signs agree and opposite corners join as same-turn ones: both sets run.
TEST_P(GrowAlongCases, EveryStepGivesTheSameWords) {
    const RouteCase& c = GetParam();
    for (const auto set :
         {test_support::physics::ConstantSet::kScrambled, test_support::physics::ConstantSet::kPlausible}) {
        SCOPED_TRACE(set == test_support::physics::ConstantSet::kScrambled ? "scrambled" : "plausible");
        // Corner 0: slices 2 to 9 of section 0; corner 1: from second_first_slice
        // on, over the end of section 0 into section 1. Corner 2: section 2 only.
        ai::CornerProfile first = Profile(8, {0}, 0.5f, 2, 4, 6);
        first.exit_weight = c.first_exit_weight;
        const ai::CornerProfile second = Profile(9, {0, 1}, c.second_turn, 3, 5, 7);
        const ai::CornerProfile third = Profile(5, {2}, -0.5f, 1, 2, 3);
        std::vector<ai::CornerReference> references;
        for (int p = 0; p < 8; ++p) references.push_back({0, 2 + p, 0, static_cast<uint16_t>(p)});
        for (int p = 0; p < 9; ++p) {
            const int slice = c.second_first_slice + p;
            references.push_back({slice / 12, slice % 12, 1, static_cast<uint16_t>(p)});
        }
        for (int p = 0; p < 5; ++p) references.push_back({2, 3 + p, 2, static_cast<uint16_t>(p)});
        const CornerWorld world({first, second, third}, references, set);
        world.SetSections({});
        world.SetCorners({});
        Growth growth;
        for (int s = 0; s < 36; ++s) {
            growth.slices.push_back(ai::SliceAddress(world.image(), s / 12, s % 12));
            growth.sections.push_back(static_cast<int16_t>(s / 12));
        }
        growth.advance_every = 7;
        growth.advance = 5;
        const uint32_t path = world.path();
        const PPCContext ctx = world.Context(path);
        test_support::ScratchMask mask;
        for (const Call call :
             {Call::kAddCornersAt, Call::kApplyCornerLines, Call::kAdvanceCorners, Call::kDropOffRouteCorners})
            for (const auto& range : CallFrames(call).ranges) mask.ranges.push_back(range);
        const auto outcome = test_support::RunTwoForms(
            world.image(), ctx, [&](PPCContext& x, uint8_t* base) { Grow(growth, path, false, x, base); },
            [&](PPCContext& x, uint8_t* base) { Grow(growth, path, true, x, base); }, mask);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

        // The native run held the two corners joined for a while, except across
        // the long gap.
        test_support::GuestImage copy = world.image().Clone();
        PPCContext run = ctx;
        int joined = 0;
        Grow(growth, path, true, run, copy.base(), &joined);
        if (c.joins)
            EXPECT_GT(joined, 0);
        else
            EXPECT_EQ(joined, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, GrowAlongCases,
                         ::testing::Values(RouteCase{"SRouteOverlappingOppositeCorners", -0.5f, 0.625f, 7, true},
                                           RouteCase{"SameTurnOverlapByTheExit", 0.5f, 0.625f, 8, true},
                                           RouteCase{"SameTurnOverlapByTheEntry", 0.5f, 3.0f, 7, true},
                                           RouteCase{"SameTurnShortGap", 0.5f, 0.625f, 11, true},
                                           RouteCase{"OppositeLongGap", -0.5f, 0.625f, 14, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_corners_test
