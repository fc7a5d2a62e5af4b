// The boot world's race of seven vehicles at once: the four main racers (the
// player's car and three AI drivers' cars of the seven cars' race) and the
// three extra racers. The race data asks for three extra racers
// (race_entries::Extras): the current stage's set-up adds the sixteen
// reserve cars (models 55 to 70, the car tables' reserve models) that form
// the race object's extra-car table, and the race is a stage of type 1 (on a
// stage of type 2 or 3 the racers' set-up sets race flag 0x2000, under which
// the title makes no extra racer at all). The racers' set-up for the start
// makes the three extra racers, spread back along the route from a point
// ahead of the player's car; each tick the real
// ActiveRacers::Place keeps those within the second window's far bound of
// the player's car, drops those left beyond it and, 90 ticks after, spawns
// another near it.
//
// The course is a wider ring than the other boot races' (kRingSections
// sections of kWideSlices slices, 880 m round, some 280 m across): the far
// bound is at least 200 m on either title-word set, more than the other
// ring's 153 m across, on which no point of the course ever lies beyond it
// and an extra racer, once made, is never dropped.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "race_boot_world.h"

// ActiveRacers::Place, noted around the real one.
QEL_TEST_STAND_IN(821724F8)

namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ro = ::race_object;
namespace re = ::racer_entry;
namespace rb = car_physics::rigid_body;
namespace vr = car_physics::vehicle_record;
namespace rfv = ::race_flow::vehicle;
namespace rd = ::race_data;

constexpr uint32_t kPlace = 0x821724F8u;
constexpr int kWideSlices = 55;
constexpr uint32_t kExtrasWanted = 3;
constexpr uint32_t kFirstExtra = ro::kMainEntryCount;  // entry 77
constexpr uint32_t kSpawnedFlags = 0x242;              // an extra racer Place spawned: extra, vehicle, set up
constexpr uint32_t kMadeAtStartFlags = 0x42;           // one the start's set-up made: extra, vehicle
constexpr uint32_t kCarsBeforeReserves = 7;            // the reserve cars follow the seven cars' entries
// The vehicle's own track position word (Vehicle::Identity + 4).
constexpr uint32_t kVehicleIdentity = 5232, kTrackPosition = kVehicleIdentity + 4;
// The window's bounds, which the title's words give (a copied value shows
// on one set): no far bound below this on either set.
constexpr double kLeastFarBound = 150.0;

// The extra racers' car codes by pattern position: pattern A on every road
// kind but 7, 8, 13 and 14, pattern B on those.
constexpr std::array<uint32_t, 42> kPatternA = {0, 7, 1, 9, 2, 3, 4, 5, 6, 2,  7, 8, 5, 14, 0, 1, 2, 3, 4, 5, 6,
                                                0, 7, 8, 2, 9, 13, 14, 0, 1, 2, 3, 4, 0, 5, 6, 7, 8, 10, 13, 7, 1};
constexpr std::array<uint32_t, 42> kPatternB = {0, 1, 2, 3,  4, 5, 6, 7, 8, 9, 12, 13, 14, 0, 2, 3, 10, 4, 5, 1, 6,
                                                7, 15, 8, 10, 13, 14, 1, 2, 3, 4, 5, 6, 0, 11, 7, 8, 10, 13, 0, 1, 4};
uint32_t PatternCode(int64_t counter, uint32_t road_kind) {
    const bool b = road_kind == 7 || road_kind == 8 || road_kind == 13 || road_kind == 14;
    return (b ? kPatternB : kPatternA)[static_cast<size_t>(((counter % 42) + 42) % 42)];
}

// An extra entry's words.
struct Extra {
    uint32_t flags = 0;
    int32_t code = 0, counter = 0, vehicle = -1, car_entry = -1;
    uint32_t position = 0;  // its vehicle's track position word, while it holds one
};

