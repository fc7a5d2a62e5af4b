// The seven-car race (race_world.h) on a closed loop with a branch: the ring
// of the seven-car world with a second way beside two of its sections
// (test_support::course::BranchedRing: the way on, link 0 of section 5, runs
// through sections 6 and 7; the branch, section 8, leaves section 5's end by
// link 1, bows out from the ring by about 10 m and joins section 0's start
// by its back link 4), its ground a flat band 16 m wide under every slice of
// both ways (FlatMeshUnder). The branch lies beside the last quarter of the
// ring, before the start, so that the player's car standing at {0, 10} keeps
// the cars on either way within the racers' far distance (a branch on the
// far side of the ring bowed the cars on it out past that distance, and
// they lost their vehicles).
//
// Which way an AI driver takes is the title's choice, made where its path
// is extended past the fork: the drivers' path steps a section end by the
// driver's branch mask list, taking the first ahead link, in link order,
// that the first mask admitting any of them admits (and the lane rule where
// a mask admits more than one). In this race every driver has the same list
// (the set-up sets no branch flags, so every driver's mask kind is 0: the
// main road's groups 0 to 6 first, then every main-road group), so they all
// take the same way: the way on when its group is among 0 to 6 and the
// branch's is too (link 0 comes first), the branch when the way on's group
// is 9 (only the second mask admits it). The vehicles' route positions step
// a section end by the route's own default instead (link 2, then link 1,
// then link 0), so at the fork they first enter the branch whichever way
// the car takes; the whole-route search finds a car that went on along the
// other way, as both ways' sections are marked for it (their kind byte 48).
//
// The kart (vehicle 1) is left out: it leaves the road on the ring's bend
// after about 1,000 racing ticks, when it speeds up with its throttle at 0
// (as on the plain ring: seven_cars_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "car_physics/rigid_body.h"
#include "qel_pch.h"
#include "race_world.h"
#include "seven_car_race.h"
#include "records/race_object.h"
#include "records/race_tasks.h"
#include "records/vehicle.h"
#include "support/route_files.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_test;
namespace course = test_support::course;
namespace rt = race_tasks;

constexpr uint32_t kRouteInTrackPosition = 4;  // the track position's route position: s16 section, s16 slice
constexpr uint32_t kSaloons[] = {2, 3};

course::BranchedRingShape LoopShape(uint8_t main_group) {
    course::BranchedRingShape shape;
    shape.sections = kEntriesSections;
    shape.slices_per_section = kEntriesSlices;
    shape.fork = 5;
    shape.span = 2;
    shape.bow = 10.0;
    shape.main_group = main_group;
    shape.branch_group = 1;
    return shape;
}

// The seven-car race (seven_car_race.h) on the branched loop, ready for
// Start.
struct BranchedRace {
    explicit BranchedRace(const course::BranchedRingShape& s) : shape(s), route(course::BranchedRing(s)) {
        UseEntriesCourse(race, route);
    }
    uint32_t Vehicle(uint32_t v) const { return race.W(vehicles::kTableWord) + vehicles::kRecordSize * v; }
    struct Place {
        double x, z;
        int section, slice;  // the vehicle's route position
    };
    Place PlaceOf(uint32_t v) const {
        const uint32_t vehicle = Vehicle(v);
        const uint32_t body = race.W(vehicle + vehicles::record::kBody);
        const uint32_t route_position = vehicle + vehicles::record::kTrackPosition + kRouteInTrackPosition;
        return {race.world_.Read<float>(body + car_physics::rigid_body::kCenterOfMassPosition),
                race.world_.Read<float>(body + car_physics::rigid_body::kCenterOfMassPosition + 8),
                race.world_.Read<int16_t>(route_position), race.world_.Read<int16_t>(route_position + 2)};
    }

    seven_car::SevenCarRace seven{ConstantSet::kPlausible};
    RaceStartWorld& race = seven.race;
    course::BranchedRingShape shape;
    course::RouteBuilder route;
};

enum class Way { kOn, kBranch };
std::ostream& operator<<(std::ostream& out, Way way) { return out << (way == Way::kOn ? "the way on" : "the branch"); }

// One saloon's race round the loop: the distance it went round (the ring's
// radius times the angle it turned, anticlockwise seen from +y, the route's
// way on), the least it went on over any second, its greatest distance from
// the road's centre line, and at each pass of the fork's middle (the angle
// halfway through the two sections beside the branch) the way its body was
// on (within half the road of that way's centre) and the section its route
// position named.
struct Pass {
    Way way;
    int section;
};
struct Round {
    double along = 0, least_second = 1e9, widest = 0;
    std::vector<Pass> passes;
};

// The way whose centre line, at the fork's middle, lies within half the
// road of the point's distance from the centre; none (an assertion) when
// neither does.
Way WayAt(double r, double ring_radius, double branch_radius, double half_road) {
    EXPECT_TRUE(std::abs(r - ring_radius) < half_road || std::abs(r - branch_radius) < half_road)
        << "at the fork's middle " << r << " m from the centre: on neither way";
    return std::abs(r - ring_radius) < std::abs(r - branch_radius) ? Way::kOn : Way::kBranch;
}

