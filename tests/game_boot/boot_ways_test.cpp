// The boot world's race of seven cars over three laps on each title-word set
// and on two courses: the ring, and a closed loop with a branch
// (test_support::course::BranchedRing: the ring with a second way, section
// 8, leaving section 5's end by link 1, bowing out about 10 m beside
// sections 6 and 7 and joining section 0's start by its back link 4; both
// ways' sections of kind byte 0x30, so that the whole-route search finds a
// car whose route position took the other way). The loop's route is taken
// three times round as the ring's is (TurnsOfLoop: each turn's ring sections
// numbered as on the ring's turns, each turn's branch after every turn's
// ring), its ground a flat band under both ways (the world: race_boot_world.h).
//
// The player's car is driven round the ring's radius on the pad and so keeps
// to the way on; the AI drivers take the way their mask lists choose (title
// words): every driver here has mask kind 0 (the set-up sets no branch
// flags), and the first of its masks that admits either way's group decides.
// The way on is of group 9 and the branch of group 1: the plausible set's
// first mask admits the main road's groups 0 to 6, so every AI car takes the
// branch; the scrambled set's admits groups 0, 2, 9 and 11, so every AI car
// takes the way on (a copied mask list shows on one of the two).
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "race_boot_world.h"

namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rb = car_physics::rigid_body;
namespace vr = car_physics::vehicle_record;
namespace rfv = ::race_flow::vehicle;

enum class Course { kRing, kBranchedLoop };

struct WaysCase {
    const char* name;
    ConstantSet set;
    Course course;
    bool ai_on_branch;  // on the loop: the way the AI drivers' masks choose
};
void PrintTo(const WaysCase& c, std::ostream* os) { *os << c.name; }

// The loop: the fork at section 5's end, the branch beside sections 6 and 7
// (before the start, so that the cars on it stay within the racers' far
// distance of the player's car), the way on of group 9.
course::BranchedRingShape LoopShape() {
    course::BranchedRingShape shape;
    shape.sections = race_entries::kRingSections;
    shape.slices_per_section = race_entries::kRingSlices;
    shape.fork = 5;
    shape.span = 2;
    shape.bow = 10.0;
    shape.main_group = 9;
    shape.branch_group = 1;
    return shape;
}

// The loop with the branch's side link to the way on beside it: link 6 or
// 8, whichever names the side of the branch's slices the way on lies on, to
// the first ring section beside the branch. A car on the way on whose route
// position went into the branch at the fork (a route position steps a
// section end by the route's default, link 1 before link 0) is taken back
// to the way on through it as soon as it is beside the branch's road; the
// whole-route search would find it on the first turn of the same ground.
course::RouteBuilder LoopWithSideLink(const course::BranchedRingShape& shape) {
    course::RouteBuilder loop = course::BranchedRing(shape);
    course::RouteSection& branch = loop.sections[course::BranchSection(shape)];
    const course::RouteSlice& mid = branch.slices[branch.slices.size() / 2];
    const course::RouteSlice& ring = loop.sections[shape.fork + 1].slices[shape.slices_per_section - 1];
    const double side = (ring.centre.x - mid.centre.x) * mid.side_x + (ring.centre.z - mid.centre.z) * mid.side_z;
    branch.links[side < 0 ? course::kLinkSideNegative : course::kLinkSidePositive] = {
        static_cast<int16_t>(shape.fork + 1), 0};
    return loop;
}

class BootWays : public BootSevenCarsDriven, public testing::WithParamInterface<WaysCase> {
protected:
    BootWays() : BootSevenCarsDriven(GetParam().set) {
        if (GetParam().course == Course::kBranchedLoop) ring_loop_ = LoopWithSideLink(LoopShape());
    }
    // One turn of the course: the loop, or the ring.
    course::RouteBuilder OneTurn() const {
        return ring_loop_ ? *ring_loop_ : course::Ring(race_entries::kRingSections, race_entries::kRingSlices);
    }
};

// One car at the fork's middle: whether it was on the branch.
struct ForkPass {
    uint32_t vehicle;
    bool on_branch;
};

// What a vehicle did over the racing passes.
struct Track {
    bool seen = false;
    double x = 0, z = 0, angle = 0;  // the last pass's centre and its angle round the ring
    // Its way on round the ring (the ring's radius times the angle turned)
    // over the passes it was stepped on: a pass that moved it more than a
    // metre (a vehicle handed to another racer is placed where that racer
    // is; a push-out) is left out.
    double driven = 0;
    double widest = 0, lowest = 1e9, highest = -1e9;  // from the nearest centre line; its height
    int beside = 0, longest_beside = 0;                // passes in a row beyond the road's band
};

