// RaceRules::UpdateRacerDistance on the synthetic route: the racer's section
// path followed forward, across to a parallel, back down the path and through
// a -1 entry; the course path grown by the first racer this deep and checked
// for the others; the distance covered from TrackRoute::PathDistance (a
// stand-in that records what it is asked) or the zero word; and the input,
// boost, speed and odometer words. RaceRules::RankRacers places the racers by
// distance, ties by insertion order.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "clock_fixture.h"

PPC_FUNC(sub_82163C50);  // RaceRules::UpdateRacerDistance
PPC_FUNC(sub_82162D80);  // RaceRules::RankRacers

namespace clock_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rp = race_progress;
namespace rsl = racer_slot;
namespace rpr = racer_progress;

constexpr uint32_t kPathDistance = 0x820FA9D0u;
constexpr uint32_t kSpeedKmh = 0x820C0128u;
constexpr uint32_t kCarInputs = 0x40150000u;  // racer i's CarInput at +32 i
constexpr uint32_t kRacer = 0;
// Both this and the distance past the slice are exact in binary, so their sum of 41.75 can be
// compared without a tolerance.
constexpr float kPathAnswer = 40.5f;
constexpr float kPastSlice = 1.25f;

// One recorded call. The sections are copied out of guest memory while the call runs, so later
// writes to the list cannot alter what the test compares.
struct PathCall {
    uint32_t r3, from, to, list, length;
    std::vector<int16_t> sections;
};

struct DistanceWorld : ClockWorld {
    // The two start positions differ on purpose. The race's start at slice 2 is the limit behind
    // which a racer is not measured, while the slot's slice 1 is where the measuring begins; equal
    // values would hide a mix-up. The -77 is neither 0 nor a measured result, so it shows whether
    // the distance was written at all. The fakes hold a pointer to this object, so it must stay
    // where it was built.
    explicit DistanceWorld(ConstantSet set = ConstantSet::kPlausible) : ClockWorld(set) {
        for (uint32_t i = 0; i < 4; ++i) image.Write<uint32_t>(0x826C5B30u + 4 * i, kCarInputs + 32 * i);
        image.Write<uint32_t>(kProgress + rp::kStartPosition, Pack(A, 2));
        image.Write<uint32_t>(kProgress + rp::Slot(kRacer) + rsl::kStartPosition, Pack(A, 1));
        image.Write<float>(Vehicle(kRacer) + kVehiclePastSlice, kPastSlice);
        image.Write<float>(Racer(kRacer) + rpr::kDistanceCovered, -77.0f);
        fakes.BindBody(kPathDistance, [this](PPCContext& ctx, uint8_t* base) {
            PathCall call{static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                          static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7), {}};
            // The limit of 256 is the capacity of a path and keeps a wrong length from running the
            // loop through guest memory.
            for (uint32_t k = 0; k < call.length && k < 256; ++k)
                call.sections.push_back(guest::load_be<int16_t>(base, call.list + 2 * k));
            path_calls.push_back(call);
            ctx.f1 = path_answer;
        });
        fakes.BindBody(kSpeedKmh, [this](PPCContext& ctx, uint8_t*) { ctx.f1 = speed_kmh; });
    }
    uint32_t Slot() const { return kProgress + rp::Slot(kRacer); }
    // Writes the entries as 16-bit words and then their number. The length has its own address
    // because it does not precede the list, and the same helper serves the racer's path and the
    // course path.
    void SetPath(uint32_t list, uint32_t length_word, std::initializer_list<int16_t> sections) const {
        uint32_t k = 0;
        for (int16_t s : sections) image.Write<int16_t>(list + 2 * k++, s);
        image.Write<uint32_t>(length_word, k);
    }
    std::vector<int16_t> Path(uint32_t list, uint32_t length_word) const {
        std::vector<int16_t> out;
        const uint32_t n = image.Read<uint32_t>(length_word);
        for (uint32_t k = 0; k < n && k < 256; ++k) out.push_back(image.Read<int16_t>(list + 2 * k));
        return out;
    }
    std::vector<int16_t> RacerPath() const { return Path(Slot() + rsl::kSectionPath, Slot() + rsl::kSectionPathLength); }
    std::vector<int16_t> CoursePath() const {
        return Path(kProgress + rp::kCoursePath, kProgress + rp::kCoursePathLength);
    }
    // Runs one tick for the racer. Marked registers and a pre-filled result buffer reveal a
    // register that is not restored or a result word that is not written.
    void Update() const {
        PPCContext ctx = Context();
        ctx.r3 = kResult;
        ctx.r4 = kProgress;
        ctx.r5 = kRacer;
        ctx.r31 = 0x3131313131313131ull;
        ctx.r24 = 0x2424242424242424ull;
        image.Write<uint32_t>(kResult, 0xAAAAAAAAu);
        image.Write<uint32_t>(kResult + 4, 0xAAAAAAAAu);
        sub_82163C50(ctx, image.base());
        EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
        EXPECT_EQ(ctx.r24, 0x2424242424242424ull);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
    }

    // The fakes read these when they are called, so a test can set them after building the world
    // and before the update.
    float path_answer = kPathAnswer;
    float speed_kmh = 0.0f;
    std::vector<PathCall> path_calls;
};