// One call of ActiveRacers::Place: its followed entry and bounds, the
// followed car's track position, and the extra entries, the vehicle slot
// words and the spawn timer on the way in and out.
struct PlaceCall {
    int pass = 0;
    uint32_t second = 0;
    float near = 0, far = 0;
    uint32_t followed_position = 0;
    std::array<uint32_t, 3> entries{};  // the extra entries' addresses
    std::array<Extra, 3> before{}, after{};
    std::array<int32_t, 7> slots_before{}, slots_after{};
    uint32_t timer_before = 0, timer_after = 0, extra_count_after = 0, active_after = 0;
    std::vector<uint32_t> active_entries_after;
};

// What an extra racer's vehicle did while one entry held it.
struct Holding {
    int32_t vehicle = -1;
    int from_pass = 0, to_pass = 0;
    bool spawned = false;    // by Place (else made at the start)
    int32_t slot = 0;        // its vehicle record's slot word, which counts its ticks
    double driven = 0;       // its way round the ring, from pass to pass
    double widest = 0;       // from the ring's centre line
    double widest_driven = 0;  // the same, leaving out the passes just after a push-out
    int pushed_at = -1000000;  // the last pass that moved it more than a step (a push-out)
    int beside = 0, longest_beside = 0;
    bool seen = false;
    double x = 0, z = 0, angle = 0;
};

class BootExtras : public BootSevenCarsDriven, public testing::WithParamInterface<ConstantSet> {
protected:
    BootExtras() : BootSevenCarsDriven(GetParam()) {
        extras_ = {.wanted = kExtrasWanted, .stage_type = race_entries::kExtrasStageType};
        car_tables_ = race_entries::CarTables(image_, kModelRecordScratch, race_entries::kModelsWithReserves);
        ring_loop_ = course::Ring(race_entries::kRingSections, kWideSlices);
        fakes_.BindBody(kPlace, [this](PPCContext& ctx, uint8_t* b) {
            PlaceCall call;
            call.pass = racing_;
            const uint32_t race = static_cast<uint32_t>(ctx.r3), followed = static_cast<uint32_t>(ctx.r4);
            call.second = static_cast<uint32_t>(ctx.r5);
            call.near = static_cast<float>(ctx.f1);
            call.far = static_cast<float>(ctx.f2);
            call.followed_position = PositionOf(static_cast<int32_t>(Read<uint32_t>(followed + re::kVehicle)));
            for (uint32_t i = 0; i < 3; ++i) call.entries[i] = Entry(race, kFirstExtra + i);
            call.before = Extras(race);
            call.slots_before = Slots(race);
            call.timer_before = Read<uint32_t>(race + ro::kSpawnTimer);
            __real_sub_821724F8(ctx, b);
            call.after = Extras(race);
            call.slots_after = Slots(race);
            call.timer_after = Read<uint32_t>(race + ro::kSpawnTimer);
            call.extra_count_after = Read<uint32_t>(race + ro::kActiveExtra);
            call.active_after = Read<uint32_t>(race + ro::kRacerCount);
            for (uint32_t n = 0; n < call.active_after && n < ro::kVehicleCount; ++n)
                call.active_entries_after.push_back(Read<uint32_t>(race + ro::kActive + 4 * n));
            places_.push_back(call);
        });
    }

