// Race::FarRacersAround on the scripted route: 1 for a counted racer
// farther behind than the behind bound, plus 2 for one farther ahead than the
// ahead bound, the distances split into behind and ahead at the title's
// split word. Counted: the other main entries with flag 0x1, none of 0x4,
// 0x8 and 0x20, a section, and their section's road kind the racer's.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "support/racers_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::racers;
using ppc_ops::U32;
namespace re = racer_entry;

constexpr uint32_t kIndexWord = kScratch;
constexpr uint32_t kSplit = physics::kZeroWord;                         // Z
constexpr uint32_t kBehindBound = physics::course_words::kIndexStep;    // B0
constexpr uint32_t kAheadBound = physics::racer_route_words::kAheadBound;  // A0

// Sections 0 and 2 are road kind 0, section 1 kind 1; slices are 4 long, so
// with the bounds at -40 and 40 a racer is far beyond 10 slices.
const std::vector<Section> kSections{{100, 0}, {100, 1}, {100, 0}};
constexpr uint32_t kCounted = re::kFar;

struct Bounds {
    float split = 0.0f, behind = -40.0f, ahead = 40.0f;
};

GuestImage FarImage(const std::vector<Racer>& racers, const Bounds& bounds,
                    ConstantSet constants = ConstantSet::kScrambled) {
    GuestImage image = MakeRacersImage({.constants = constants, .racers = racers, .sections = kSections});
    physics::WriteK(image, kSplit, bounds.split);
    physics::WriteK(image, kBehindBound, bounds.behind);
    physics::WriteK(image, kAheadBound, bounds.ahead);
    return image;
}

PPCContext Far(const GuestImage& image, int32_t index) {
    image.Write<int32_t>(kIndexWord, index);
    PPCContext ctx = MakeContext();
    ctx.r3 = kRaceObject;
    ctx.r4 = kIndexWord;
    for (int r = 26; r <= 31; ++r) ctx.gpr(r) = 0x0101010101010101ull * static_cast<uint64_t>(r);
    ctx.f29 = 29.5;
    ctx.f30 = 30.5;
    ctx.f31 = 31.5;
    ctx.lr = race::kReturnAddress;
    sub_82170920(ctx, image.base());
    return ctx;
}

Racer At(uint32_t flags, int16_t section, int16_t slice) { return Racer{.flags = flags, .section = section, .slice = slice}; }

struct FarCase {
    const char* name;
    std::vector<Racer> racers;
    int32_t index = 0;
    uint32_t result;
    size_t distances;  // TrackRoute::Distance calls: the racers counted
    Bounds bounds{};
};

const Racer kCentre = At(re::kFollowed | kCounted, 0, 50);

void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }

class FarRacers : public ::testing::TestWithParam<FarCase> {};