// A racer has a section path of his own, and the race has one course path that the racers share.
// The two are given separately because they may differ in length and in which of two parallel
// sections they name.
struct PathCase {
    const char* name;
    std::vector<int16_t> path, course;
    int16_t section, slice;
    std::vector<int16_t> path_after, course_after;
    uint32_t code;                 // 0 or 1 ({1, 3})
    bool measured;                 // the distance from PathDistance (else the zero word)
    int16_t to_section, to_slice;  // the position PathDistance is asked for
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class UpdateRacerDistance : public ::testing::TestWithParam<PathCase> {};

// Each row starts from given paths, places the car and runs a single tick. The state left behind
// is then compared as a whole, so a row also proves that the path it does not mean to change stays
// as it was.
TEST_P(UpdateRacerDistance, FollowsThePathAndMeasuresAlongIt) {
    const PathCase& c = GetParam();
    DistanceWorld world;
    uint32_t k = 0;
    for (int16_t s : c.path) world.image.Write<int16_t>(world.Slot() + rsl::kSectionPath + 2 * k++, s);
    world.image.Write<uint32_t>(world.Slot() + rsl::kSectionPathLength, k);
    k = 0;
    for (int16_t s : c.course) world.image.Write<int16_t>(kProgress + rp::kCoursePath + 2 * k++, s);
    world.image.Write<uint32_t>(kProgress + rp::kCoursePathLength, k);
    world.Place(kRacer, c.section, c.slice);

    world.Update();

    // Coming from A into B2 shows a rewrite of the past: A does not lead to B2, but its parallel
    // A2 does, so {A} becomes {A2, B2} and not {A, B2}. Driving back into D from {P, A, B} drops B
    // and enters D in its place, since D branches off A. That branch is A's link 2 behind an empty
    // link 1, so a search must not stop at the first -1.
    EXPECT_EQ(world.RacerPath(), c.path_after);
    // The course path grows only when the racer's path becomes longer than it, and driving back
    // does not shorten it. In the row that turns {A} into {A2, B2}, the course path keeps its A
    // and gains B2.
    EXPECT_EQ(world.CoursePath(), c.course_after);
    // Code 1 means the racer's new section is neither the course path's entry at that depth nor a
    // parallel of it, as with B where the course has D. The racer's own path is still extended and
    // the distance still measured in that tick.
    EXPECT_EQ(world.image.Read<uint32_t>(kResult), c.code);
    EXPECT_EQ(world.image.Read<uint32_t>(kResult + 4), c.code != 0 ? 3u : 0u);
    EXPECT_EQ(world.image.Read<int16_t>(world.Vehicle(kRacer) + kVehiclePosition), c.section)
        << "the vehicle's own position is not carried";
    if (c.measured) {
        ASSERT_EQ(world.path_calls.size(), 1u);
        const PathCall& call = world.path_calls[0];
        EXPECT_EQ(call.r3, kRouteRecord);
        // The section comes from the path as it stands after the update, not from the slot's start
        // position: a racer on {A2, B2} is measured from {A2, 1} although the slot says A.
        EXPECT_EQ(call.from, Pack(c.path_after.front(), 1)) << "from the first entry at the slot's start slice";
        // A racer in a parallel of his path's last section is measured on the section the path
        // names: B2 slice 2 is asked for as B slice 5. A has 10 slices and A2 only 8, so a car at
        // slice 9 of A cannot be carried back; there the path entry changes to A and the car's own
        // slice is used.
        EXPECT_EQ(call.to, Pack(c.to_section, c.to_slice));
        EXPECT_EQ(call.list, world.Slot() + rsl::kSectionPath);
        EXPECT_EQ(call.sections, c.path_after);
        EXPECT_EQ(world.image.Read<float>(world.Racer(kRacer) + rpr::kDistanceCovered), kPastSlice + kPathAnswer);
    } else {
        // Here the distance must come out as 0 without any measuring, so the -77 from the set-up
        // has to be overwritten.
        EXPECT_TRUE(world.path_calls.empty());
        EXPECT_EQ(world.image.Read<float>(world.Racer(kRacer) + rpr::kDistanceCovered), 0.0f);
    }
}

// The rows go from staying in a section, through moving on and crossing to a parallel, to driving
// back and jumping. Z is not reachable from {A, B}, so that jump leaves both paths alone, reports
// no code and gives distance 0. In the last two rows the path ends in -1; used as a table index,
// that entry would fetch the decoy record in front of the section table, whose links lead
// elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateRacerDistance,
    ::testing::Values(
        PathCase{"the_same_section_keeps_the_path", {A}, {A}, A, 5, {A}, {A}, 0, true, A, 5},
        PathCase{"behind_the_start_slice_in_the_start_section_is_the_zero_distance", {A}, {A}, A, 1, {A}, {A}, 0,
                 false, 0, 0},
        PathCase{"on_the_start_slice_is_measured", {A}, {A}, A, 2, {A}, {A}, 0, true, A, 2},
        PathCase{"the_next_section_is_appended_to_both_paths", {A}, {A}, B, 3, {A, B}, {A, B}, 0, true, B, 3},
        PathCase{"a_later_racer_follows_the_course_path", {A}, {A, B}, B, 3, {A, B}, {A, B}, 0, true, B, 3},
        PathCase{"a_racer_leaving_the_course_path_is_lost", {A}, {A, D}, B, 3, {A, B}, {A, D}, 1, true, B, 3},
        PathCase{"a_parallel_of_the_course_path_is_followed", {A2}, {A, B}, B2, 2, {A2, B2}, {A, B}, 0, true, B2, 2},
        PathCase{"coming_through_a_parallel_replaces_the_last_entry", {A}, {A}, B2, 1, {A2, B2}, {A, B2}, 0, true,
                 B2, 1},
        PathCase{"crossing_into_a_parallel_keeps_the_length_and_carries", {A, B}, {A, B}, B2, 2, {A, B}, {A, B}, 0,
                 true, B, 5},
        PathCase{"a_parallel_that_cannot_be_carried_replaces_the_entry", {P, A2}, {P, A2}, A, 9, {P, A}, {P, A2}, 0,
                 true, A, 9},
        PathCase{"driving_back_truncates_the_path", {A, B, C}, {A, B, C}, B, 8, {A, B}, {A, B, C}, 0, true, B, 8},
        PathCase{"driving_back_into_a_parallel_carries", {A, B, C}, {A, B, C}, B2, 2, {A, B}, {A, B, C}, 0, true, B,
                 5},
        PathCase{"driving_back_into_a_branch_rewrites_the_path", {P, A, B}, {P, A, B}, D, 3, {P, A, D}, {P, A, B}, 0,
                 true, D, 3},
        PathCase{"a_jump_keeps_the_path_with_the_zero_distance", {A, B}, {A, B}, Z, 0, {A, B}, {A, B}, 0, false, 0,
                 0},
        PathCase{"a_minus_one_entry_is_replaced_without_reading_a_record", {A, -1}, {A, -1}, A, 3, {A, A}, {A, -1},
                 0, true, A, 3},
        PathCase{"a_minus_one_entry_is_replaced_by_the_next_section", {A, -1}, {A, -1}, B, 2, {A, B}, {A, -1}, 0,
                 true, B, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// B follows A, so the racer would need a 257th entry. The update gives up before that: it reports
// 1, 3, the same pair as for a racer who left the course, and writes no entry.
TEST(UpdateRacerDistanceLimits, AFullPathEndsWithOneThreeAtOnce) {
    DistanceWorld world;
    for (uint32_t k = 0; k < 256; ++k) world.image.Write<int16_t>(world.Slot() + rsl::kSectionPath + 2 * k, A);
    world.image.Write<uint32_t>(world.Slot() + rsl::kSectionPathLength, 256);
    world.Place(kRacer, B, 0);
    world.Update();
    EXPECT_EQ(world.image.Read<uint32_t>(kResult), 1u);
    EXPECT_EQ(world.image.Read<uint32_t>(kResult + 4), 3u);
    EXPECT_EQ(world.image.Read<uint32_t>(world.Slot() + rsl::kSectionPathLength), 256u)
        << "the length word after the path is not written as entry 256";
    // No measuring and an unchanged -77 show that the function returned before the distance step
    // instead of storing 0.
    EXPECT_TRUE(world.path_calls.empty());
    EXPECT_EQ(world.image.Read<float>(world.Racer(kRacer) + rpr::kDistanceCovered), -77.0f);
}

// The faked answer is -4.25, and adding the 1.25 past the slice gives -3, which is raised to 0. In
// contrast to a racer behind the start, the distance was measured first.
TEST(UpdateRacerDistanceLimits, ADistanceNotAboveTheZeroWordIsTheZeroWord) {
    DistanceWorld world;
    world.SetPath(world.Slot() + rsl::kSectionPath, world.Slot() + rsl::kSectionPathLength, {A});
    world.SetPath(kProgress + rp::kCoursePath, kProgress + rp::kCoursePathLength, {A});
    world.Place(kRacer, A, 5);
    world.path_answer = -kPastSlice - 3.0f;
    world.Update();
    EXPECT_EQ(world.image.Read<float>(world.Racer(kRacer) + rpr::kDistanceCovered), 0.0f);
}

// The zero word of each set is the distance of a racer not measured, the
// floor of a measured one and what a racer's input halves are compared with.
class UpdateRacerDistanceZeroWord : public ::testing::TestWithParam<ConstantSet> {};

// The expected values are built from the constants of the set in use, so a literal in place of one
// of these words fails as soon as the sets disagree on it.
TEST_P(UpdateRacerDistanceZeroWord, IsTheTitlesWord) {
    using test_support::physics::TitleK;
    const float zero = TitleK(test_support::physics::kZeroWord, GetParam());
    const float odometer_factor = TitleK(0x820029D8u, GetParam());
    const float per_tick = 30.0f * TitleK(test_support::physics::window_words::kDistancePerTick, GetParam());
    // Slice 1 lies behind the start and is not measured; slice 5 is measured and then held at the
    // floor. Both must end at the same word. Each pass builds a new world because the update
    // changes the odometer and the other running words.
    for (const bool behind_start : {true, false}) {
        DistanceWorld world(GetParam());
        world.SetPath(world.Slot() + rsl::kSectionPath, world.Slot() + rsl::kSectionPathLength, {A});
        world.SetPath(kProgress + rp::kCoursePath, kProgress + rp::kCoursePathLength, {A});
        world.Place(kRacer, A, behind_start ? 1 : 5);
        world.image.Write<float>(world.Vehicle(kRacer) + kVehicleSpeed, 30.0f);
        world.image.Write<float>(world.Racer(kRacer) + rpr::kOdometer, 10.0f);
        // Adding the distance past the slice brings this to about 3 below the zero word, whatever
        // that word is.
        world.path_answer = zero - kPastSlice - 3.0f;  // below the floor
        world.Update();
        EXPECT_EQ(world.image.Read<float>(world.Racer(kRacer) + rpr::kDistanceCovered), zero) << behind_start;
        EXPECT_EQ(world.image.Read<uint32_t>(world.Racer(kRacer) + rpr::kInputGiven), zero != 0.0f ? 1u : 0u)
            << "halves of 0 are input only when the zero word is not 0";
        // The sum is rounded once, as a fused multiply-add does it. Rounding the product first
        // could change the last bit, and this comparison has no tolerance. The speed is multiplied
        // by the per-tick word before that, as a separate rounded step.
        EXPECT_EQ(world.image.Read<float>(world.Racer(kRacer) + rpr::kOdometer),
                  std::fma(per_tick, odometer_factor, 10.0f));
    }
}

// In the plausible set the zero word is 0, so code that used a plain 0 would pass there; the
// second set is needed to tell the two apart.
INSTANTIATE_TEST_SUITE_P(Sets, UpdateRacerDistanceZeroWord,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "plausible" : "scrambled");
                         });

// Each word starts from a known value so that its change can be traced: boost ticks go from 4 to
// 5, the top speed from 100 to 120, and the mean over a single sample is that sample.
TEST(UpdateRacerDistanceWords, CountInputBoostSpeedAndOdometer) {
    using test_support::physics::TitleK;
    DistanceWorld world;
    world.SetPath(world.Slot() + rsl::kSectionPath, world.Slot() + rsl::kSectionPathLength, {A});
    world.SetPath(kProgress + rp::kCoursePath, kProgress + rp::kCoursePathLength, {A});
    world.Place(kRacer, A, 5);
    // A negative value is input too: the test is for a difference from the zero word, not for a
    // positive half.
    world.image.Write<int16_t>(kCarInputs + 10, -3);  // the pedal given, the steering not
    world.image.Write<uint8_t>(world.Vehicle(kRacer) + 2424, 1);
    world.image.Write<uint32_t>(world.Racer(kRacer) + rpr::kBoostTicks, 4);
    world.image.Write<float>(world.Racer(kRacer) + rpr::kTopSpeed, 100.0f);
    world.image.Write<float>(world.Vehicle(kRacer) + kVehicleSpeed, 30.0f);
    world.image.Write<float>(world.Racer(kRacer) + rpr::kOdometer, 10.0f);
    // Deliberately unrelated to the vehicle's speed field of 30. The mean and top speed must
    // follow this converted value, while the odometer advances from the field itself.
    world.speed_kmh = 120.0f;
    world.Update();
    EXPECT_EQ(world.image.Read<uint32_t>(world.Racer(kRacer) + rpr::kInputGiven), 1u);
    EXPECT_EQ(world.image.Read<uint32_t>(world.Racer(kRacer) + rpr::kBoostTicks), 5u);
    EXPECT_EQ(world.image.Read<float>(world.Racer(kRacer) + rpr::kMeanSpeed), 120.0f);
    EXPECT_EQ(world.image.Read<uint32_t>(world.Racer(kRacer) + rpr::kMeanSpeedCount), 1u);
    EXPECT_EQ(world.image.Read<float>(world.Racer(kRacer) + rpr::kTopSpeed), 120.0f);
    const float per_tick = 30.0f * TitleK(test_support::physics::window_words::kDistancePerTick, ConstantSet::kPlausible);
    const float factor = TitleK(0x820029D8u, ConstantSet::kPlausible);
    EXPECT_EQ(world.image.Read<float>(world.Racer(kRacer) + rpr::kOdometer), std::fma(per_tick, factor, 10.0f));
}

// The counterpart: with both input halves and the boost byte untouched, the input word stays 0 and
// the boost count stays 4. The tick's 120 is below the stored 150, so the top speed is kept.
TEST(UpdateRacerDistanceWords, NoInputNoBoostAndALowerSpeedLeaveTheirWords) {
    DistanceWorld world;
    world.SetPath(world.Slot() + rsl::kSectionPath, world.Slot() + rsl::kSectionPathLength, {A});
    world.SetPath(kProgress + rp::kCoursePath, kProgress + rp::kCoursePathLength, {A});
    world.Place(kRacer, A, 5);
    world.image.Write<uint32_t>(world.Racer(kRacer) + rpr::kBoostTicks, 4);
    world.image.Write<float>(world.Racer(kRacer) + rpr::kTopSpeed, 150.0f);
    world.speed_kmh = 120.0f;
    world.Update();
    EXPECT_EQ(world.image.Read<uint32_t>(world.Racer(kRacer) + rpr::kInputGiven), 0u);
    EXPECT_EQ(world.image.Read<uint32_t>(world.Racer(kRacer) + rpr::kBoostTicks), 4u);
    EXPECT_EQ(world.image.Read<float>(world.Racer(kRacer) + rpr::kTopSpeed), 150.0f);
}

// Both lists are indexed by racer. A place counts from 0, so distances 10, 30, 20, 5 give places
// 2, 0, 1, 3.
struct RankCase {
    const char* name;
    std::vector<float> distances;
    std::vector<int32_t> places;
};
void PrintTo(const RankCase& c, std::ostream* os) { *os << c.name; }

class RankRacers : public ::testing::TestWithParam<RankCase> {};

// The racer count is taken from the row and replaces the fixture's 4, so rows with fewer racers
// leave some slots out of the ranking.
TEST_P(RankRacers, PlacesTheFurthestFirst) {
    const RankCase& c = GetParam();
    ClockWorld world;
    world.image.Write<int32_t>(kProgress + rp::kRacerCount, static_cast<int32_t>(c.distances.size()));
    // 99 is no possible place, so a racer beyond the count who is ranked by mistake shows up, and
    // an empty race must leave all four at 99.
    for (uint32_t i = 0; i < 4; ++i) world.image.Write<int32_t>(world.Racer(i) + rpr::kPlace, 99);
    for (uint32_t i = 0; i < c.distances.size(); ++i)
        world.image.Write<float>(world.Racer(i) + rpr::kDistanceCovered, c.distances[i]);
    PPCContext ctx = Context();
    ctx.r3 = kProgress;
    ctx.r31 = 0x3131313131313131ull;
    sub_82162D80(ctx, world.image.base());
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(world.image.Read<int32_t>(world.Racer(i) + rpr::kPlace), i < c.places.size() ? c.places[i] : 99)
            << "racer " << i;
}

// The tie rows show that the result depends on where the equal racer stands when the later one is
// inserted. With 7, 3, 7 the order is racer 0, racer 1 before the last insertion; racer 2 ties
// with the leader and goes ahead, giving 2, 0, 1. With 7, 9, 7 the equal racer 0 is second, and
// racer 2 goes behind him, giving 1, 0, 2. A stable sort by distance would get the first two tie
// rows wrong.
INSTANTIATE_TEST_SUITE_P(
    Table, RankRacers,
    ::testing::Values(RankCase{"four_racers_by_distance", {10.0f, 30.0f, 20.0f, 5.0f}, {2, 0, 1, 3}},
                      RankCase{"one_racer_is_first", {-4.0f}, {0}},
                      RankCase{"no_racers_write_nothing", {}, {}},
                      RankCase{"an_equal_distance_inserted_later_goes_ahead", {7.0f, 7.0f}, {1, 0}},
                      RankCase{"an_equal_distance_after_a_smaller_one_goes_ahead", {7.0f, 3.0f, 7.0f}, {1, 2, 0}},
                      RankCase{"an_equal_distance_after_a_larger_one_goes_behind", {7.0f, 9.0f, 7.0f}, {1, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace clock_test