    uint32_t VehicleAt(int32_t v) const { return Read<uint32_t>(rfv::kTableWord) + rfv::kSize * static_cast<uint32_t>(v); }
    uint32_t PositionOf(int32_t v) const {
        return v >= 0 && v < static_cast<int32_t>(ro::kVehicleCount) ? Read<uint32_t>(VehicleAt(v) + kTrackPosition) : 0;
    }
    uint32_t Entry(uint32_t race, uint32_t e) const { return race + ro::kEntries + re::kSize * e; }
    std::array<Extra, 3> Extras(uint32_t race) const {
        std::array<Extra, 3> out{};
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t at = Entry(race, kFirstExtra + i);
            Extra& x = out[i];
            x.flags = Read<uint32_t>(at + re::kFlags);
            x.code = static_cast<int32_t>(Read<uint32_t>(at + re::kCode));
            x.counter = static_cast<int32_t>(Read<uint32_t>(at + re::kPatternCounter));
            x.vehicle = static_cast<int32_t>(Read<uint32_t>(at + re::kVehicle));
            x.car_entry = static_cast<int32_t>(Read<uint32_t>(at + re::kCarEntry));
            x.position = PositionOf(x.vehicle);
        }
        return out;
    }
    std::array<int32_t, 7> Slots(uint32_t race) const {
        std::array<int32_t, 7> out{};
        for (uint32_t v = 0; v < ro::kVehicleCount; ++v) out[v] = static_cast<int32_t>(Read<uint32_t>(race + ro::kSlots + 4 * v));
        return out;
    }

    // A route position's place round the ring: its slice counted from the
    // ring's start (each lap's sections lie on the same ground), and the
    // slice's centre.
    static int RingSlice(uint32_t position) {
        const int section = static_cast<int16_t>(position >> 16), slice = static_cast<int16_t>(position & 0xFFFF);
        return (section % race_entries::kRingSections) * kWideSlices + slice;
    }
    course::Point3 Centre(uint32_t position) const {
        const int k = RingSlice(position);
        return ring_loop_->sections[k / kWideSlices].slices[k % kWideSlices].centre;
    }
    double Apart(uint32_t a, uint32_t b) const {
        const course::Point3 p = Centre(a), q = Centre(b);
        return std::hypot(double{p.x} - q.x, double{p.z} - q.z);
    }
    // The road kind of a route position's section (the route's section
    // record byte +3).
    uint32_t RoadKind(uint32_t position) const {
        const uint32_t route = Read<uint32_t>(kRouteRecord);
        const uint32_t section = Read<uint32_t>(Read<uint32_t>(route + 12) + 4 * (position >> 16));
        return Read<uint8_t>(section + 3);
    }
    double Radius() const {
        const course::Point3 c = ring_loop_->sections[0].slices[0].centre;
        return std::hypot(double{c.x}, double{c.z});
    }

    int racing_ = 0;
    std::vector<PlaceCall> places_;
};

