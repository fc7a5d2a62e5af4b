// A race of seven cars from the race data's car entries (the world:
// race_world.h): the player's car and six AI drivers' cars set up through
// the title's race data functions, the racers built from those entries by
// the racers' driving module, and the race start and race rules run through
// the fade to black, the stage set-up, the line-up and the countdown into
// the race, on both title-word sets.
//
// Stand-ins of the world: the race scene module is answered from its loaded
// handler RaceScene::OnLoaded (0x8215D528) on, which answers "built" by
// leaving each car slot of the scene data a ready car model (a token that
// CarModel::Update answers 1 for); the scene's later handlers are answered
// without running. Overlay slot 0's fades are modelled (RaceWorld::ModelFades).
// The pads are connected and none is pressed (the input objects' slots are
// recording fakes). Everything else on the path runs the real function.
//
// Where the race stops: it runs in the race rules' racing state 23 (the
// progress checks every tick). The cars are built from plausible car
// records (the car physics' test cars, WritePlausibleCarParameters), placed
// on the route (a closed ring), and on the plausible title words they stand
// on the ground and the AI drivers drive them round the ring, on the road,
// the saloons more than once; the kart leaves the road on the bend after
// about 1,000 racing ticks (with its throttle at 0 it speeds up: the unit
// conversion gives its engine side some 4 kg m^2 from the test set's
// engine inertia word 0x82600CC8, and its variable ratio empties that
// flywheel into the wheels). On the scrambled
// words the first physics steps still break them (some bodies' state turns
// NaN, others leave the ground; the cause is not found yet). The race rules
// track only the player's car (the type-3 stage holds it alone): on the idle
// pad it stands; with its pad driven by the test it goes round the ring to
// the set-up's goal, the rules end the race (state 26) and wait for the next
// step (30) with the real menus finished. Three laps: three_laps_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "car_physics/car_data_layout.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "race_world.h"
#include "seven_car_race.h"
#include "support/stand_in.h"
#include "records/race_data.h"
#include "records/save_image.h"
#include "records/race_progress.h"
#include "records/race_flow.h"
#include "records/race_menus.h"
#include "records/race_object.h"
#include "records/race_tasks.h"
#include "support/race_image.h"
#include "support/race_time.h"
#include "support/route_files.h"
#include "support/title_constants.h"

