// The line points in both forms (entries 1 .. lineCount - 1, the ring
// wrapping past slot 79), and the start of an empty path beside the car on
// the routes with side sections and a fork.
#include <gtest/gtest.h>

#include "ai_drivers/guest_globals.h"
#include "path_fixture.h"

namespace ai_drivers_path_test {
namespace {
namespace QEL_TEST_UNIT {

namespace course = test_support::course;
using test_support::physics::ConstantSet;

struct PointsCase {
    const char* name;
    int16_t head, line_count;
};

class RefreshPointsCases : public testing::TestWithParam<PointsCase> {};

// Compares the forms first, then runs the native one on the world's own image to see which entries
// it touched. The loop at the end goes by entry, so it follows the ring from the head.
TEST_P(RefreshPointsCases, PlacesTheLinePointsOfEntriesOneToTheLineCount) {
    const PointsCase& c = GetParam();
    PathWorld world(course::StraightChain(3, 12), {{kSlot, 0, 1}}, ConstantSet::kScrambled);
    world.image().Write<int16_t>(world.path() + pa::kHeadIndex, c.head);
    world.image().Write<int16_t>(world.path() + pa::kLineCount, c.line_count);
    // Every slot on a slice of its own, with an offset of its own.
    for (int slot = 0; slot < 80; ++slot) {
        const uint32_t e = world.path() + pa::kRing + en::kSize * static_cast<uint32_t>(slot);
        // Slot 7, for example, gets section 1 and slice 35 % 12 = 11.
        world.image().Write<uint32_t>(e + en::kSliceRecord, world.Slice(slot % 3, (slot * 5) % 12));
        // Runs from -1.0 to 1.25 in steps of 0.375 and is never zero, so the offset always counts.
        world.image().Write<float>(e + en::kLineOffset, 0.375f * static_cast<float>(slot % 7) - 1.0f);
        // Fills the point with a NaN pattern that carries the slot number, so a point left alone
        // cannot pass for a computed one.
        for (uint32_t k = 0; k < 3; ++k) world.image().Write<uint32_t>(e + 4 * k, 0x7FA00000u + slot);
    }
    const PPCContext ctx = world.Context(world.path());
    const PPCContext left = ExpectSameForms(Call::kRefreshPoints, world.image(), ctx);
    EXPECT_EQ(left.r3, world.path());
    RunNativeOn(Call::kRefreshPoints, world.image(), ctx);
    for (int i = 0; i < 80; ++i) {
        const uint32_t e = world.Entry(i);
        // Entry 0 is never refreshed. With head 75 and count 12, entries 1 to 11 lie in slots 76
        // to 79 and 0 to 6; with count 1 or -4 no entry qualifies.
        const bool refreshed = i >= 1 && i < c.line_count;
        const uint32_t s = world.Word(e + en::kSliceRecord);
        // Only the second word is compared with the slice, since a refreshed point takes it over
        // unchanged. The other two are covered by the comparison of the forms.
        EXPECT_EQ(world.Word(e + 4) == world.Word(s + 4), refreshed) << "entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, RefreshPointsCases,
                         testing::Values(PointsCase{"NoneBelowTwo", 3, 1}, PointsCase{"NegativeCount", 3, -4},
                                         PointsCase{"Twelve", 0, 12}, PointsCase{"WrappingPastTheLastSlot", 75, 12},
                                         PointsCase{"TheWholeRing", 40, 80}),
                         [](const auto& info) { return std::string(info.param.name); });

// The car beside the road: the start may move onto a linked section the
// branch choice prefers and on whose slice the car stands.
struct SideCase {
    const char* name;
    // A function rather than a finished route, because PathWorld takes its route by value and the
    // test builds a new world for each mask list.
    course::RouteBuilder (*make)();
    int section, slice;
    float across;
};

course::RouteBuilder Sides() { return course::SideSections(6); }
course::RouteBuilder Fork() { return course::ThreeWayFork(); }
// The middle section of kind 1 loses every comparison: its links win.
course::RouteBuilder LosingMiddle() {
    auto route = course::SideSections(6);
    route.sections[1].kind = 1;
    return route;
}

class FindSideSectionRoutes : public testing::TestWithParam<SideCase> {};

// The car is recorded on section 1, slice 2, but stands 8 to one side. The start must move to
// section 4 for +8 and section 3 for -8, and keep slice 2.
TEST(FindSideSection, ACarOnASideSectionStartsThereWhenItsSectionLoses) {
    for (const float across : {8.0f, -8.0f}) {
        SCOPED_TRACE(across);
        PathWorld world(LosingMiddle(), {{kSlot, 1, 2, 0.0f, across}}, ConstantSet::kPlausible);
        const PPCContext ctx = world.Context(world.path(), kStartWord, world.point(), 0);
        ExpectSameForms(Call::kFindSideSection, world.image(), ctx);
        RunNativeOn(Call::kFindSideSection, world.image(), ctx);
        EXPECT_EQ(world.Half(kStartWord), across > 0 ? 4 : 3) << "the side section the car stands on";
        EXPECT_EQ(world.Half(kStartWord + 2), 2) << "at the car's slice";
    }
}

TEST_P(FindSideSectionRoutes, AgreesInBothFormsForEveryMaskList) {
    const SideCase& c = GetParam();
    for (uint32_t kind = 0; kind < 9; ++kind) {
        SCOPED_TRACE(kind);
        // A new world each time, so the start word written by one run cannot reach the next.
        PathWorld world(c.make(), {{kSlot, c.section, c.slice, 0.0f, c.across}}, ConstantSet::kPlausible);
        // Nine lists 16 bytes apart, from 0x82008970 to 0x820089F0.
        const uint32_t masks = 0x82008970u + 16 * kind;
        const PPCContext ctx = world.Context(world.path(), kStartWord, world.point(), masks);
        const PPCContext left = ExpectSameForms(Call::kFindSideSection, world.image(), ctx);
        RunNativeOn(Call::kFindSideSection, world.image(), ctx);
        // The result in r3 is the start word itself, section in the upper half and slice in the
        // lower: section 4, slice 2 reads 0x00040002. The cast leaves the upper 32 bits of r3 out
        // of the check.
        EXPECT_EQ(static_cast<uint32_t>(left.r3), world.Word(kStartWord));
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, FindSideSectionRoutes,
                         testing::Values(SideCase{"BesideOnThePositiveSide", &Sides, 1, 2, 8.0f},
                                         SideCase{"BesideOnTheNegativeSide", &Sides, 1, 3, -8.0f},
                                         SideCase{"OnTheMiddleSection", &Sides, 1, 2, 0.0f},
                                         SideCase{"AtTheForksEnd", &Fork, 0, 5, 0.0f},
                                         SideCase{"OnASideSectionBesideALosingOne", &LosingMiddle, 1, 2, 8.0f},
                                         SideCase{"OnTheOtherSideBesideALosingOne", &LosingMiddle, 1, 3, -8.0f},
                                         SideCase{"BesideTheForksEnd", &Fork, 0, 5, -6.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_path_test