TEST_P(FarRacers, SumBehindAndAhead) {
    const FarCase& c = GetParam();
    GuestImage image = FarImage(c.racers, c.bounds);
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);

    PPCContext ctx = Far(image, c.index);

    EXPECT_EQ(U32(ctx.r3), c.result);
    const auto distances = racer_fakes.log.To(callee::kDistance);
    EXPECT_EQ(distances.size(), c.distances);
    for (const LoggedCall& d : distances) {
        EXPECT_EQ(d.r3, kRouteObject);
        EXPECT_EQ(d.r4, Entry(static_cast<uint32_t>(c.index)) + re::kSection) << "from the racer's position";
        EXPECT_NE(d.r5, d.r4) << "never the racer itself";
    }
    // The frame gives back what it saved.
    EXPECT_EQ(U32(ctx.r1), kStackTop - 0x100);
    for (int r = 26; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), 0x0101010101010101ull * static_cast<uint64_t>(r)) << r;
    EXPECT_EQ(ctx.f29, 29.5);
    EXPECT_EQ(ctx.f30, 30.5);
    EXPECT_EQ(ctx.f31, 31.5);
    EXPECT_EQ(U32(ctx.lr), race::kReturnAddress);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Route, FarRacers,
    ::testing::Values(
        FarCase{"a_racer_alone_gives_0", {kCentre}, 0, 0, 0},
        FarCase{"a_racer_far_behind_gives_1", {kCentre, At(kCounted, 0, 30)}, 0, 1, 1},
        FarCase{"a_racer_far_ahead_gives_2", {kCentre, At(kCounted, 0, 61)}, 0, 2, 1},
        FarCase{"far_both_ways_gives_3", {kCentre, At(kCounted, 0, 61), At(kCounted, 0, 30)}, 0, 3, 2},
        FarCase{"exactly_the_behind_bound_is_not_far", {kCentre, At(kCounted, 0, 40)}, 0, 0, 1},
        FarCase{"exactly_the_ahead_bound_is_not_far", {kCentre, At(kCounted, 0, 60)}, 0, 0, 1},
        FarCase{"near_racers_either_way_give_0", {kCentre, At(kCounted, 0, 45), At(kCounted, 0, 55)}, 0, 0, 2},
        FarCase{"a_near_racer_after_a_far_one_keeps_the_far",
                {kCentre, At(kCounted, 0, 20), At(kCounted, 0, 45), At(kCounted, 0, 99), At(kCounted, 0, 52)},
                0, 3, 4},
        FarCase{"a_followed_racer_is_not_counted", {kCentre, At(kCounted | re::kFollowed, 0, 0)}, 0, 0, 0},
        FarCase{"a_racer_chosen_first_is_not_counted", {kCentre, At(kCounted | re::kChosenFirst, 0, 0)}, 0, 0, 0},
        FarCase{"an_excluded_racer_is_not_counted", {kCentre, At(kCounted | re::kExcludedA, 0, 99)}, 0, 0, 0},
        FarCase{"a_racer_without_bit_1_is_not_counted", {kCentre, At(re::kHasVehicle | 0x2, 0, 99)}, 0, 0, 0},
        FarCase{"other_bits_do_not_exclude",
                {kCentre, At(kCounted | re::kHasVehicle | re::kExcludedB | re::kFromCarEntry, 0, 99)}, 0, 2, 1},
        FarCase{"a_racer_without_a_section_is_not_counted", {kCentre, At(kCounted, -1, 99)}, 0, 0, 0},
        FarCase{"another_road_kind_is_not_counted", {kCentre, At(kCounted, 1, 99)}, 0, 0, 0},
        FarCase{"another_section_of_the_same_kind_is_counted", {kCentre, At(kCounted, 2, 0)}, 0, 2, 1},
        FarCase{"a_racer_without_a_section_counts_none",
                {At(kCounted, -1, 50), At(kCounted, 0, 0), At(kCounted, 0, 99)}, 0, 0, 0},
        FarCase{"the_racer_may_be_any_main_entry",
                {At(kCounted, 0, 0), At(kCounted, 1, 0), At(kCounted, 2, 50), At(kCounted, 2, 99)}, 2, 3, 2},
        FarCase{"the_racers_own_flags_do_not_matter",
                {At(kCounted, 0, 99), At(0, 0, 50)}, 1, 2, 1},
        FarCase{"a_higher_split_makes_a_behind_racer_ahead",
                {kCentre, At(kCounted, 0, 45)}, 0, 2, 1, Bounds{.split = -100.0f, .behind = -40.0f, .ahead = -50.0f}},
        FarCase{"a_distance_equal_to_the_split_is_ahead",
                {kCentre, At(kCounted, 0, 50)}, 0, 2, 1, Bounds{.split = 0.0f, .behind = 5.0f, .ahead = -5.0f}},
        FarCase{"the_bounds_are_the_title_words",
                {kCentre, At(kCounted, 0, 45), At(kCounted, 0, 52)}, 0, 3, 2,
                Bounds{.split = 0.0f, .behind = -10.0f, .ahead = 4.0f}},
        FarCase{"an_unordered_split_sends_every_racer_ahead",
                {kCentre, At(kCounted, 0, 0), At(kCounted, 0, 99)}, 0, 2, 2,
                Bounds{.split = kNaN, .behind = -40.0f, .ahead = 40.0f}},
        FarCase{"an_unordered_behind_bound_never_counts_behind",
                {kCentre, At(kCounted, 0, 0)}, 0, 0, 1, Bounds{.split = 0.0f, .behind = kNaN, .ahead = 40.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

// A distance the route answers as NaN is neither below the split nor above
// the ahead bound, nor below the behind bound: it changes neither running
// bound, and the far racers before and after it still count. A comparison
// taken the other way round would store the NaN as the running bound, which
// no later racer beats and the result never counts.
struct UnorderedCase {
    const char* name;
    std::vector<float> distances;  // what TrackRoute::Distance answers, racer by racer
    uint32_t result;
};

void PrintTo(const UnorderedCase& c, std::ostream* os) { *os << c.name; }

class FarRacersUnorderedDistance : public ::testing::TestWithParam<UnorderedCase> {};

TEST_P(FarRacersUnorderedDistance, ChangesNeitherBound) {
    const UnorderedCase& c = GetParam();
    std::vector<Racer> racers{kCentre};
    for (size_t k = 0; k < c.distances.size(); ++k) racers.push_back(At(kCounted, 0, 0));
    GuestImage image = FarImage(racers, {});
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);
    size_t calls = 0;
    fakes.BindBody(callee::kDistance, [&](PPCContext& ctx, uint8_t*) {
        racer_fakes.log.Add(callee::kDistance, ctx);
        ctx.f1 = c.distances.at(calls++);
    });
    EXPECT_EQ(U32(Far(image, 0).r3), c.result);
    EXPECT_EQ(calls, c.distances.size());
}

INSTANTIATE_TEST_SUITE_P(
    Route, FarRacersUnorderedDistance,
    ::testing::Values(UnorderedCase{"a_nan_alone_gives_0", {kNaN}, 0},
                      UnorderedCase{"a_negative_nan_alone_gives_0", {-kNaN}, 0},
                      UnorderedCase{"a_far_ahead_racer_before_a_nan_counts", {100.0f, kNaN}, 2},
                      UnorderedCase{"a_far_ahead_racer_after_a_nan_counts", {kNaN, 100.0f}, 2},
                      UnorderedCase{"a_far_behind_racer_before_a_nan_counts", {-100.0f, kNaN}, 1},
                      UnorderedCase{"a_far_behind_racer_after_a_nan_counts", {-kNaN, -100.0f}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FarRacers, NoMainEntriesGiveZeroWithoutARoute) {
    GuestImage image = FarImage({kCentre, At(kCounted, 0, 0)}, {});
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);
    image.Write<int32_t>(RaceField(race_object::kMainCount), 0);
    EXPECT_EQ(U32(Far(image, 0).r3), 0u);
    image.Write<int32_t>(RaceField(race_object::kMainCount), -3);
    EXPECT_EQ(U32(Far(image, 0).r3), 0u);
    EXPECT_TRUE(racer_fakes.log.Calls().empty());
}

// The main entry count is read again after every entry: a count a callee
// lowers ends the loop early, one it raises takes in the entries past it.
struct CountCase {
    const char* name;
    int32_t count_after_first;
    uint32_t result;
    size_t distances;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class FarRacersCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(FarRacersCount, IsReadAfterEveryEntry) {
    const CountCase& c = GetParam();
    // Entries 0..2 in the count: entry 1 near, entry 2 far ahead; entry 3
    // (far behind) lies past it.
    GuestImage image = FarImage({kCentre, At(kCounted, 0, 45), At(kCounted, 0, 99), At(kCounted, 0, 0)}, {});
    image.Write<int32_t>(RaceField(race_object::kMainCount), 3);
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);
    size_t calls = 0;
    fakes.BindBody(callee::kDistance, [&](PPCContext& ctx, uint8_t* base) {
        racer_fakes.log.Add(callee::kDistance, ctx);
        const int32_t from = guest::load_be<int16_t>(base, U32(ctx.r4) + 2);
        const int32_t to = guest::load_be<int16_t>(base, U32(ctx.r5) + 2);
        ctx.f1 = 4.0 * (to - from);
        if (++calls == 1) guest::store_be<int32_t>(base, RaceField(race_object::kMainCount), c.count_after_first);
    });

    EXPECT_EQ(U32(Far(image, 0).r3), c.result);
    EXPECT_EQ(racer_fakes.log.To(callee::kDistance).size(), c.distances);
}

INSTANTIATE_TEST_SUITE_P(Route, FarRacersCount,
                         ::testing::Values(CountCase{"kept_counts_entries_1_and_2", 3, 2, 2},
                                           CountCase{"lowered_stops_after_entry_1", 2, 0, 1},
                                           CountCase{"raised_takes_in_entry_3", 4, 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The title's own words in both sets: the result follows the values the set
// holds, whatever they are.
class FarRacersConstants : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(FarRacersConstants, FollowTheSetsWords) {
    const ConstantSet set = GetParam();
    GuestImage image = MakeRacersImage(
        {.constants = set, .racers = {kCentre, At(kCounted, 0, 0), At(kCounted, 0, 99)}, .sections = kSections});
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);
    const float split = physics::TitleK(kSplit, set);
    const float behind = physics::TitleK(kBehindBound, set);
    const float ahead = physics::TitleK(kAheadBound, set);
    // The scripted distances: 4 x (0 - 50) and 4 x (99 - 50).
    uint32_t want = 0;
    for (const float d : {-200.0f, 196.0f}) {
        if (d < split) {
            if (d < behind) want |= 1;
        } else if (d > ahead) {
            want |= 2;
        }
    }
    EXPECT_EQ(U32(Far(image, 0).r3), want);
}

INSTANTIATE_TEST_SUITE_P(Route, FarRacersConstants,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return info.param == ConstantSet::kPlausible ? "plausible" : "scrambled";
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
