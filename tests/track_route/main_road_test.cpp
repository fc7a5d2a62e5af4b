// ToMainRoad through its override with the route's switch off and on, on
// copies of one image: every word written (its working position at r1 - 144
// + 80 included), r3 and the flush bits compared, the rest of the frames
// below r1 masked. Main road: kind 0 in groups 0 to 6 and 9 on but 29;
// branches here are group 7 or 8, or kind 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/register_words.h"
#include "normalise_forms.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"
#include "track_route/flags.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using guest::Low;
using test_support::GuestImage;
using test_support::course::RouteBuilder;
using test_support::course::RouteSection;

constexpr uint32_t kWorkingWord = kStepEntryR1 - 144 + 80;

// Everything the translated frames below r1 hold but the working position.
test_support::ScratchMask ToMainRoadFrames() {
    return {{{kStepEntryR1 - 0x400, kWorkingWord - (kStepEntryR1 - 0x400)},
             {kWorkingWord + 4, kStepEntryR1 - (kWorkingWord + 4)}}};
}

struct Row {
    const char* what;
    Position from;
    uint64_t keep;  // r5 whole: only its low word is the flag
    Position to;
    uint32_t result;
};

void ExpectRows(const RouteBuilder& route, const std::vector<Row>& rows) {
    GuestImage image;
    LoadStepRoute(image, route);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WritePosition(image, row.from.section, row.from.offset);
        PPCContext ctx = NormaliseCall(0);
        ctx.r5 = row.keep;
        const auto outcome = test_support::RunBothForms(image, ctx, sub_820FA728,
                                                        FLAGS_native_track_route_storage_(), ToMainRoadFrames());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(Low(outcome.native.r3), row.result);
        test_support::ScopedSwitch native(FLAGS_native_track_route_storage_(), true);
        PPCContext run = ctx;
        sub_820FA728(run, image.base());
        EXPECT_EQ(ReadPosition(image), row.to);
    }
}

RouteSection& Section(RouteBuilder& route, int16_t count, uint8_t group, uint8_t kind = 0) {
    RouteSection& section = route.Add();
    section.slices.resize(static_cast<size_t>(count));
    section.group = group;
    section.kind = kind;
    return section;
}

void Link(RouteBuilder& route, int from, int index, int to, int16_t slice = 0) {
    route.sections[from].links[index] = {static_cast<int16_t>(to), slice};
}

// Main road 0 (40 slices) runs into 1 (40); the branch 3 (group 7, 30
// slices) leaves 0 by link 1 and rejoins 1, whose back links are 3 to
// section 0, 4 to the branch (group 7: StepBack rejects it) and 5 to
// section 2 (main road, group 2, 30 slices, with a back link to 0), the
// predecessor StepBack prefers.
RouteBuilder Junction() {
    RouteBuilder route;
    Section(route, 40, 0);
    Section(route, 40, 0);
    Section(route, 30, 2);
    Section(route, 30, 7);
    Link(route, 0, 0, 1);
    Link(route, 0, 1, 3);
    Link(route, 0, 2, 2);
    Link(route, 3, 0, 1);
    Link(route, 3, 3, 0, 39);
    Link(route, 2, 0, 1);
    Link(route, 2, 3, 0, 39);
    Link(route, 1, 3, 0, 39);
    Link(route, 1, 4, 3, 29);
    Link(route, 1, 5, 2, 29);
    return route;
}

TEST(ToMainRoad, JunctionRowsInBothForms) {
    ExpectRows(Junction(), {
                               {"on the main road", {0, 7}, 0, {0, 7}, 1},
                               {"on the main road, keep subtracts nothing", {0, 7}, 1, {0, 7}, 1},
                               // The first main-road mask selects group 7: the fork's branch.
                               {"on the main road past its end: the masks decide", {0, 42}, 1, {3, 2}, 1},
                               {"25 slices before the junction", {3, 5}, 0, {1, 0}, 1},
                               {"25 slices before, kept: 25 behind it", {3, 5}, 1, {2, 5}, 1},
                               {"keep in r5's high word alone is not set", {3, 5}, 0xFFFFFFFF00000000ull, {1, 0}, 1},
                               {"past the branch's end, kept: one slice on", {3, 31}, 1, {1, 1}, 1},
                           });
}

// The branch 1 (kind 1, 10 slices) ends without an ahead link; behind it
// lies main road 0 (12 slices). The forward walk runs off the route's end
// and the backward walk starts again from the given position.
TEST(ToMainRoad, ForwardWalkOffTheEndWalksBackFromTheStart) {
    RouteBuilder route;
    Section(route, 12, 0);
    Section(route, 10, 0, 1);
    Link(route, 0, 0, 1);
    Link(route, 1, 3, 0, 11);
    ExpectRows(route, {
                          {"walked back", {1, 4}, 0, {0, 11}, 1},
                          // total -1 - 4: kept, offset 11 + 5 runs past section 0's end
                          // into the branch again by its only ahead link.
                          {"walked back, kept", {1, 4}, 1, {1, 4}, 1},
                      });
}

// A row of sections of group 8 with main road at one end: found at ten
// sections' distance (the eleventh test), not at eleven; with none either
// way the answer is 0 and the position stays.
TEST(ToMainRoad, TenSectionsEitherWay) {
    RouteBuilder ahead;
    for (int s = 0; s < 13; ++s) Section(ahead, 3, s == 12 ? 0 : 8);
    for (int s = 0; s + 1 < 13; ++s) {
        Link(ahead, s, 0, s + 1);
        Link(ahead, s + 1, 3, s, 2);
    }
    ExpectRows(ahead, {
                          {"ten sections ahead", {2, 1}, 0, {12, 0}, 1},
                          {"ten sections ahead, kept", {2, 1}, 1, {2, 1}, 1},
                          {"eleven sections ahead", {1, 1}, 0, {1, 1}, 0},
                      });
    RouteBuilder behind;
    for (int s = 0; s < 13; ++s) Section(behind, 3, s == 0 ? 0 : 8);
    for (int s = 0; s + 1 < 13; ++s) {
        Link(behind, s, 0, s + 1);
        Link(behind, s + 1, 3, s, 2);
    }
    ExpectRows(behind, {
                           {"ten sections behind", {10, 1}, 0, {0, 2}, 1},
                           {"eleven sections behind", {11, 1}, 0, {11, 1}, 0},
                           {"twelve sections behind, kept", {12, 0}, 1, {12, 0}, 0},
                       });
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