extern "C" void __real_sub_820C3608(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_test;
using namespace whole_race_test::seven_car;
namespace rd = race_data;
namespace ro = race_object;
namespace re = racer_entry;
namespace rt = race_tasks;

constexpr uint32_t kCountdown = 0x821674A0u;     // RaceRules::UpdateCountdown
constexpr uint32_t kProgress = 0x82167610u;      // RaceRules::UpdateProgress
// The save image the title allocates at boot, which the race end stores the
// race into (through the word save_image::kPointer): the race world gives it
// one (RaceStartWorld::kSaveImage), clear of the entries' tables and the pad
// layer.
constexpr uint32_t kSaveImage = RaceStartWorld::kSaveImage;
// Racer n starts at slice 10 of section n of the ring. The four nearest the
// player's car take the vehicles, nearest first, behind as well as ahead:
// racer 1 (30 slices ahead), racer 6 (60 behind), racer 2 (60 ahead); -1 for
// the racers that start without one.
constexpr int kVehicleOfRacer[kCars] = {0, 1, 3, -1, -1, -1, 2};
constexpr uint32_t kRacerOfVehicle[4] = {0, 1, 6, 2};

// The race data the front end leaves: seven racers, one local player; the
// player's car the first local player (flag 0x1) at the set-up type's start
// position {0, 10}, each AI driver's car a stage racer (flag 0x2) with no
// start position of its own, both with the start float of a type-3 stage; every entry's
// car and resolved block those of its own model's refresh, its value from
// Racers::Add; one stage of type 3 holding racer 0; the set-up of key 9 with
// its own type 29.
TEST(SevenCars, TheRaceDataHoldsEachCarAsItsEntry) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        SevenCarRace seven(set);
        const RaceStartWorld& race = seven.race;
        EXPECT_EQ(race.W(race.world_.RaceData(rd::kRacerCount)), kCars);
        EXPECT_EQ(race.W(race.world_.RaceData(rd::kPlayerCount)), 1u);
        EXPECT_EQ(race.W(race.world_.RaceData(rd::kSetupKey)), kEntriesSetUpKey);
        EXPECT_EQ(race.W(race.world_.RaceData(rd::kSetupType)), kEntriesSetUpKey + 20);
        EXPECT_EQ(race.W(race.world_.RaceData(kCourseIndex)), 1u);
        const uint32_t stages = race.world_.RaceData(rd::kStages);
        EXPECT_EQ(race.W(stages + rd::stages::kCount), 1u);
        EXPECT_EQ(race.W(stages + rd::stage::kType), 3u);
        EXPECT_EQ(race.W(stages + rd::stage::kRacerCount), 1u);
        EXPECT_EQ(race.W(stages + rd::stage::kSlots), 0u);
        // A stage of type 3 starts every player and stage racer with the
        // title's zero as the world holds it (the scrambled world's cars take
        // minus zero, whose word is not 0.0's).
        const uint32_t start_float = race.W(test_support::physics::kZeroWord);
        for (uint32_t i = 0; i < kCars; ++i) {
            SCOPED_TRACE(i);
            const uint32_t entry = CarEntryAt(race, i);
            const bool player = seven.cars[i].driver == Driver::kPlayer;
            EXPECT_EQ(race.W(entry + rd::car_entry::kModel), seven.cars[i].model);
            EXPECT_EQ(race.W(entry + rd::car_entry::kFlags), player ? rd::racer_flags::kFirstPlayer : rd::racer_flags::kStageRacer);
            EXPECT_EQ(race.world_.Read<float>(entry + rd::car_entry::kAddFloat), seven.cars[i].add_value);
            EXPECT_EQ(race.W(entry + rd::car_entry::kStartSection), player ? 0x0000000Au : 0xFFFFFFFFu);
            EXPECT_EQ(race.W(entry + rd::car_entry::kStartFloat), start_float);
            // The car and its resolved block as the refresh left them.
            for (uint32_t k = 0; k < rd::car_entry::kFlags; k += 4)
                ASSERT_EQ(race.W(entry + k), race.W(ScratchCar(seven.scratch, i) + k)) << k;
        }
        // The models differ, so the entries' resolved blocks do too.
        for (uint32_t i = 1; i < kCars; ++i) EXPECT_NE(race.W(CarEntryAt(race, i) + 1888 + 884), race.W(CarEntryAt(race, 0) + 1888 + 884)) << i;
    }
}

// The racers' set-up turns the seven entries into the race object's seven
// main racer entries, entry n from car entry n: the player's entry followed
// (flag 0x4), the AI drivers' plain racers (0x1); the player at its start
// position {0, 10}, the k-th AI driver pushed 30 k slices along the route
// from it (section k, slice 10 on a ring of 30-slice sections); and the
// four nearest on the ring, behind as well as ahead (the player, racer 1
// 30 slices ahead, racer 6 60 behind and racer 2 60 ahead) holding vehicles
// 0 to 3, nearest first, each vehicle built from its own entry (the entry's
// flags and Racers::Add value in the vehicle), the other three none.
TEST(SevenCars, TheRacersAreBuiltFromTheirEntriesAndTheNearestFourGetVehicles) {
    constexpr uint32_t kVehiclesAtStart = 4;
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        SevenCarRace seven(set);
        seven.Start();
        seven.TickUntilRules(16, 200);
        ASSERT_GE(seven.set_up_stage_at, 0) << "the stage set-up was not reached";
        EXPECT_EQ(seven.Snap32(ro::kMainCount), kCars);
        EXPECT_EQ(seven.Snap32(ro::kRacerCount), kVehiclesAtStart);
        EXPECT_EQ(seven.Snap32(ro::kActiveMain), kVehiclesAtStart);
        const uint32_t object = seven.race.W(ro::kPointer);
        const uint32_t vehicles = seven.race.W(race_flow::vehicle::kTableWord);
        for (uint32_t n = 0; n < kCars; ++n) {
            SCOPED_TRACE(n);
            const bool player = n == 0;
            EXPECT_EQ(seven.Entry(n, re::kCarEntry), n);
            EXPECT_EQ(seven.Entry(n, re::kCode), n);
            EXPECT_EQ(seven.Entry(n, re::kSection), (n << 16) | 10u) << "section and slice";
            const uint32_t flags = seven.Entry(n, re::kFlags);
            EXPECT_EQ(flags & (re::kFollowed | re::kFar), player ? re::kFollowed : re::kFar);
            const int v = kVehicleOfRacer[n];
            if (v >= 0) {
                EXPECT_EQ(flags & re::kHasVehicle, re::kHasVehicle);
                EXPECT_EQ(seven.Entry(n, re::kVehicle), static_cast<uint32_t>(v));
                EXPECT_EQ(seven.Snap32(ro::kActive + 4 * v), object + ro::kEntries + re::kSize * n);
                EXPECT_EQ(seven.Snap32(ro::kSlots + 4 * v), 1u);
                const uint32_t vehicle = vehicles + race_flow::vehicle::kSize * v;
                EXPECT_EQ(seven.race.W(vehicle + race_flow::vehicle::kFlags),
                          seven.race.W(CarEntryAt(seven.race, n) + rd::car_entry::kFlags));
                EXPECT_EQ(seven.race.world_.Read<float>(vehicle + race_flow::vehicle::kDistanceFigure), seven.cars[n].add_value);
            } else {
                EXPECT_EQ(flags & re::kHasVehicle, 0u);
                EXPECT_EQ(seven.Entry(n, re::kVehicle), 0xFFFFFFFFu);
            }
        }
        for (uint32_t v = kVehiclesAtStart; v < ro::kVehicleCount; ++v) EXPECT_EQ(seven.Snap32(ro::kSlots + 4 * v), 0u) << v;
    }
}

