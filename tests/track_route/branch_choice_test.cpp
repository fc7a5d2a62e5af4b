// TakeBranch on a small fork, native against translated through a test
// adapter (it has no override: native Follow is its only caller): each row
// a position, a branch index n, the position it ends at and the answer. The
// translated form runs with the route's switch off, so that the Normalize it
// ends in is translated too; every word written, r3 and the flush bits are
// compared, the translated frames below r1 masked.
#include "track_route/branch_choice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/register_words.h"
#include "qel_pch.h"
#include "step_route.h"
#include "support/scoped_switch.h"
#include "track_route/flags.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using guest::Low;
using test_support::GuestImage;
using test_support::ScopedSwitch;
using test_support::course::RouteBuilder;
using test_support::course::RouteSection;

constexpr uint32_t kBranchWord = test_support::kScratch + 0x2030;

// The kind bytes of the side branches: sections 2 and 3 ahead, section 5
// behind.
struct SideKinds {
    uint8_t two, three, five;
};
constexpr SideKinds kKindsOneTwo{0x02, 0x42, 0x01};
constexpr SideKinds kKindsThreeFour{0x04, 0x44, 0x13};

// Section 0 (4 slices) forks ahead into sections 1 (link 0, kind 0, 5
// slices), 2 (link 1, kind 2, 6 slices) and 3 (link 2, kind byte 0x42: kind
// 2, 7 slices); behind it link 3 leads to section 4 (3 slices) and link 5 to
// section 5 (8 slices, kind 1). Every count differs, so the offset shows
// whose count was added or taken off. `side` replaces the side branches'
// kind bytes: kinds 4 ahead and 3 behind rank as 2 and 1 do.
RouteBuilder Fork(SideKinds side = kKindsOneTwo) {
    RouteBuilder route;
    const int16_t counts[] = {4, 5, 6, 7, 3, 8};
    const uint8_t kinds[] = {0x00, 0x00, side.two, side.three, 0x00, side.five};
    for (int s = 0; s < 6; ++s) {
        RouteSection& section = route.Add();
        section.slices.resize(static_cast<size_t>(counts[s]));
        section.kind = kinds[s];
    }
    auto link = [&](int from, int index, int to) { route.sections[from].links[index] = {static_cast<int16_t>(to), 0}; };
    link(0, 0, 1);
    link(0, 1, 2);
    link(0, 2, 3);
    link(0, 3, 4);
    link(0, 5, 5);
    return route;
}

TwoForms TakeBranchForms() {
    return {[](PPCContext& ctx, uint8_t* base) {
                ScopedSwitch translated(FLAGS_native_track_route_storage_(), false);
                sub_820FA4A8(ctx, base);
            },
            [](PPCContext& ctx, uint8_t* base) {
                ctx.r3 = track_route::TakeBranch(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
            }};
}

struct Row {
    const char* what;
    Position from;
    int32_t n;
    Position to;
    uint32_t result;
};

void ExpectRows(const RouteBuilder& route, const std::vector<Row>& rows) {
    GuestImage image;
    LoadStepRoute(image, route);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WritePosition(image, row.from.section, row.from.offset);
        image.Write<int32_t>(kBranchWord, row.n);
        PPCContext ctx = StepCall();
        ctx.r5 = kBranchWord;
        const PPCContext translated = ExpectSameForms(image, ctx, TakeBranchForms(), {{{kStepEntryR1 - 0x400, 0x400}}});
        EXPECT_EQ(Low(translated.r3), row.result);
        PPCContext native = ctx;
        TakeBranchForms().native(native, image.base());
        EXPECT_EQ(ReadPosition(image), row.to);
        EXPECT_EQ(Low(native.r3), row.result);
        EXPECT_EQ(image.Read<int32_t>(kBranchWord), row.n) << "n is never written";
    }
}