// The race of three laps on the wide ring with seven vehicles: on some
// racing tick the active racers are 4 main and 3 extra ones (+2364 is 7);
// every call of Place keeps each extra racer within its far bound of the
// player's car and drops each beyond it, giving its vehicle record back
// (slot word 0, entry flags 0, vehicle -1, out of the active table); each
// spawn takes the first free extra entry and vehicle record 90 ticks after
// the last attempt, with the car code the 42-step pattern gives for its
// counter and the car entry the extra-car table holds for that code (the
// reserve car of that number), at the near bound's step ahead of or behind
// the player's car, and its AI driver then drives it round. No extra car
// leaves the road or its shoulders. The race still ends on the third pass of
// the line with the player's splits a lap's time each.
TEST_P(BootExtras, SevenVehiclesRaceWithTheExtraRacersKeptDroppedAndSpawnedAroundThePlayersCar) {
    constexpr uint32_t kRacing = 23, kRaceEnd = 26;
    constexpr int kMostRacingPasses = kLaps * 4400;  // three laps of 880 m at 6 m/s, 30 passes a second
    constexpr uint32_t kSpawnWait = 90;
    constexpr int kMostPassesBeside = 60;
    constexpr double kMostStep = 1.0;  // m in a pass: more is a push-out
    // A car pushed out by another it runs into (the collision's push-out
    // moves it up to some 4 m in one pass, on the scrambled set onto the
    // ground beside the shoulder) is back on the road within two seconds.
    constexpr int kPushOutPasses = 60;
    constexpr int kLeastHeldPasses = 300;  // an extra racer kept this long is seen driving
    // The driver's top speed (7 m/s), with the little more a push from a
    // car behind may give the player's car.
    constexpr double kPushedTopSpeed = 7.0 * 1.03;
    constexpr double kBoundSlack = 3.0;  // m: a slice's point against its centre
    race_pass_limit_ = 600 + kMostRacingPasses + 600;
    max_passes_ = race_pass_limit_ + 200;
    const double radius = Radius();
    const double lap = 2 * std::numbers::pi * radius;
    const course::RouteSlice slice;
    const double half_road = slice.width / 2;
    const auto angle = [](double x, double z) { return std::atan2(z, x); };
    const auto turned = [](double from, double to) { return std::remainder(to - from, 2 * std::numbers::pi); };

    uint32_t extra_car_words = 0;
    std::vector<int32_t> extra_cars;  // the extra-car table
    std::array<Extra, 3> at_start{};  // the extra entries on the first racing pass
    uint32_t car_count = 0;           // the race data's car entries then
    int32_t tenth = 0;                // the race data's word added to the pattern counters
    std::vector<std::pair<uint32_t, uint32_t>> cars;  // their flags and models
    bool seven = false;
    uint32_t most_active = 0;
    double along = 0, player_angle = 0, along_at_start = 0;
    bool player_seen = false;
    std::vector<double> lap_ends;
    std::vector<int64_t> splits;
    int64_t race_time = -1;
    uint32_t race_ticks = 0;
    std::map<uint32_t, Holding> holding;  // by extra entry, while it holds a vehicle
    std::vector<Holding> held;            // the holdings that ended
    race_pass_ = [&] {
        const uint32_t rules = Read<uint32_t>(race_ + rt::StateWord(rt::kRaceRules));
        controls_ = {};
        if (race_time >= 0) return;
        // The player's way round from the grid, and its splits.
        if (Read<uint32_t>(ro::kPointer) == 0 || Read<uint32_t>(rfv::kTableWord) == 0 || vehicles_.empty()) return;
        const ::test_support::ring_driver::Motion m = PlayersMotion();
        const double a = angle(m.x, m.z);
        if (player_seen) along += turned(player_angle, a) * radius;
        player_seen = true;
        player_angle = a;
        if (rules != kRacing && rules != kRaceEnd) return;
        if (racing_ == 0) {
            along_at_start = along;
            const uint32_t r = Read<uint32_t>(ro::kPointer);
            extra_car_words = Read<uint32_t>(r + ro::kExtraCarWords);
            for (uint32_t k = 0; k < ro::kExtraCarCount; ++k)
                extra_cars.push_back(static_cast<int32_t>(Read<uint32_t>(r + ro::kExtraCars + 4 * k)));
            at_start = Extras(r);
            const uint32_t data = Read<uint32_t>(race_data::kPointer);
            car_count = Read<uint32_t>(data + rd::kRacerCount);
            tenth = static_cast<int32_t>(Read<uint32_t>(data + rd::kRandomTenth));
            for (uint32_t k = 0; k < car_count && k < rd::racers::kEntryCount; ++k) {
                const uint32_t car = data + rd::kRacers + rd::car_entry::kSize * k;
                cars.push_back({Read<uint32_t>(car + rd::car_entry::kFlags), Read<uint32_t>(car + rd::car_entry::kModel)});
            }
        }
        while (Splits() > lap_ends.size() && lap_ends.size() <= kLaps) lap_ends.push_back(along);
        const uint32_t race = Read<uint32_t>(ro::kPointer);
        const uint32_t count = Read<uint32_t>(race + ro::kRacerCount);
        most_active = std::max(most_active, count);
        seven = seven || (count == 7 && Read<uint32_t>(race + ro::kActiveMain) == 4 &&
                          Read<uint32_t>(race + ro::kActiveExtra) == 3);
        // The extra racers' vehicles, entry by entry.
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t at = Entry(race, kFirstExtra + i);
            const int32_t v = static_cast<int32_t>(Read<uint32_t>(at + re::kVehicle));
            auto it = holding.find(i);
            const int32_t slot = v >= 0 ? static_cast<int32_t>(Read<uint32_t>(race + ro::kSlots + 4 * static_cast<uint32_t>(v))) : 0;
            if (it != holding.end() && (it->second.vehicle != v || slot < it->second.slot)) {
                held.push_back(it->second);
                holding.erase(it);
                it = holding.end();
            }
            if (Read<uint32_t>(at + re::kFlags) == 0 || v < 0) continue;
            if (it == holding.end())
                it = holding.emplace(i, Holding{.vehicle = v, .from_pass = racing_, .spawned = racing_ > 0}).first;
            Holding& h = it->second;
            h.slot = slot;
            h.to_pass = racing_;
            const uint32_t body = Read<uint32_t>(VehicleAt(v) + vr::kBody);
            const double x = Read<float>(body + rb::kCenterOfMassPosition), z = Read<float>(body + rb::kCenterOfMassPosition + 8);
            const double from_centre = course::FromCentreLine(*ring_loop_, x, z);
            const double a = angle(x, z);
            const bool stepped = !h.seen || std::hypot(x - h.x, z - h.z) < kMostStep;
            if (!stepped) h.pushed_at = racing_;
            if (h.seen && stepped) h.driven += turned(h.angle, a) * radius;
            h.widest = std::max(h.widest, from_centre);
            if (racing_ - h.pushed_at > kPushOutPasses) h.widest_driven = std::max(h.widest_driven, from_centre);
            h.beside = from_centre > half_road ? h.beside + 1 : 0;
            h.longest_beside = std::max(h.longest_beside, h.beside);
            h.seen = true;
            h.x = x;
            h.z = z;
            h.angle = a;
        }
        if (rules == kRaceEnd) {
            for (uint32_t j = 0; j < Splits(); ++j) splits.push_back(Split(j));
            race_time = RaceTime();
            race_ticks = RaceTicks();
            race_pass_limit_ = race_passes_ + 1;  // the race's end is as far as this test goes
            return;
        }
        controls_ = test_support::ring_driver::Drive(m, radius);
        ++racing_;
    };
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    for (auto& [i, h] : holding) held.push_back(h);

    ASSERT_GT(racing_, 0) << "the race proper was not reached";
    ASSERT_GE(race_time, 0) << "no race end within three laps' time (" << racing_ << " racing passes)";
    // The extra-car table: the sixteen reserve cars the race data added
    // after the seven cars, each of its model; the start's three extra
    // racers made from it.
    ASSERT_EQ(car_count, kCarsBeforeReserves + rd::racers::kReserveCars);
    EXPECT_EQ(extra_car_words, rd::racers::kReserveCars);
    ASSERT_EQ(extra_cars.size(), rd::racers::kReserveCars);
    for (uint32_t k = 0; k < rd::racers::kReserveCars; ++k) {
        SCOPED_TRACE(testing::Message() << "code " << k);
        EXPECT_EQ(extra_cars[k], static_cast<int32_t>(kCarsBeforeReserves + k));
        EXPECT_EQ(cars[kCarsBeforeReserves + k],
                  std::make_pair(uint32_t{rd::racer_flags::kReserveCar}, rd::racers::kFirstReserveModel + k));
    }
    for (const Extra& x : at_start) {
        EXPECT_EQ(x.flags, kMadeAtStartFlags);
        EXPECT_EQ(x.car_entry, static_cast<int32_t>(kCarsBeforeReserves + static_cast<uint32_t>(x.code)));
    }
    // Seven vehicles at once: four main racers and three extra ones.
    EXPECT_TRUE(seven) << "at most " << most_active << " active racers";

    // Every call of Place.
    const float slice_length = ring_loop_->slice_length, k2 = Read<float>(test_support::physics::kOneWord);
    ASSERT_FALSE(places_.empty());
    int drops = 0, spawns = 0, keeps = 0, attempts = 0;
    for (const PlaceCall& c : places_) {
        SCOPED_TRACE(testing::Message() << "Place on racing pass " << c.pass);
        ASSERT_EQ(c.second, 0u) << "race mode 0 follows the player alone";
        ASSERT_GT(c.far, kLeastFarBound);
        // The keep or drop of each extra racer in use: kept, its record's
        // tick count goes on; dropped (and its entry perhaps taken again by
        // this call's spawn), its record given back.
        std::array<bool, 3> free_entry{};
        std::array<int32_t, 7> slots = c.slots_before;  // after the keeps and drops
        uint32_t kept = 0;
        for (uint32_t i = 0; i < 3; ++i) {
            const Extra& b = c.before[i];
            const Extra& a = c.after[i];
            SCOPED_TRACE(testing::Message() << "extra entry " << kFirstExtra + i);
            free_entry[i] = b.flags == 0;
            if (b.flags == 0) continue;
            ASSERT_GE(b.vehicle, 0);
            const size_t v = static_cast<size_t>(b.vehicle);
            const double d = Apart(b.position, c.followed_position);
            if (a.flags == b.flags && a.vehicle == b.vehicle && c.slots_after[v] == c.slots_before[v] + 1) {
                ++keeps;
                ++kept;
                EXPECT_LT(d, c.far + kBoundSlack) << "kept beyond the far bound";
                EXPECT_THAT(c.active_entries_after, testing::Contains(c.entries[i]));
                slots[v] = c.slots_before[v] + 1;
                continue;
            }
            ++drops;
            free_entry[i] = true;
            EXPECT_GT(d, c.far - kBoundSlack) << "dropped within the far bound";
            EXPECT_GT(c.slots_before[v], 0);
            slots[v] = 0;
        }
        // A spawn: at most one, in the first free entry and the first free
        // vehicle record, once the timer has waited.
        const auto first_free = std::find(free_entry.begin(), free_entry.end(), true);
        const auto free_record =
            std::find_if(slots.begin(), slots.end(), [](int32_t w) { return w == -1 || w == 0; });
        uint32_t taken_entries = 0;
        for (uint32_t i = 0; i < 3; ++i) taken_entries += free_entry[i] && c.after[i].flags != 0 ? 1 : 0;
        EXPECT_LE(taken_entries, 1u) << "more than one spawn in a tick";
        const bool spawned = taken_entries == 1;
        EXPECT_EQ(c.extra_count_after, kept + taken_entries) << "the extra racers listed";
        for (uint32_t i = 0; i < 3; ++i) {
            const Extra& b = c.before[i];
            const Extra& a = c.after[i];
            SCOPED_TRACE(testing::Message() << "extra entry " << kFirstExtra + i);
            const bool taken = free_entry[i] && a.flags != 0;
            if (taken) {
                EXPECT_EQ(first_free - free_entry.begin(), i) << "not the first free entry";
            }
            if (free_entry[i] && !taken) {
                // Dropped or free, and not taken again: empty, its record given back.
                EXPECT_EQ(a.flags, 0u);
                EXPECT_EQ(a.vehicle, -1);
                if (b.vehicle >= 0) {
                    const size_t v = static_cast<size_t>(b.vehicle);
                    EXPECT_EQ(c.slots_after[v], free_record != slots.end() && spawned &&
                                                        static_cast<size_t>(free_record - slots.begin()) == v
                                                    ? 1
                                                    : 0)
                        << "the vehicle record given back";
                }
                EXPECT_THAT(c.active_entries_after, testing::Not(testing::Contains(c.entries[i])));
            }
            if (!taken) continue;
            ++spawns;
            EXPECT_GE(c.timer_before, kSpawnWait);
            EXPECT_LT(kept, kExtrasWanted);
            ASSERT_NE(free_record, slots.end());
            EXPECT_EQ(a.vehicle, free_record - slots.begin()) << "the first free vehicle record";
            EXPECT_EQ(c.slots_after[static_cast<size_t>(a.vehicle)], 1);
            EXPECT_EQ(a.flags, kSpawnedFlags);
            EXPECT_THAT(c.active_entries_after, testing::Contains(c.entries[i]));
            // The car: the pattern's code for the counter, the reserve car the
            // extra-car table holds for it.
            const int64_t counter = int64_t{tenth} + b.counter + i;
            EXPECT_EQ(static_cast<uint32_t>(a.code), PatternCode(counter, RoadKind(a.position)));
            EXPECT_EQ(a.car_entry, static_cast<int32_t>(kCarsBeforeReserves + static_cast<uint32_t>(a.code)));
            EXPECT_LE(a.counter, 42);
            EXPECT_EQ((a.counter - counter) % 42, 0);
            // Where: the near bound's step ahead of the player's car, or
            // behind it, within the far bound.
            const int ahead = static_cast<int>(std::trunc(c.near / slice_length));
            const int behind = static_cast<int>(std::trunc(k2 - c.near / slice_length));
            const int step = static_cast<int>(std::remainder(RingSlice(a.position) - RingSlice(c.followed_position),
                                                             race_entries::kRingSections * kWideSlices));
            EXPECT_TRUE(std::abs(step - ahead) <= 1 || std::abs(step - behind) <= 1)
                << "placed " << step << " slices from the player's car, not " << ahead << " or " << behind;
            EXPECT_LT(Apart(a.position, c.followed_position), c.far) << "within the far bound";
        }
        // The spawn timer: a spawn is tried once it has waited while an
        // extra racer is missing, and it starts again whether or not the try
        // made one (a point too near an active racer's car makes none);
        // otherwise it counts up to the wait and stays there.
        if (kept < kExtrasWanted && c.timer_before >= kSpawnWait) {
            EXPECT_EQ(c.timer_after, 0u);
            ++attempts;
        } else {
            EXPECT_FALSE(spawned);
            EXPECT_EQ(c.timer_after, std::min(c.timer_before + 1, kSpawnWait));
        }
    }
    EXPECT_GT(keeps, 0);
    EXPECT_GT(drops, 0) << "no extra racer was left beyond the far bound";
    EXPECT_GT(spawns, 0) << "Place spawned no extra racer";
    EXPECT_GE(attempts, spawns);

    // Each extra racer's car on the road, and driven round by its AI driver.
    int spawned_held = 0;
    for (const Holding& h : held) {
        SCOPED_TRACE(testing::Message() << "vehicle " << h.vehicle << " from racing pass " << h.from_pass);
        EXPECT_LT(h.widest_driven, half_road + std::max(slice.shoulder_neg, slice.shoulder_pos)) << "off the road";
        EXPECT_LT(h.widest, race_entries::kGroundWidth / 2) << "off the ground";
        EXPECT_LT(h.longest_beside, kMostPassesBeside) << "beside the road's band";
        if (h.to_pass - h.from_pass >= kLeastHeldPasses) {
            spawned_held += h.spawned ? 1 : 0;
            EXPECT_GT(h.driven, 20.0) << "the extra racer's AI driver did not drive it";
        }
    }
    EXPECT_GT(spawned_held, 0);

    // The race's end on the third lap: a split at each pass of the line,
    // each a lap's time at the driver's pace, the race time their sum.
    ASSERT_EQ(lap_ends.size(), static_cast<size_t>(kLaps));
    for (int k = 0; k < kLaps; ++k) EXPECT_NEAR(lap_ends[k], (k + 1) * lap, kGridToStart) << "lap " << k + 1;
    ASSERT_EQ(splits.size(), static_cast<size_t>(kLaps));
    int64_t sum = 0;
    for (int k = 0; k < kLaps; ++k) {
        const double driven = lap_ends[k] - (k == 0 ? along_at_start : lap_ends[k - 1]);
        EXPECT_GT(splits[k], static_cast<int64_t>(driven / (kPushedTopSpeed) * 1000) - 1000) << "lap " << k + 1;
        EXPECT_LT(splits[k], static_cast<int64_t>(3 * driven / 7.0 * 1000)) << "lap " << k + 1;
        sum += splits[k];
    }
    EXPECT_EQ(race_time, sum);
    EXPECT_EQ(race_ticks, static_cast<uint32_t>(racing_));
    EXPECT_TRUE(test_support::RaceTimeAtTheCrossing(base(), race_ticks, race_time));
}

INSTANTIATE_TEST_SUITE_P(Sets, BootExtras, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const testing::TestParamInfo<ConstantSet>& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_boot_test