// The race start goes from the loading through the fade to black to its
// racing state 7; the race rules from the stage set-up (16) through the
// line-up (21) and the countdown (22) into the race (23), the countdown
// taking 121 updates (its counter counts 0 to 120 and posts 28 on the 121st);
// the race flow and the racers' driving follow. The race then runs: the
// progress checks run every tick and nothing ends it. The scene was answered
// from its loaded handler on; only the player's pad is read, and the
// player's car takes its idle input; guest page 0 is never written.
TEST(SevenCars, TheRaceGoesThroughTheLineUpAndTheCountdownIntoTheRace) {
    constexpr uint32_t kRacing = 23, kRacingTicks = 60;
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        SevenCarRace seven(set);
        std::vector<uint8_t> page0(4096);
        for (uint32_t k = 0; k < page0.size(); ++k) page0[k] = seven.race.world_.Read<uint8_t>(k);
        seven.Start();
        ASSERT_LT(seven.TickUntilRules(kRacing, 600), 600u) << "the race did not start";
        EXPECT_EQ(seven.race.StatesOf("race start"), (std::vector<uint32_t>{0, 1, kLoadingState, 4, 7}));
        EXPECT_EQ(seven.race.StatesOf("race rules"), (std::vector<uint32_t>{0, 1, 3, 16, 21, 22, kRacing}));
        EXPECT_EQ(seven.race.StatesOf("race flow"), (std::vector<uint32_t>{0, 1, 3, 16, 22, kRacing}));
        EXPECT_EQ(seven.race.StatesOf("racers' driving"), (std::vector<uint32_t>{0, 1, 2, 7}));
        EXPECT_EQ(seven.Count(kCountdown), 121u);
        ASSERT_FALSE(seven.answered.empty());
        EXPECT_EQ(seven.answered.front(), kSceneLoaded);

        const size_t progress_before = seven.Count(kProgress);
        seven.race.world_.ClearTrace();
        for (uint32_t t = 0; t < kRacingTicks; ++t) {
            seven.race.world_.Tick();
            seven.race.world_.NoteStates();
        }
        EXPECT_EQ(seven.Count(kProgress) - progress_before, kRacingTicks);
        EXPECT_EQ(seven.race.world_.State(rt::kRaceRules), kRacing);
        EXPECT_FALSE(seven.race.world_.ChangeAsked());
        // The standing cars keep the start's four vehicles: the three farther
        // AI drivers never come near enough for one.
        EXPECT_EQ(seven.race.W(seven.race.W(ro::kPointer) + ro::kRacerCount), 4u);
        // Only player 0's mapper (pad 0's) is asked for input.
        const auto reads = seven.race.world_.CallsOf("ActionMapper.read");
        ASSERT_FALSE(reads.empty());
        for (const auto& read : reads) EXPECT_EQ(read[0], kIdlePads) << "a mapper other than pad 0's was read";
        // The player's car takes what pad 0 gives with nothing pressed (no
        // throttle, brake or steering; the player's three settings bytes
        // from save slot 0). (What the AI drivers' cars take is not pinned:
        // their cars' state is broken by the first physics step, see the
        // head of this file.)
        namespace ci = rd::car_input;
        const auto input = [&seven](uint32_t v) { return seven.race.W(rd::kCarInputTable + 4 * v); };
        const auto settings = [&seven](uint32_t k) {
            return seven.race.world_.Read<uint8_t>(test_support::race::kSaveSlot0 + test_support::race::save_slot::kPlayerSettings + k);
        };
        EXPECT_EQ(seven.race.world_.Read<uint16_t>(input(0) + ci::kThrottle), 0u);
        EXPECT_EQ(seven.race.world_.Read<uint16_t>(input(0) + ci::kBrake), 0u);
        EXPECT_EQ(seven.race.world_.Read<uint16_t>(input(0) + ci::kSteering), 0u);
        EXPECT_EQ(seven.race.world_.Read<uint8_t>(input(0) + ci::kSettings0), settings(0));
        EXPECT_EQ(seven.race.world_.Read<uint8_t>(input(0) + ci::kSettings1), settings(1));
        EXPECT_EQ(seven.race.world_.Read<uint8_t>(input(0) + ci::kSettings2), settings(2));
        EXPECT_EQ(seven.race.world_.Read<uint8_t>(input(0) + ci::kFromWheel), 0u);
        for (uint32_t k = 0; k < page0.size(); ++k) ASSERT_EQ(seven.race.world_.Read<uint8_t>(k), page0[k]) << k;
    }
}