// The same rows with the side branches of kinds 2 and 1, then 4 and 3.
TEST(TakeBranch, ForkRowsInBothForms) {
    for (const SideKinds side : {kKindsOneTwo, kKindsThreeFour}) {
        SCOPED_TRACE(testing::Message() << "side kind bytes " << int{side.two} << ", " << int{side.three} << ", "
                                        << int{side.five});
        ExpectRows(Fork(side), {
                                   {"a normal position stays, n 0", {0, 2}, 0, {0, 2}, 1},
                                   {"a normal position stays, n 7", {0, 3}, 7, {0, 3}, 1},
                                   {"a normal position stays, n -1", {2, 0}, -1, {2, 0}, 1},
                                   // Past the end: link 2 and 1 lead to kind 2 (or 4), link 0 to kind 0.
                                   {"past the end, n 0 takes link 0", {0, 5}, 0, {1, 1}, 1},
                                   {"past the end, n 1 takes link 2", {0, 5}, 1, {3, 1}, 1},
                                   {"past the end, n 2 takes link 1", {0, 5}, 2, {2, 1}, 1},
                                   {"past the end, n 3 has no link", {0, 5}, 3, {0, 5}, 0},
                                   {"a negative n takes the first", {0, 4}, -5, {1, 0}, 1},
                                   {"past the entered section's end clamps", {0, 13}, 0, {1, 4}, 0},
                                   // Before the start: link 3 to kind 0, link 5 to kind 1 (or 3).
                                   {"before the start, n 0 takes link 3", {0, -2}, 0, {4, 1}, 1},
                                   {"before the start, n 1 takes link 5", {0, -2}, 1, {5, 6}, 1},
                                   {"before the start, n 2 has no link", {0, -2}, 2, {0, -2}, 0},
                                   {"before the entered section's start clamps", {0, -5}, 0, {4, 0}, 0},
                               });
    }
}

// Link 5 leads to a section of kind 0: taken first only when that section
// has a back link of its own, else never.
TEST(TakeBranch, OpenBackLinkNeedsABackLinkOfItsOwn) {
    RouteBuilder without = Fork();
    without.sections[5].kind = 0;
    ExpectRows(without, {
                            {"link 5 without its own back link is skipped", {0, -1}, 0, {4, 2}, 1},
                            {"and has no second place", {0, -1}, 1, {0, -1}, 0},
                        });
    RouteBuilder outside = Fork();
    outside.sections[5].kind = 0;
    outside.sections[5].links[4] = {6, 0};  // one past the last section
    ExpectRows(outside, {
                            {"link 5 whose only back link leaves the route is skipped", {0, -1}, 0, {4, 2}, 1},
                            {"and has no second place either", {0, -1}, 1, {0, -1}, 0},
                        });
    RouteBuilder with = Fork();
    with.sections[5].kind = 0x30;  // kind 0 under a high nibble
    with.sections[5].links[4] = {4, 0};
    ExpectRows(with, {
                         {"link 5 with a back link comes first", {0, -1}, 0, {5, 7}, 1},
                         {"then link 3", {0, -1}, 1, {4, 2}, 1},
                         {"then nothing", {0, -1}, 2, {0, -1}, 0},
                     });
}

// A link whose section lies outside the route is no link: its place in the
// order is skipped and the count of candidates shrinks.
TEST(TakeBranch, LinkOutsideTheRouteIsNoLink) {
    RouteBuilder route = Fork();
    route.sections[0].links[2] = {40, 0};
    route.sections[0].links[5] = {6, 0};  // one past the last section
    ExpectRows(route, {
                          {"ahead: link 0 first", {0, 4}, 0, {1, 0}, 1},
                          {"ahead: then link 1", {0, 4}, 1, {2, 0}, 1},
                          {"ahead: then nothing", {0, 4}, 2, {0, 4}, 0},
                          {"back: link 3 only", {0, -1}, 0, {4, 2}, 1},
                          {"back: then nothing", {0, -1}, 1, {0, -1}, 0},
                      });
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