std::array<Round, 4> RaceRound(BranchedRace& b, uint32_t ticks) {
    const course::BranchedRingShape& shape = b.shape;
    const double radius = EntriesRingRadius();
    const int total = shape.sections * shape.slices_per_section;
    const double middle = 2 * std::numbers::pi * ((shape.fork + 1) * shape.slices_per_section +
                                                  shape.span * shape.slices_per_section / 2.0) / total;
    const course::RouteSlice& branch_middle =
        b.route.sections[course::BranchSection(shape)].slices[b.route.sections[course::BranchSection(shape)].slices.size() / 2];
    const double branch_radius = std::hypot(branch_middle.centre.x, branch_middle.centre.z);
    const double half_road = course::RouteSlice{}.width / 2;
    const auto angle = [](const BranchedRace::Place& p) { return std::atan2(p.z, p.x); };

    std::array<Round, 4> rounds{};
    std::array<BranchedRace::Place, 4> last{};
    std::array<std::vector<double>, 4> along_at{};
    for (const uint32_t v : kSaloons) {
        last[v] = b.PlaceOf(v);
        along_at[v].push_back(0);
    }
    for (uint32_t t = 0; t < ticks; ++t) {
        b.race.world_.Tick();
        b.race.world_.NoteStates();
        for (const uint32_t v : kSaloons) {
            const BranchedRace::Place p = b.PlaceOf(v);
            Round& round = rounds[v];
            const double turned = std::remainder(angle(p) - angle(last[v]), 2 * std::numbers::pi);
            round.along += turned * radius;
            along_at[v].push_back(round.along);
            round.widest = std::max(round.widest, course::FromCentreLine(b.route, p.x, p.z));
            // Crossing the fork's middle going on.
            const double before = std::remainder(angle(last[v]) - middle, 2 * std::numbers::pi);
            const double after = std::remainder(angle(p) - middle, 2 * std::numbers::pi);
            if (before < 0 && after >= 0 && after - before < 1)
                round.passes.push_back({WayAt(std::hypot(p.x, p.z), radius, branch_radius, half_road), p.section});
            last[v] = p;
        }
    }
    constexpr uint32_t kSecond = 30;
    for (const uint32_t v : kSaloons)
        for (size_t t = kSecond; t < along_at[v].size(); ++t)
            rounds[v].least_second = std::min(rounds[v].least_second, along_at[v][t] - along_at[v][t - kSecond]);
    return rounds;
}

struct WayCase {
    const char* name;
    uint8_t main_group;  // the group of the way on's sections (the branch's is 1)
    Way taken;
};
void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }

class BranchedLoop : public ::testing::TestWithParam<WayCase> {};

// Over 70 s of racing (2,100 ticks, at the drivers' 40 km/h cap) both AI
// saloons with a vehicle go round the loop more than once, on and on (at
// least 2 m on in every second, the start's included), never farther from the
// road's centre line than half the road, and at every pass of the fork each
// takes the way the drivers' mask list chooses, the same for both; their
// route positions name that way's section there (the way on's sections 6
// and 7, or the branch 8). Both saloons keep their vehicles and racers
// throughout.
TEST_P(BranchedLoop, TheAiSaloonsGoRoundMoreThanOnceTakingTheWayTheirMasksChooseAndStayOnTheRoad) {
    constexpr uint32_t kRacingTicks = 2100;
    constexpr double kLeastMetresASecond = 2.0;
    const course::BranchedRingShape shape = LoopShape(GetParam().main_group);
    BranchedRace b(shape);
    b.seven.Start();
    ASSERT_LT(b.seven.TickUntilRules(seven_car::kRacing, 600), 600u) << "the race did not start";
    const uint32_t object = b.race.W(race_object::kPointer);
    std::array<uint32_t, 4> racers{};
    for (const uint32_t v : kSaloons) racers[v] = b.race.W(object + race_object::kActive + 4 * v);

    const std::array<Round, 4> rounds = RaceRound(b, kRacingTicks);
    EXPECT_EQ(b.race.world_.State(rt::kRaceRules), seven_car::kRacing);
    const double lap = 2 * std::numbers::pi * EntriesRingRadius();
    const double half_road = course::RouteSlice{}.width / 2;
    for (const uint32_t v : kSaloons) {
        SCOPED_TRACE(testing::Message() << "vehicle " << v);
        const Round& round = rounds[v];
        EXPECT_GT(round.along, lap);
        EXPECT_GT(round.least_second, kLeastMetresASecond);
        EXPECT_LT(round.widest, half_road);
        ASSERT_FALSE(round.passes.empty()) << "never passed the fork";
        for (const Pass& pass : round.passes) {
            EXPECT_EQ(pass.way, GetParam().taken);
            if (GetParam().taken == Way::kBranch) {
                EXPECT_EQ(pass.section, course::BranchSection(shape));
            } else {
                EXPECT_TRUE(pass.section == shape.fork + 1 || pass.section == shape.fork + 2) << pass.section;
            }
        }
        EXPECT_EQ(b.race.W(object + race_object::kActive + 4 * v), racers[v]) << "the saloon changed racers";
    }
}

const WayCase kWays[] = {
    // Link 0 (group 0) and link 1 (group 1) both among the first mask's
    // groups: link 0 comes first.
    {"BothWaysAmongTheMainRoadsGroupsTakeTheWayOn", 0, Way::kOn},
    // The way on of group 9: only the branch is among the first mask's.
    {"TheWayOnOutsideTheFirstMaskTakesTheBranch", 9, Way::kBranch},
};
INSTANTIATE_TEST_SUITE_P(Ways, BranchedLoop, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