// Each vehicle as Vehicle::PlaceOnRoute leaves it, before its first
// physics step: its car data, and its body's mass, inertia and centre of
// mass.
struct PlacedVehicle {
    uint32_t vehicle;
    std::vector<float> car_data;
    float mass;
    std::array<float, 3> inertia, position;
};

// The seven cars' vehicles are built from their plausible car records: every
// word of each vehicle's car data is a number, its centre differential's
// words those of gearbox row 0 of the title's table; each body's mass is its car's
// (a saloon of about 1,200 kg plus its model's step, or a kart of about 160
// kg), the parts' changes within 15 per cent; its inertia positive and
// below that of a solid box of the mass three times the car's length; and the
// placed centre of mass on the route (within the road's half-width of the
// centre line, less than a metre above the ground, and within a slice and
// half a car's length of its racer's slot, slice 10 of section k, along the
// route).
TEST(SevenCars, EveryVehicleIsPlacedFromItsCarsPlausibleRecord) {
    namespace rb = car_physics::rigid_body;
    namespace vr = car_physics::vehicle_record;
    constexpr uint32_t kPlaceOnRoute = 0x820C3608u;
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        SevenCarRace seven(set);
        std::vector<PlacedVehicle> placed;
        RaceStartWorld& race = seven.race;
        race.world_.fakes_.BindBody(kPlaceOnRoute, [&placed, &race](PPCContext& ctx, uint8_t* base) {
            const uint32_t vehicle = static_cast<uint32_t>(ctx.r3);
            __real_sub_820C3608(ctx, base);
            PlacedVehicle p{vehicle, {}, 0.0f, {}, {}};
            const uint32_t cd = race.W(vehicle + vr::kCarData), body = race.W(vehicle + vr::kBody);
            for (uint32_t o = 0; o < car_physics::car_data::kSize; o += 4) p.car_data.push_back(race.world_.Read<float>(cd + o));
            p.mass = race.world_.Read<float>(body + rb::kMass);
            for (uint32_t k = 0; k < 3; ++k) {
                p.inertia[k] = race.world_.Read<float>(body + rb::kInertia + 4 * k);
                p.position[k] = race.world_.Read<float>(body + rb::kCenterOfMassPosition + 4 * k);
            }
            placed.push_back(p);
        });
        seven.Start();
        seven.TickUntilRules(16, 200);
        ASSERT_EQ(placed.size(), 4u) << "the start gives the four nearest cars vehicles";
        const test_support::course::RouteBuilder ring = test_support::course::Ring(kEntriesSections, kEntriesSlices);
        const uint32_t vehicles = race.W(race_flow::vehicle::kTableWord);
        for (uint32_t n = 0; n < placed.size(); ++n) {
            SCOPED_TRACE(n);
            const PlacedVehicle& p = placed[n];
            EXPECT_EQ(p.vehicle, vehicles + race_flow::vehicle::kSize * n);
            for (uint32_t k = 0; k < p.car_data.size(); ++k) ASSERT_TRUE(std::isfinite(p.car_data[k])) << "car data +" << 4 * k;
            // The gearbox row the car's record chooses (row 0): its gain,
            // curve and two last words as the table's record holds them.
            const uint32_t row = race.W(test_support::physics::kGearboxTable);
            EXPECT_EQ(row, kEntriesGearboxes);
            for (uint32_t o = 188; o <= 260; o += 4)
                EXPECT_EQ(p.car_data[o / 4], race.world_.Read<float>(row + 4 + (o - 184))) << "car data +" << o;
            const uint32_t model = seven.cars[kRacerOfVehicle[n]].model;
            const test_cars::Car& car = model % 2 == 0 ? test_cars::kSaloon : test_cars::kKart;
            const float mass = car.body_mass + 10.0f * static_cast<float>(model);
            EXPECT_NEAR(p.mass, mass, 0.15f * mass);
            const float length = car.dimensions[0];
            for (uint32_t k = 0; k < 3; ++k) {
                EXPECT_GT(p.inertia[k], 0.0f) << k;
                EXPECT_LT(p.inertia[k], p.mass * 9.0f * length * length) << k;
            }
            const test_support::course::RouteSlice& slot = ring.sections[kRacerOfVehicle[n]].slices[10];
            const float ahead = (p.position[0] - slot.centre.x) * slot.ahead_x + (p.position[2] - slot.centre.z) * slot.ahead_z;
            const float side = (p.position[0] - slot.centre.x) * slot.side_x + (p.position[2] - slot.centre.z) * slot.side_z;
            EXPECT_LT(std::abs(side), 4.0f);
            EXPECT_GT(p.position[1], 0.0f);
            EXPECT_LT(p.position[1], 1.0f);
            EXPECT_LT(std::abs(ahead), 2.0f + 0.5f * length);
        }
    }
}