// The race of three laps, the player's car on the pad: its route three turns
// of the course and set-up entry 8's checkpoints on the line at the end of
// laps 1 and 2, so that each pass of the line stores one split and the
// third, at the goal, ends the race (the rules' 26) with the race time the
// splits' sum, each split a lap's time at the driver's pace. On every racing
// pass the player's race progress, the one racer of the stage, keeps place
// 0 and its distance covered follows the car's way round (never going back,
// within a few metres of it). No car with a vehicle leaves the road or the
// ground: its centre stays within the road's band and its shoulders of the
// nearest centre line of either way, and back on the band within two
// seconds (an AI car pushed out by another it runs into, one just handed
// its vehicle and still slow, lands on the shoulder for under a second on
// the scrambled set's ring), and each AI car's vehicle drives on more than
// a lap. On the loop every car with a vehicle that passes the fork's middle
// is on the way its driver takes: the AI cars on the way their masks choose,
// the player's car on the way on. The in-race UI asks for each of its movies through the
// archive (on the scrambled set too). After the race end the player's
// confirm takes the race through the end screens (the race summary's movie
// among those the archive delivers) to its release, and the game systems'
// update creates the next mode (2). Guest page 0 is untouched.
TEST_P(BootWays, TheRaceOfThreeLapsEndsOnTheThirdPassWithEveryCarOnTheRoadAndTheConfirmReachesTheNextMode) {
    constexpr uint32_t kRacing = 23, kRaceEnd = 26, kVehiclesAtStart = 4;
    constexpr int kMostRacingPasses = kLaps * 2400;  // three laps at 6 m/s, 30 passes a second
    constexpr int kIdlePasses = 10, kConfirmEvery = 20;
    constexpr uint32_t kNextMode = 2;  // race mode 0 from set-up origin 1
    constexpr int kMostPassesBeside = 60;
    constexpr double kMostStep = 1.0;  // m in a pass: 30 m/s
    const auto began = std::chrono::steady_clock::now();
    race_pass_limit_ = 600 + kMostRacingPasses + 600;
    max_passes_ = race_pass_limit_ + 200;
    const course::RouteBuilder turn = OneTurn();
    const course::BranchedRingShape shape = LoopShape();
    const bool loop = GetParam().course == Course::kBranchedLoop;
    const double radius = RingRadius();
    const double lap = 2 * std::numbers::pi * radius;
    const course::RouteSlice slice;
    const double half_road = slice.width / 2;
    // The fork's middle: the angle halfway along the ring sections beside the branch.
    const double middle = 2 * std::numbers::pi * (shape.fork + 1 + shape.span / 2.0) / shape.sections;
    const auto angle = [](double x, double z) { return std::atan2(z, x); };
    const auto turned = [](double from, double to) { return std::remainder(to - from, 2 * std::numbers::pi); };

    int racing = 0, end_passes = 0;
    double along = 0;  // the player's car's way round from the grid
    std::vector<double> lap_ends;
    bool two_splits_in_a_pass = false;
    std::vector<int64_t> splits;
    int64_t race_time = -1;
    uint32_t race_ticks = 0;
    double covered_back = 0, covered_gap = 0, last_covered = 0;
    std::vector<uint32_t> places, racer_counts;
    std::vector<ForkPass> fork_passes;
    std::array<Track, kVehiclesAtStart> tracks{};
    race_pass_ = [&] {
        const uint32_t rules = Read<uint32_t>(race_ + rt::StateWord(rt::kRaceRules));
        controls_ = {};
        confirm_ = false;
        // After the race end: the player's confirm on the end screens, every
        // kConfirmEvery passes from kIdlePasses on.
        if (race_time >= 0) {
            const int k = end_passes++;
            confirm_ = k >= kIdlePasses && (k - kIdlePasses) % kConfirmEvery == kConfirmEvery / 2;
            return;
        }
        // From the first racing pass to the race end's first.
        if (rules != kRacing && rules != kRaceEnd) return;
        const uint32_t vehicles = Read<uint32_t>(rfv::kTableWord);
        for (uint32_t v = 0; v < kVehiclesAtStart; ++v) {
            const uint32_t body = Read<uint32_t>(vehicles + rfv::kSize * v + vr::kBody);
            if (body == 0) continue;
            Track& t = tracks[v];
            const double x = Read<float>(body + rb::kCenterOfMassPosition);
            const double y = Read<float>(body + rb::kCenterOfMassPosition + 4);
            const double z = Read<float>(body + rb::kCenterOfMassPosition + 8);
            const double a = angle(x, z);
            const double from_centre = course::FromCentreLine(turn, x, z);
            t.widest = std::max(t.widest, from_centre);
            t.beside = from_centre > half_road ? t.beside + 1 : 0;
            t.longest_beside = std::max(t.longest_beside, t.beside);
            t.lowest = std::min(t.lowest, y);
            t.highest = std::max(t.highest, y);
            if (t.seen) {
                if (std::hypot(x - t.x, z - t.z) < kMostStep) t.driven += turned(t.angle, a) * radius;
                if (v == 0) along += turned(t.angle, a) * radius;
                const double before = turned(middle, t.angle), after = turned(middle, a);
                if (loop && before < 0 && after >= 0 && after - before < 1)
                    fork_passes.push_back({v, std::hypot(x, z) - radius > half_road});
            }
            t = {.seen = true, .x = x, .z = z, .angle = a, .driven = t.driven, .widest = t.widest,
                 .lowest = t.lowest, .highest = t.highest, .beside = t.beside, .longest_beside = t.longest_beside};
        }
        const uint32_t stored = Splits();
        two_splits_in_a_pass = two_splits_in_a_pass || stored > lap_ends.size() + 1;
        while (stored > lap_ends.size() && lap_ends.size() <= kLaps) lap_ends.push_back(along);
        const uint32_t progress = Read<uint32_t>(rt::kRaceProgressWord);
        racer_counts.push_back(Read<uint32_t>(progress + race_progress::kRacerCount));
        const double covered = Read<float>(PlayersProgress() + racer_progress::kDistanceCovered);
        // The first racing pass finds the countdown's last tick, before any ranking.
        if (racing > 0) {
            places.push_back(Read<uint32_t>(PlayersProgress() + racer_progress::kPlace));
            covered_back = std::max(covered_back, last_covered - covered);
        }
        last_covered = covered;
        covered_gap = std::max(covered_gap, std::abs(covered - along));
        if (rules == kRaceEnd) {
            for (uint32_t j = 0; j < Splits(); ++j) splits.push_back(Split(j));
            race_time = RaceTime();
            race_ticks = RaceTicks();
            return;
        }
        controls_ = test_support::ring_driver::Drive(PlayersMotion(), radius);
        ++racing;
    };
    MountCourses();
    const std::vector<uint8_t> page0 = Bytes(0, 0x1000);
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    RecordProperty("seconds",
                   std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()));

    ASSERT_GT(racing, 0) << "the race proper was not reached";
    ASSERT_GE(race_time, 0) << "no race end within three laps' time (" << racing << " racing passes)";
    EXPECT_GT(racing, kLaps * 30 * lap / 7.0) << "the race ended before three laps at the driver's top speed";
    // A split at each pass of the line, the third on the race end's first
    // pass; each a lap's time; the race time their sum.
    ASSERT_NO_FATAL_FAILURE(ExpectSplitsOfTheLaps(lap_ends, two_splits_in_a_pass, splits, race_time, race_ticks, racing));
    // The progress: the stage's one racer, first, its distance covered (from
    // the start slice, the car's way round from the grid behind it) never
    // going back and close to the car's way round.
    EXPECT_THAT(racer_counts, testing::Each(1u));
    EXPECT_THAT(places, testing::Each(0u));
    EXPECT_LT(covered_back, 1e-3) << "the distance covered went back";
    EXPECT_LT(covered_gap, kGridToStart) << "the distance covered strays from the car's way round";
    // Every car with a vehicle on the road and on the ground; the AI cars on
    // their way round.
    for (uint32_t v = 0; v < kVehiclesAtStart; ++v) {
        SCOPED_TRACE(testing::Message() << "vehicle " << v);
        const Track& t = tracks[v];
        ASSERT_TRUE(t.seen);
        EXPECT_LT(t.widest, half_road + std::max(slice.shoulder_neg, slice.shoulder_pos)) << "off the road";
        EXPECT_LT(t.longest_beside, kMostPassesBeside) << "beside the road's band";
        EXPECT_GT(t.lowest, 0.1) << "below the ground";
        EXPECT_LT(t.highest, 0.8) << "off the ground";
        if (v > 0) {
            EXPECT_GT(t.driven, lap) << "the AI car's way round";
        }
    }
    // On the loop: at the fork's middle the AI cars on the way their masks
    // choose, the player's on the way on, once a lap.
    if (loop) {
        int ai_passes = 0, player_passes = 0;
        for (const ForkPass& p : fork_passes) {
            SCOPED_TRACE(testing::Message() << "vehicle " << p.vehicle);
            EXPECT_EQ(p.on_branch, p.vehicle != 0 && GetParam().ai_on_branch);
            (p.vehicle == 0 ? player_passes : ai_passes) += 1;
        }
        EXPECT_EQ(player_passes, kLaps) << "the player's car's passes of the fork";
        EXPECT_GE(ai_passes, kLaps) << "the AI cars' passes of the fork";
    }
    // The in-race UI asks for each of its movies once, on either set.
    ExpectTheUiAskedForItsMovies();
    // The confirm took the race through the end screens to its release and
    // the game systems to the next mode.
    EXPECT_EQ(race_deleted_.size(), 1u) << "the race released";
    ASSERT_NE(mode2_, 0u) << "mode 2 was not created";
    EXPECT_EQ(mode2_ids_, (std::vector<uint32_t>{kNextMode, mode_id::kRace}));
    EXPECT_EQ(mode2_race_words_, (std::vector<uint32_t>(5, 0u))) << "the race's objects after its release";
    EXPECT_TRUE(Bytes(0, 0x1000) == page0) << "guest page 0";
}

const WaysCase kCases[] = {
    {"PlausibleRing", ConstantSet::kPlausible, Course::kRing, false},
    {"ScrambledRing", ConstantSet::kScrambled, Course::kRing, false},
    {"PlausibleBranchedLoop", ConstantSet::kPlausible, Course::kBranchedLoop, true},
    {"ScrambledBranchedLoop", ConstantSet::kScrambled, Course::kBranchedLoop, false},
};
INSTANTIATE_TEST_SUITE_P(SetsAndCourses, BootWays, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WaysCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_boot_test