// The racing tests run on each set of title words: the scrambled world's
// cars live on the car set's own one, zero, zero vector and quaternion 2.
class SevenCarsOnEachSet : public testing::TestWithParam<ConstantSet> {};
INSTANTIATE_TEST_SUITE_P(TitleWords, SevenCarsOnEachSet, testing::ValuesIn(kSets),
                         [](const testing::TestParamInfo<ConstantSet>& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// Through the line-up, the countdown and the first two seconds of the race
// the four cars stay finite and on the ground (the course's ground at 0, its
// lift a sixteenth of a metre): each body's centre of mass between a tenth
// of a metre and 0.8 m above the ground and never faster than a slow start.
// With the engine's torque curve read before its first point (the curve's
// position scale at 0.3) the first step threw the cars up at their speed
// limit; with a ground narrower and coarser than the route the player's car
// crept upwards. Each vehicle also holds a collision object of its own in
// the race: the countdown's start snapshot takes them away and its rebuild
// gives them back (when the body set-ups handed their caller back a changed
// r28, the rebuild stopped after the first racer and the AI cars raced with
// none).
TEST_P(SevenCarsOnEachSet, TheCarsStayFiniteAndOnTheGroundThroughTheFirstSteps) {
    constexpr uint32_t kRacingTicks = 60;
    SevenCarRace seven(GetParam());
    seven.Start();
    ASSERT_LT(seven.TickUntilRules(23, 600), 600u);
    const uint32_t vehicles = seven.race.W(race_flow::vehicle::kTableWord);
    std::vector<uint32_t> objects;
    for (uint32_t v = 0; v < 4; ++v) {
        objects.push_back(seven.race.W(vehicles + race_flow::vehicle::kSize * v + car_physics::vehicle_record::kCollisionObject));
        EXPECT_NE(objects.back(), 0u) << "vehicle " << v << " has no collision object";
    }
    EXPECT_EQ(std::set<uint32_t>(objects.begin(), objects.end()).size(), objects.size());
    for (uint32_t t = 0; t < kRacingTicks; ++t) {
        seven.race.world_.Tick();
        seven.race.world_.NoteStates();
        const std::vector<BodyState> bodies = Bodies(seven.race);
        for (uint32_t v = 0; v < bodies.size(); ++v) {
            SCOPED_TRACE(testing::Message() << "racing tick " << t << ", vehicle " << v);
            const BodyState& b = bodies[v];
            for (uint32_t k = 0; k < 3; ++k) {
                ASSERT_TRUE(std::isfinite(b.position[k])) << k;
                ASSERT_TRUE(std::isfinite(b.velocity[k])) << k;
            }
            EXPECT_GT(b.position[1], 0.1f);
            EXPECT_LT(b.position[1], 0.8f);
            EXPECT_LT(std::hypot(b.velocity[0], b.velocity[1], b.velocity[2]), 10.0f);
        }
    }
}

// How the four bodies go round the ring over `ticks` racing ticks: each
// one's distance along it (the radius times the angle turned,
// anticlockwise seen from +y, the route's way on), its greatest distance from
// the centre line (| |(x, z)| - radius |), and the bodies at the start and
// the end.
struct RingTrack {
    std::vector<BodyState> start, end;
    std::vector<double> along;
    std::vector<float> widest;
};
RingTrack FollowRound(SevenCarRace& seven, uint32_t ticks, float radius) {
    RingTrack track;
    track.start = track.end = Bodies(seven.race);
    track.along.assign(track.start.size(), 0.0);
    track.widest.assign(track.start.size(), 0.0f);
    const auto angle = [](const BodyState& b) { return std::atan2(double{b.position[2]}, double{b.position[0]}); };
    for (uint32_t t = 0; t < ticks; ++t) {
        seven.race.world_.Tick();
        seven.race.world_.NoteStates();
        const std::vector<BodyState> bodies = Bodies(seven.race);
        for (uint32_t v = 0; v < bodies.size(); ++v) {
            track.along[v] += std::remainder(angle(bodies[v]) - angle(track.end[v]), 2 * std::numbers::pi) * radius;
            track.widest[v] = std::max(track.widest[v],
                                       std::abs(std::hypot(bodies[v].position[0], bodies[v].position[2]) - radius));
        }
        track.end = bodies;
    }
    return track;
}

// The AI drivers drive round the closed ring: over the first 500 racing
// ticks each of the three AI drivers' cars that hold a vehicle goes at least
// 40 m on along the ring (anticlockwise seen from +y, the route's way on; the
// distance is the ring's radius times the angle turned) and never leaves
// the road (its distance from the centre line, | |(x, z)| - radius |, within
// half the route's width); the player's car on the idle pad stays where it
// was placed.
TEST_P(SevenCarsOnEachSet, TheAiDriversDriveRoundTheRingAndStayOnTheRoad) {
    constexpr uint32_t kRacingTicks = 500;
    constexpr double kLeastGain = 40.0;
    const float half_width = test_support::course::RouteSlice{}.width / 2;
    const float radius = EntriesRingRadius();
    SevenCarRace seven(GetParam());
    seven.Start();
    ASSERT_LT(seven.TickUntilRules(23, 600), 600u);
    const RingTrack track = FollowRound(seven, kRacingTicks, radius);
    EXPECT_EQ(seven.race.world_.State(rt::kRaceRules), 23u);
    for (uint32_t v = 1; v < track.end.size(); ++v) {
        SCOPED_TRACE(v);
        EXPECT_GT(track.along[v], kLeastGain);
        EXPECT_LT(track.widest[v], half_width);
    }
    for (uint32_t k = 0; k < 3; k += 2) EXPECT_NEAR(track.end[0].position[k], track.start[0].position[k], 0.05f) << k;
}

// The AI drivers' saloons go round the ring more than once: over 70 s of
// racing (2,100 ticks, at the drivers' 40 km/h cap) each of the two saloons
// that hold a vehicle (vehicles 2 and 3, racers 6 and 2) goes more than the
// ring's length along it and never leaves the road. The kart (vehicle 1) is
// left out: at about 1,000 ticks its driver lifts at 10.6 m/s, and with the
// throttle at 0 the kart speeds up to about 25 m/s (its engine side's 4 kg
// m^2, above) and leaves the ring's bend at full lock.
TEST_P(SevenCarsOnEachSet, TheAiDriversSaloonsGoRoundTheRingMoreThanOnceOnTheRoad) {
    constexpr uint32_t kRacingTicks = 2100;
    const float half_width = test_support::course::RouteSlice{}.width / 2;
    const float radius = EntriesRingRadius();
    const double lap = 2 * std::numbers::pi * radius;
    SevenCarRace seven(GetParam());
    seven.Start();
    ASSERT_LT(seven.TickUntilRules(23, 600), 600u);
    const RingTrack track = FollowRound(seven, kRacingTicks, radius);
    EXPECT_EQ(seven.race.world_.State(rt::kRaceRules), 23u);
    for (const uint32_t v : {2u, 3u}) {
        SCOPED_TRACE(v);
        EXPECT_GT(track.along[v], lap);
        EXPECT_LT(track.widest[v], half_width);
    }
}

// The player's car, its pad driven by the test, races round the ring to the
// race's end: set-up key 8 follows the route's links from the start {0, 10}
// round the ring to the goal on the same place, a race distance of the
// ring's length (240 slices 2 m apart). Throttle is held below 7 m/s, the
// steering aims at a point on the centre line 0.12 rad ahead. The race rules
// track the player's distance covered and its ticks on every racing tick:
// the distance is 0 while the car stands behind the start slice, never goes
// back, and keeps up with the car's way round from the start (a section
// behind when the paths began a section ahead of the start); the rules end
// the race (message 34, state 26) on the tick the car first comes back to
// the goal, having covered the race distance, and keep the race's racer
// record (its ticks, distance and race time). The race end stores the race
// into the save image; the next tick the rules wait for the next step (state
// 30) with the real menus in their finished state, where the race waits for
// the end screen's continue choice.
TEST_P(SevenCarsOnEachSet, ThePlayersCarOnThePadRacesRoundTheRingToTheRaceEnd) {
    namespace rp = ::race_progress;
    namespace rpr = ::racer_progress;
    constexpr uint32_t kMostTicks = 2 * 2400;  // two laps at 7 m/s, 30 ticks a second
    constexpr uint32_t kNextStepWait = 30;
    // The start slice lies this far ahead of the car's place on the grid.
    constexpr double kGridToStart = 3.0;
    const float radius = EntriesRingRadius();
    const double lap = 2 * std::numbers::pi * radius;
    SevenCarRace seven(GetParam());
    RingDriver pad(seven.race, radius);
    seven.race.StartRaceMenus();
    seven.Start();
    ASSERT_LT(seven.TickUntilRules(kRacing, 600), 600u);
    const uint32_t progress = seven.race.W(rt::kRaceProgressWord);
    const float race_distance = seven.race.world_.Read<float>(progress + rp::kRaceDistance);
    EXPECT_NEAR(race_distance, 2.0f * kEntriesSections * kEntriesSlices, 0.5f);
    EXPECT_EQ(seven.race.W(progress + rp::kRacerCount), 1u);

    const BodyState start = Bodies(seven.race)[0];
    BodyState last = start;
    double along = 0;
    float covered = 0;
    uint32_t race_time = 0, time_before = 0;
    uint32_t t = 0;
    for (; t < kMostTicks && seven.race.world_.State(rt::kRaceRules) == kRacing; ++t) {
        pad.Aim();
        seven.race.world_.Tick();
        seven.race.world_.NoteStates();
        const BodyState n = Bodies(seven.race)[0];
        along += std::remainder(RingAngle(n) - RingAngle(last), 2 * std::numbers::pi) * radius;
        last = n;
        // Every racing tick the rules count the player's tick and measure its
        // distance, which never goes back and keeps up with the car.
        const float now = seven.race.world_.Read<float>(progress + rp::Racer(0) + rpr::kDistanceCovered);
        ASSERT_EQ(seven.race.W(progress + rp::Racer(0) + rpr::kTicks), t + 1) << "tick " << t;
        ASSERT_GE(now, covered) << "tick " << t;
        ASSERT_LE(now, along + 1.0) << "tick " << t;
        ASSERT_GE(now, along - kGridToStart) << "tick " << t;
        covered = now;
        if (seven.race.world_.State(rt::kRaceRules) != kRacing) break;
        time_before = race_time;
        race_time = seven.race.W(progress + rp::Racer(0) + rpr::kRaceTime);
        ASSERT_EQ(seven.race.W(progress + rp::kOutcome), 0u) << "tick " << t;
    }
    ASSERT_EQ(seven.race.world_.State(rt::kRaceRules), kRaceEnd) << "no race end in " << t << " racing ticks";
    // The end came at the goal on the car's first pass, once the distance
    // covered had reached the race distance: the car back on its start's
    // place round the ring, the goal tick's measure within a tick's way
    // (7 m/s) and a slice of the race distance.
    EXPECT_GT(along, lap - kGridToStart);
    EXPECT_LT(along, lap + kGridToStart);
    EXPECT_NEAR(std::remainder(RingAngle(last) - RingAngle(start), 2 * std::numbers::pi) * radius, 0.0, kGridToStart);
    EXPECT_GE(covered, race_distance);
    EXPECT_LT(covered, race_distance + 2.5f);
    // The race end appends the race's racer record to the race data's: one
    // racer, its ticks every racing tick run, its distance at least the last
    // tick's before the goal, its race time corrected back to the goal's
    // crossing (the goal tick's time less the part past the goal), not after
    // the goal tick's time.
    const uint32_t records = seven.race.world_.RaceData(rd::kRacerRecords);
    EXPECT_EQ(seven.race.W(seven.race.world_.RaceData(rd::kRacerRecordCount)), 1u);
    EXPECT_EQ(seven.race.W(records + rp::kRacerCount - rp::kRacerRecord), 1u);
    const uint32_t kept = records + rp::Racer(0) - rp::kRacerRecord;
    EXPECT_EQ(seven.race.W(kept + rpr::kTicks), t + 1);
    EXPECT_EQ(seven.race.world_.Read<float>(kept + rpr::kDistanceCovered), covered);
    EXPECT_NE(race_time, 0u);
    EXPECT_NE(seven.race.W(kept + rpr::kRaceTime), 0u);
    // The live time is the race clock's, stepping 33 or 34 ms a tick on
    // both sets of words (the scrambled tick-length word does not set it);
    // the kept time is the goal tick's moved back to the goal's crossing.
    const int64_t kept_ms = test_support::RaceTimeMilliseconds(seven.race.W(kept + rpr::kRaceTime));
    const int64_t last_ms = test_support::RaceTimeMilliseconds(race_time);
    const int64_t step_ms = last_ms - test_support::RaceTimeMilliseconds(time_before);
    EXPECT_GE(step_ms, 33);
    EXPECT_LE(step_ms, 34);
    EXPECT_EQ(last_ms, test_support::RaceClockMilliseconds(t));
    EXPECT_TRUE(test_support::RaceTimeAtTheCrossing(seven.race.world_.base(), t + 1, kept_ms));
    // The title stored the race into its save image: the set-up key (also in
    // the race's head), the racer and player counts.
    EXPECT_EQ(seven.race.W(kSaveImage + save_image::kSetupKey), kEntriesSetUpKey);
    EXPECT_EQ(seven.race.W(kSaveImage + save_image::kRaceHead), kEntriesSetUpKey);
    EXPECT_EQ(seven.race.W(kSaveImage + save_image::kRacerCount), kCars);
    EXPECT_EQ(seven.race.W(kSaveImage + save_image::kPlayerCount), 1u);
    // The next tick the rules go on to the wait for the next step (30), the
    // menus are in their finished state, and there the race waits: the end
    // screen's continue choice (message 40) is the player's. The vehicles
    // go on being stepped: the player's car, coasting, moves on from the goal.
    const BodyState at_end = Bodies(seven.race)[0];
    pad.throttle = 0;
    pad.steer = 0;
    seven.race.world_.Tick();
    ASSERT_EQ(seven.race.world_.State(rt::kRaceRules), kNextStepWait);
    EXPECT_EQ(seven.race.world_.State(rt::kRaceMenus), race_menus::state::kFinished);
    for (uint32_t k = 0; k < 300; ++k) {
        seven.race.world_.Tick();
        ASSERT_EQ(seven.race.world_.State(rt::kRaceRules), kNextStepWait) << "tick " << k;
        ASSERT_EQ(seven.race.world_.State(rt::kRaceMenus), race_menus::state::kFinished) << "tick " << k;
    }
    const BodyState after = Bodies(seven.race)[0];
    EXPECT_GT(std::hypot(after.position[0] - at_end.position[0], after.position[2] - at_end.position[2]), 1.0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

QEL_TEST_STAND_IN(820C3608)  // Vehicle::PlaceOnRoute
