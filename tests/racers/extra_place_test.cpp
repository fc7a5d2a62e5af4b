// ActiveRacers::Place: the extra racers kept within the far distance of the
// followed car or the second car, dropped beyond it, and spawned every 90
// ticks at a point on the route ahead of or behind the followed car.
//
// The scene: four sections of 20 slices (slice length 4), the followed racer
// (entry 0, vehicle 0) at section 1 slice 5, so at x = 105 on the scripted
// route; every other vehicle's body far away (x = 5000); six cars; the
// extra-car table word k = 1 + k mod 5. The spawn's route step adds its step
// to the slice (carrying into the next section) and the AI driver's set-up
// records what it was given.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "support/racers_image.h"
#include "records/vehicle.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::racers;
namespace ro = race_object;
namespace re = racer_entry;

constexpr uint32_t kAdvance = 0x82170F18u;
constexpr uint32_t kAiSetup = 0x82170FF8u;
constexpr uint32_t kBodies = 0x4A400000u;  // vehicle v's rigid body at + 0x400 v
constexpr uint32_t kBodyPosition = 208;
constexpr uint32_t kSpeed = 48, kSpawnBehindWord = 6168, kLaneSide = 6224;
constexpr uint32_t kPatternBase = 670432;
constexpr uint32_t kCars = 6;
constexpr uint32_t kSlices = 20;
constexpr uint32_t kExtra = 77;
constexpr float kSliceLength = 4.0f;

constexpr uint32_t kHoldExtras = 0x4000, kNoSpawn = 0x2000, kSpawnAhead = 0x1000;

float K(uint32_t address, ConstantSet set) { return TitleK(address, set); }
constexpr uint32_t kK0 = physics::kZeroWord, kK2 = physics::kOneWord;
const uint32_t kS1 = physics::extra_racer_words::kSpawnSpeed, kT0 = physics::extra_racer_words::kSettleStep;
const uint32_t kD0 = physics::course_words::kRouteMargin;

// The guest's fctiwz: toward zero, NaN and values below -2^31 to INT_MIN,
// values of 2^31 or more to INT_MAX.
int32_t Trunc(float x) {
    if (std::isnan(x) || x <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    if (x >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(x);
}

struct AdvanceCall {
    int16_t section, slice, step;
    int32_t racer;
};
struct SetupCall {
    uint32_t index_word;
    int32_t vehicle, item, mode;
};

struct Scene {
    explicit Scene(ConstantSet set = ConstantSet::kPlausible)
        : set(set),
          image(MakeRacersImage({.constants = set,
                                 .cars = kCars,
                                 .racers = {{.flags = re::kFollowed | re::kHasVehicle, .vehicle = 0, .car_entry = 0,
                                             .section = 1, .slice = 5}},
                                 .active = {0},
                                 .slots = {1, -1, -1, -1, -1, -1, -1},
                                 .sections = {{kSlices, 0}, {kSlices, 0}, {kSlices, 0}, {kSlices, 0}},
                                 .slice_length = kSliceLength})),
          fakes(image),
          racer_fakes(fakes) {
        for (uint32_t v = 0; v < ro::kVehicleCount; ++v) {
            image.Write<uint32_t>(Vehicle(v) + vehicles::record::kBody, kBodies + 0x400 * v);
            SetBody(v, 5000.0f);
        }
        SetVehicleAt(0, 1, 5);
        SetBody(0, 105.0f);
        image.Write<float>(Vehicle(0) + kSpeed, 20.0f);  // 72 km/h: ahead
        image.Write<uint32_t>(Vehicle(0) + kSpawnBehindWord, 0);
        image.Write<float>(Vehicle(0) + kLaneSide, 1.0f);
        image.Write<uint32_t>(race::RaceField(race_data::kRaceFlags), 0);
        image.Write<int32_t>(race::RaceField(kPatternBase), 0);
        for (uint32_t k = 0; k < ro::kExtraCarCount; ++k)
            image.Write<int32_t>(RaceField(ro::kExtraCars + 4 * k), static_cast<int32_t>(1 + k % 5));
        image.Write<uint32_t>(RaceField(ro::kExtraCarWords), ro::kExtraCarCount);
        image.Write<uint32_t>(RaceField(ro::kExtraLimit), 1);
        image.Write<uint32_t>(RaceField(ro::kSpawnTimer), 90);

        fakes.BindBody(kAdvance, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t at = static_cast<uint32_t>(ctx.r3);
            int32_t section = guest::load_be<int16_t>(base, at);
            const int16_t step = static_cast<int16_t>(ctx.r4);
            advances.push_back({static_cast<int16_t>(section), guest::load_be<int16_t>(base, at + 2), step,
                                static_cast<int32_t>(ctx.r5)});
            int32_t slice = static_cast<int16_t>(guest::load_be<int16_t>(base, at + 2) + step);
            while (slice >= static_cast<int32_t>(kSlices)) slice -= kSlices, section = (section + 1) % 4;
            while (slice < 0) slice += kSlices, section = (section + 3) % 4;
            guest::store_be<int16_t>(base, at, static_cast<int16_t>(section));
            guest::store_be<int16_t>(base, at + 2, static_cast<int16_t>(slice));
        });
        fakes.BindBody(kAiSetup, [this](PPCContext& ctx, uint8_t* base) {
            setups.push_back({static_cast<uint32_t>(ctx.r3), guest::load_be<int32_t>(base, static_cast<uint32_t>(ctx.r3)),
                              guest::load_be<int32_t>(base, static_cast<uint32_t>(ctx.r4)),
                              guest::load_be<int32_t>(base, static_cast<uint32_t>(ctx.r5))});
        });
    }

    void SetVehicleAt(uint32_t v, int16_t section, int16_t slice) const {
        image.Write<int16_t>(Vehicle(v) + vehicle_mark::kSection, section);
        image.Write<int16_t>(Vehicle(v) + vehicle_mark::kSlice, slice);
    }
    void SetBody(uint32_t v, float x) const {
        const uint32_t at = kBodies + 0x400 * v + kBodyPosition;
        image.Write<float>(at, x);
        image.Write<float>(at + 4, 7.0f);  // a height the distances ignore
        image.Write<float>(at + 8, 0.0f);
        image.Write<float>(at + 12, 1.0f);
    }
    // An extra entry that holds vehicle v at (section, slice), slot word `slot`.
    void PutExtra(uint32_t e, int32_t v, int16_t section, int16_t slice, int32_t slot) const {
        image.Write<uint32_t>(Entry(e) + re::kFlags, 0x242);
        image.Write<int32_t>(Entry(e) + re::kVehicle, v);
        image.Write<int32_t>(RaceField(ro::kSlots + 4 * v), slot);
        SetVehicleAt(static_cast<uint32_t>(v), section, slice);
    }
    // A second reference racer: entry 1 with vehicle v at (section, slice).
    uint32_t PutSecond(uint32_t v, int16_t section, int16_t slice) const {
        image.Write<uint32_t>(Entry(1) + re::kFlags, re::kHasVehicle);
        image.Write<int32_t>(Entry(1) + re::kVehicle, static_cast<int32_t>(v));
        image.Write<int32_t>(RaceField(ro::kSlots + 4 * v), 1);
        SetVehicleAt(v, section, slice);
        return Entry(1);
    }

    void Place(uint32_t second = 0, float near = 40.0f, float far = 100.0f) {
        PPCContext ctx = MakeContext();
        ctx.r3 = kRaceObject;
        ctx.r4 = Entry(0);
        ctx.r5 = second;
        ctx.f1 = near;
        ctx.f2 = far;
        ctx.lr = 0x82172BBCu;
        sub_821724F8(ctx, image.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kStackTop - 0x100);
    }

    uint32_t Word(uint32_t offset) const { return image.Read<uint32_t>(RaceField(offset)); }
    int32_t Slot(uint32_t v) const { return image.Read<int32_t>(RaceField(ro::kSlots + 4 * v)); }
    uint32_t Flags(uint32_t e) const { return image.Read<uint32_t>(Entry(e) + re::kFlags); }
    int32_t VehicleOf(uint32_t e) const { return image.Read<int32_t>(Entry(e) + re::kVehicle); }
    size_t Calls(uint32_t address) const { return racer_fakes.log.To(address).size(); }
    std::vector<uint32_t> Active() const {
        std::vector<uint32_t> out;
        for (uint32_t n = 0; n < Word(ro::kRacerCount); ++n) out.push_back(Word(ro::kActive + 4 * n));
        return out;
    }
    bool Spawned() const { return Calls(callee::kBuild) + Calls(callee::kRebuild) > 0; }

    ConstantSet set;
    GuestImage image;
    FakeCallees fakes;
    RacerFakes racer_fakes;
    std::vector<AdvanceCall> advances;
    std::vector<SetupCall> setups;
};

class PlaceBothSets : public ::testing::TestWithParam<ConstantSet> {};

// One spawn from start to end: entry 77, vehicle record 1 built from the
// car entry the table names, placed at the point ahead, settled, its AI
// driver set up, listed after the followed racer.
TEST_P(PlaceBothSets, SpawnsAnExtraRacerAhead) {
    Scene s(GetParam());
    const ConstantSet set = GetParam();
    s.Place();

    const int32_t step = Trunc(40.0f / kSliceLength);
    ASSERT_EQ(s.advances.size(), 1u);
    EXPECT_EQ(s.advances[0].section, 1);
    EXPECT_EQ(s.advances[0].slice, 5);
    EXPECT_EQ(s.advances[0].step, static_cast<int16_t>(step));
    EXPECT_EQ(s.advances[0].racer, -1);

    // The pattern counter 0 + entry 0 on road kind 0: code 0, table word 1.
    EXPECT_EQ(s.Flags(kExtra), 0x242u);
    EXPECT_EQ(s.image.Read<int32_t>(Entry(kExtra) + re::kCode), 0);
    EXPECT_EQ(s.image.Read<int32_t>(Entry(kExtra) + re::kCarEntry), 1);
    EXPECT_EQ(s.image.Read<int32_t>(Entry(kExtra) + re::kPatternCounter), 0);
    EXPECT_EQ(s.VehicleOf(kExtra), 1);
    EXPECT_EQ(s.Slot(1), 1);

    const auto builds = s.racer_fakes.log.To(callee::kBuild);
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].r3, Vehicle(1));
    EXPECT_EQ(builds[0].r4, CarEntry(1));
    EXPECT_EQ(s.Calls(callee::kRebuild), 0u);

    const auto places = s.racer_fakes.log.To(callee::kPlaceOnRoute);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].r3, Vehicle(1));
    EXPECT_EQ(places[0].r6, 1u);  // lane side: 1.0 is not below K0 in either set
    EXPECT_EQ(places[0].r7, 1u);
    EXPECT_EQ(static_cast<float>(places[0].f1), K(kS1, set));
    EXPECT_EQ(static_cast<float>(places[0].f2), K(kK0, set));
    EXPECT_EQ(s.image.Read<int16_t>(Vehicle(1) + vehicle_mark::kSection), 1 + (5 + step) / 20);
    EXPECT_EQ(s.image.Read<int16_t>(Vehicle(1) + vehicle_mark::kSlice), (5 + step) % 20);

    // The car input of vehicle 1 cleared; the other vehicles' left alone.
    for (uint32_t b = 0; b < 20; ++b) EXPECT_EQ(s.image.Read<uint8_t>(race::CarInput(1) + b), 0) << b;
    EXPECT_NE(s.image.Read<uint32_t>(race::CarInput(2)), 0u);

    const auto record = s.racer_fakes.log.To(callee::kSpeedRecord);
    const auto stepped = s.racer_fakes.log.To(callee::kStep);
    const auto heading = s.racer_fakes.log.To(callee::kUpdateRouteHeading);
    ASSERT_EQ(record.size(), 1u);
    ASSERT_EQ(stepped.size(), 1u);
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_EQ(record[0].r3, Vehicle(1) + 6160);
    EXPECT_EQ(record[0].r4, Vehicle(1));
    EXPECT_EQ(stepped[0].r3, Vehicle(1));
    EXPECT_EQ(static_cast<float>(stepped[0].f1), K(kT0, set));
    EXPECT_EQ(heading[0].r3, Vehicle(1) + 6160);
    EXPECT_EQ(heading[0].r4, Vehicle(1));
    EXPECT_EQ(heading[0].r5, 0u);
    EXPECT_EQ(heading[0].r6, 1u);

    ASSERT_EQ(s.setups.size(), 1u);
    EXPECT_EQ(s.setups[0].index_word, Entry(kExtra) + re::kVehicle);
    EXPECT_EQ(s.setups[0].vehicle, 1);
    EXPECT_EQ(s.setups[0].item, -1);
    EXPECT_EQ(s.setups[0].mode, 1);

    EXPECT_EQ(s.Active(), (std::vector<uint32_t>{Entry(0), Entry(kExtra)}));
    EXPECT_EQ(s.Word(ro::kActiveExtra), 1u);
    EXPECT_EQ(s.Word(ro::kSpawnTimer), 0u);

    // The order: built, placed, settled, then the driver.
    std::vector<uint32_t> order;
    for (const uint32_t a : s.racer_fakes.log.Addresses())
        if (a != callee::kSlicePoint) order.push_back(a);
    EXPECT_EQ(order, (std::vector<uint32_t>{callee::kBuild, callee::kPlaceOnRoute, callee::kSpeedRecord, callee::kStep,
                                            callee::kUpdateRouteHeading}));
}

// A record whose slot word is 0 is rebuilt in place; the first free record
// of 0..6 is taken.
TEST_P(PlaceBothSets, RebuildsAFreeRecordInPlace) {
    Scene s(GetParam());
    s.image.Write<int32_t>(RaceField(ro::kSlots + 4), 3);
    s.image.Write<int32_t>(RaceField(ro::kSlots + 8), 0);
    s.Place();
    EXPECT_EQ(s.VehicleOf(kExtra), 2);
    const auto rebuilds = s.racer_fakes.log.To(callee::kRebuild);
    ASSERT_EQ(rebuilds.size(), 1u);
    EXPECT_EQ(rebuilds[0].r3, Vehicle(2));
    EXPECT_EQ(s.Calls(callee::kBuild), 0u);
    EXPECT_EQ(s.Slot(2), 1);
}

INSTANTIATE_TEST_SUITE_P(Extra, PlaceBothSets, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "plausible" : "scrambled");
                         });

// The spawn step and its start, by the followed car's state.
struct StepCase {
    const char* name;
    float speed;           // m/s
    uint32_t behind_word;  // vehicle +6168
    uint32_t race_flags;
    bool second;           // entry 1 at section 3 slice 2 given as B
    float near, far;
    bool behind;           // the step counts back from K2
    bool use_far;          // from the far distance
    bool from_second;      // starts at B's position
};

class SpawnStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(SpawnStep, StartsFromTheRightCarWithTheRightStep) {
    const StepCase& c = GetParam();
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        Scene s(set);
        s.image.Write<float>(Vehicle(0) + kSpeed, c.speed);
        s.image.Write<uint32_t>(Vehicle(0) + kSpawnBehindWord, c.behind_word);
        s.image.Write<uint32_t>(race::RaceField(race_data::kRaceFlags), c.race_flags);
        const uint32_t second = c.second ? s.PutSecond(3, 3, 2) : 0;
        // The extra limit 2: the second car does not count as an extra.
        s.Place(second, c.near, c.far);
        const float distance = c.use_far ? c.far : c.near;
        const float ratio = distance / kSliceLength;
        const int32_t step = c.behind ? Trunc(K(kK2, set) - ratio) : Trunc(ratio);
        ASSERT_EQ(s.advances.size(), 1u);
        EXPECT_EQ(s.advances[0].step, static_cast<int16_t>(step));
        EXPECT_EQ(s.advances[0].section, c.from_second ? 3 : 1);
        EXPECT_EQ(s.advances[0].slice, c.from_second ? 2 : 5);
    }
}

// Plausible: S0 1.5, S1 50 (km/h); scrambled: other values, the speeds chosen
// well clear of the threshold in both.
INSTANTIATE_TEST_SUITE_P(
    Extra, SpawnStep,
    ::testing::Values(
        StepCase{"a_fast_car_spawns_ahead_at_the_near_distance", 20, 0, 0, false, 40, 100, false, false, false},
        StepCase{"a_fast_car_spawns_ahead_of_itself_with_a_second_car", 20, 0, 0, true, 40, 100, false, false, false},
        StepCase{"a_slow_car_spawns_behind_at_the_near_distance", 1, 0, 0, false, 40, 100, true, false, false},
        StepCase{"a_slow_car_spawns_behind_the_second_car", 1, 0, 0, true, 40, 100, true, false, true},
        StepCase{"a_standing_car_spawns_behind", 0, 0, 0, false, 10, 100, true, false, false},
        StepCase{"the_behind_word_spawns_behind_at_the_far_distance", 20, 1, 0, false, 40, 100, true, true, false},
        StepCase{"the_behind_word_starts_at_the_second_car", 20, 1, 0, true, 40, 100, true, true, true},
        StepCase{"the_ahead_bit_spawns_a_slow_car_ahead", 1, 0, kSpawnAhead, true, 40, 100, false, false, false},
        StepCase{"the_behind_word_wins_over_the_ahead_bit", 1, 1, kSpawnAhead, false, 40, 100, true, true, false},
        StepCase{"a_fraction_of_a_slice_is_cut_toward_zero", 20, 0, 0, false, 43, 100, false, false, false},
        StepCase{"a_negative_near_distance_steps_back_toward_zero", 20, 0, 0, false, -9, 100, false, false, false},
        StepCase{"a_nan_near_distance_steps_by_0x8000_low_half_0", 20, 0, 0, false,
                 std::numeric_limits<float>::quiet_NaN(), 100, false, false, false},
        StepCase{"a_step_of_2_to_the_31_or_more_is_0x7fffffff", 20, 0, 0, false, 8.0f * 2147483648.0f, 100, false,
                 false, false},
        StepCase{"exactly_2_to_the_31_is_0x7fffffff", 20, 0, 0, false, 4.0f * 2147483648.0f, 100, false, false,
                 false},
        StepCase{"a_step_far_below_minus_2_to_the_31_is_0x80000000", 20, 0, 0, false, -8.0f * 2147483648.0f, 100,
                 false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpawnStepTrunc, TheOracleMatchesTheGuestConversion) {
    // The cases above depend on these: NaN gives 0x80000000 (low half 0),
    // 2^31 and more 0x7FFFFFFF (low half -1).
    EXPECT_EQ(static_cast<int16_t>(Trunc(std::numeric_limits<float>::quiet_NaN())), 0);
    EXPECT_EQ(static_cast<int16_t>(Trunc(2147483648.0f)), -1);
    EXPECT_EQ(Trunc(-2.25f), -2);
}

// Keeping and dropping: extra entry 77 holds vehicle 2 with slot word 5.
struct KeepCase {
    const char* name;
    int16_t section, slice;  // the extra's position (the followed car at x = 105)
    bool second;             // B: entry 1, vehicle 3 at section 2 slice 10 (x = 210)
    int32_t slot;
    bool kept;
    int32_t slot_after;
};

class KeepOrDrop : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepOrDrop, KeepsWithinTheFarDistanceOfEitherCar) {
    const KeepCase& c = GetParam();
    Scene s;
    s.image.Write<uint32_t>(RaceField(ro::kExtraLimit), 0);  // no spawn
    s.PutExtra(kExtra, 2, c.section, c.slice, c.slot);
    const uint32_t second = c.second ? s.PutSecond(3, 2, 10) : 0;
    s.Place(second, 40, 100);
    EXPECT_EQ(s.Slot(2), c.slot_after);
    if (c.kept) {
        EXPECT_EQ(s.Flags(kExtra), 0x242u);
        EXPECT_EQ(s.VehicleOf(kExtra), 2);
        EXPECT_EQ(s.Active(), (std::vector<uint32_t>{Entry(0), Entry(kExtra)}));
        EXPECT_EQ(s.Word(ro::kActiveExtra), 1u);
        EXPECT_EQ(s.Calls(callee::kDestroyCollision), 0u);
    } else {
        EXPECT_EQ(s.Flags(kExtra), 0u);
        EXPECT_EQ(s.VehicleOf(kExtra), -1);
        EXPECT_EQ(s.Active(), (std::vector<uint32_t>{Entry(0)}));
        EXPECT_EQ(s.Word(ro::kActiveExtra), 0u);
        const auto destroyed = s.racer_fakes.log.To(callee::kDestroyCollision);
        ASSERT_EQ(destroyed.size(), 1u);
        EXPECT_EQ(destroyed[0].r3, Vehicle(2));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Extra, KeepOrDrop,
    ::testing::Values(
        KeepCase{"near_the_followed_car_it_stays", 1, 15, false, 5, true, 6},
        KeepCase{"just_inside_the_far_distance_it_stays", 2, 4, false, 5, true, 6},
        KeepCase{"beyond_the_far_distance_without_b_it_goes", 3, 0, false, 5, false, 0},
        KeepCase{"behind_beyond_the_far_distance_it_goes", 0, 0, false, 5, false, 0},
        KeepCase{"beyond_a_but_near_b_it_stays", 3, 0, true, 5, true, 6},
        KeepCase{"beyond_both_cars_it_goes", 3, 15, true, 5, false, 0},
        KeepCase{"near_a_but_far_from_b_it_stays", 1, 5, true, 5, true, 6},
        KeepCase{"a_slot_word_past_216000_wraps_to_60", 1, 15, false, 216000, true, 60},
        KeepCase{"a_slot_word_reaching_216000_stays", 1, 15, false, 215999, true, 216000},
        // The slot word counted to 0 or below: far away, it is kept all the same.
        KeepCase{"a_far_racer_whose_slot_is_not_positive_stays", 3, 0, false, -1, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The far distance on its edge: kept at exactly m (the flat distance the
// scripted points give: x difference 100 and the height K0 of the plausible
// set, 0).
TEST(KeepOrDropEdge, ExactlyTheFarDistanceStaysAndAnyFartherGoes) {
    for (const float far : {100.0f, std::nextafter(100.0f, 0.0f)}) {
        Scene s;
        s.image.Write<uint32_t>(RaceField(ro::kExtraLimit), 0);
        s.PutExtra(kExtra, 2, 2, 5, 5);  // x = 205
        s.Place(0, 40, far);
        EXPECT_EQ(s.Flags(kExtra) != 0, far == 100.0f) << far;
    }
    Scene nan_far;
    nan_far.image.Write<uint32_t>(RaceField(ro::kExtraLimit), 0);
    nan_far.PutExtra(kExtra, 2, 3, 19, 5);
    nan_far.Place(0, 40, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan_far.Flags(kExtra), 0x242u) << "an unordered comparison keeps the racer";
}

// Bit 0x4000 of the race flags takes every extra racer away and does no
// more; 0x2000 keeps and drops but spawns none and leaves the timer.
TEST(RaceFlags, HoldBitTakesAllExtrasAwayAndStops) {
    Scene s;
    s.image.Write<uint32_t>(race::RaceField(race_data::kRaceFlags), kHoldExtras);
    s.PutExtra(77, 2, 1, 15, 7);
    s.PutExtra(79, 4, 1, 16, 9);
    s.image.Write<uint32_t>(Entry(79) + re::kFlags, 0x2);  // flags without a vehicle
    s.image.Write<uint32_t>(RaceField(ro::kActiveExtra), 5);
    s.Place();
    EXPECT_EQ(s.Flags(77), 0u);
    EXPECT_EQ(s.Flags(79), 0u);
    EXPECT_EQ(s.VehicleOf(77), -1);
    EXPECT_EQ(s.VehicleOf(79), -1);
    EXPECT_EQ(s.Slot(2), 0);
    EXPECT_EQ(s.Slot(4), 9);
    const auto destroyed = s.racer_fakes.log.To(callee::kDestroyCollision);
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0].r3, Vehicle(2));
    EXPECT_EQ(s.Word(ro::kActiveExtra), 0u);
    EXPECT_EQ(s.Word(ro::kSpawnTimer), 90u);
    EXPECT_EQ(s.Calls(callee::kSlicePoint), 0u);
    EXPECT_FALSE(s.Spawned());
}

TEST(RaceFlags, NoSpawnBitKeepsAndDropsOnly) {
    Scene s;
    s.image.Write<uint32_t>(race::RaceField(race_data::kRaceFlags), kNoSpawn);
    s.image.Write<uint32_t>(RaceField(ro::kSpawnTimer), 95);
    s.PutExtra(77, 2, 1, 15, 7);
    s.PutExtra(78, 3, 3, 15, 7);
    s.Place();
    EXPECT_EQ(s.Flags(77), 0x242u);
    EXPECT_EQ(s.Flags(78), 0u);
    EXPECT_EQ(s.Active(), (std::vector<uint32_t>{Entry(0), Entry(77)}));
    EXPECT_EQ(s.Word(ro::kSpawnTimer), 95u);
    EXPECT_FALSE(s.Spawned());
}

// The spawn timer over 200 ticks: the extra count below the limit and 90
// ticks waited spawn; the timer counts to 90 and stops there.
struct TimerCase {
    const char* name;
    uint32_t limit;
    std::vector<int> spawn_ticks;
    uint32_t timer_after;
};

class SpawnTimer : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SpawnTimer, SpawnsEvery90TicksUpToTheLimit) {
    const TimerCase& c = GetParam();
    Scene s;
    s.image.Write<uint32_t>(RaceField(ro::kSpawnTimer), 0);
    s.image.Write<uint32_t>(RaceField(ro::kExtraLimit), c.limit);
    std::vector<int> spawns;
    for (int tick = 1; tick <= 200; ++tick) {
        s.image.Write<uint32_t>(RaceField(ro::kRacerCount), 1);  // the windows list the main racers first
        const size_t before = s.setups.size();
        s.Place();
        if (s.setups.size() != before) spawns.push_back(tick);
    }
    EXPECT_EQ(spawns, c.spawn_ticks);
    EXPECT_EQ(s.Word(ro::kSpawnTimer), c.timer_after);
    EXPECT_EQ(s.Word(ro::kActiveExtra), c.spawn_ticks.size());
}

INSTANTIATE_TEST_SUITE_P(Extra, SpawnTimer,
                         ::testing::Values(TimerCase{"limit_0_never_spawns_and_the_timer_stops_at_90", 0, {}, 90},
                                           TimerCase{"limit_1_spawns_once", 1, {91}, 90},
                                           TimerCase{"limit_3_spawns_every_91st_tick", 3, {91, 182}, 18}),
                         [](const auto& info) { return std::string(info.param.name); });

// A spawn point nearer than D0 to an active racer's body cancels the spawn
// and restarts the wait; exactly D0 away does not.
TEST(SpawnDistance, ABodyNearerThanD0CancelsAndRestartsTheWait) {
    const float d0 = K(kD0, ConstantSet::kPlausible);
    ASSERT_GT(d0, 0.0f);
    Scene s;
    s.PutSecond(3, 0, 0);
    s.image.Write<uint32_t>(RaceField(ro::kActive + 4), Entry(1));
    s.image.Write<uint32_t>(RaceField(ro::kRacerCount), 2);
    s.SetBody(3, 115.0f + d0 / 2);  // the spawn point is x = 115
    s.Place();
    EXPECT_FALSE(s.Spawned());
    EXPECT_TRUE(s.setups.empty());
    EXPECT_EQ(s.Flags(kExtra), 0u);
    EXPECT_EQ(s.Word(ro::kSpawnTimer), 0u);
    s.Place();
    EXPECT_EQ(s.Word(ro::kSpawnTimer), 1u);

    Scene at_d0;
    at_d0.PutSecond(3, 0, 0);
    at_d0.image.Write<uint32_t>(RaceField(ro::kActive + 4), Entry(1));
    at_d0.image.Write<uint32_t>(RaceField(ro::kRacerCount), 2);
    at_d0.SetBody(3, 115.0f - d0);
    at_d0.Place();
    EXPECT_TRUE(at_d0.Spawned());
}

TEST(SpawnDistance, NoFreeEntryOrNoFreeRecordSpawnsNothingButClearsTheTimer) {
    Scene no_record;
    for (uint32_t v = 1; v < 7; ++v) no_record.image.Write<int32_t>(RaceField(ro::kSlots + 4 * v), 2);
    no_record.Place();
    EXPECT_FALSE(no_record.Spawned());
    EXPECT_EQ(no_record.Word(ro::kSpawnTimer), 0u);
    EXPECT_EQ(no_record.Flags(kExtra), 0u);

    Scene no_entry;
    no_entry.image.Write<uint32_t>(RaceField(ro::kExtraLimit), 4);
    no_entry.PutExtra(77, 2, 1, 14, 3);
    no_entry.PutExtra(78, 3, 1, 15, 3);
    no_entry.PutExtra(79, 4, 1, 16, 3);
    no_entry.Place();
    EXPECT_FALSE(no_entry.Spawned());
    EXPECT_EQ(no_entry.Word(ro::kSpawnTimer), 0u);
    EXPECT_EQ(no_entry.Word(ro::kActiveExtra), 3u);
}

// The pattern counter: c = race data +670,432 + the entry's counter + its
// number; stored back with 42 taken off while it is 43 or more.
struct CounterCase {
    const char* name;
    int32_t race_word;
    uint32_t entry;   // the free entry (the ones before it hold extras near by)
    int32_t counter;  // its counter before
    uint8_t kind;     // road kind of the spawn section
    int32_t code;
    int32_t stored;
};

class PatternCounter : public ::testing::TestWithParam<CounterCase> {};

TEST_P(PatternCounter, PicksTheCodeAndKeepsTheCounterInRange) {
    const CounterCase& c = GetParam();
    Scene s;
    s.image.Write<uint32_t>(RaceField(ro::kExtraLimit), 3);
    s.image.Write<uint8_t>(SectionRecord(1) + route::kRoadKind, c.kind);
    s.image.Write<int32_t>(race::RaceField(kPatternBase), c.race_word);
    for (uint32_t e = kExtra; e < c.entry; ++e) s.PutExtra(e, static_cast<int32_t>(e - kExtra + 4), 1, 6, 2);
    s.image.Write<int32_t>(Entry(c.entry) + re::kPatternCounter, c.counter);
    s.Place();
    ASSERT_EQ(s.Flags(c.entry), 0x242u);
    EXPECT_EQ(s.image.Read<int32_t>(Entry(c.entry) + re::kCode), c.code);
    EXPECT_EQ(s.image.Read<int32_t>(Entry(c.entry) + re::kCarEntry), 1 + c.code % 5);
    EXPECT_EQ(s.image.Read<int32_t>(Entry(c.entry) + re::kPatternCounter), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Extra, PatternCounter,
    ::testing::Values(CounterCase{"counter_42_is_kept", 42, 77, 0, 0, 0, 42},
                      CounterCase{"counter_43_becomes_1", 43, 77, 0, 0, 7, 1},
                      CounterCase{"counter_85_becomes_1", 85, 77, 0, 0, 7, 1},
                      CounterCase{"counter_126_becomes_42", 126, 77, 0, 0, 0, 42},
                      CounterCase{"the_entry_counter_adds_in", 40, 77, 3, 0, 7, 1},
                      CounterCase{"the_entry_number_adds_in", 0, 79, 0, 0, 1, 2},
                      CounterCase{"road_kind_7_takes_pattern_b", 10, 77, 0, 7, 12, 10},
                      CounterCase{"road_kind_14_takes_pattern_b", 22, 77, 0, 14, 15, 22},
                      // A negative race word (a saved race): the non-negative
                      // place in the pattern, the counter stored as it is.
                      CounterCase{"counter_minus_5_is_position_37", -5, 77, 0, 0, 8, -5}),
    [](const auto& info) { return std::string(info.param.name); });

// Lane side: 0 below K0, else 1 (K0 itself and a NaN give 1).
struct LaneCase {
    const char* name;
    float offset;  // added to K0; NaN for a NaN
    uint32_t lane;
};

class LaneSide : public ::testing::TestWithParam<LaneCase> {};

TEST_P(LaneSide, IsZeroOnlyBelowK0) {
    const LaneCase& c = GetParam();
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        Scene s(set);
        const float k0 = K(kK0, set);
        const float value = std::isnan(c.offset) ? c.offset
                            : c.offset == 0.0f    ? k0
                                                  : (c.offset < 0 ? std::nextafter(k0, -1e30f) : std::nextafter(k0, 1e30f));
        s.image.Write<float>(Vehicle(0) + kLaneSide, value);
        s.Place();
        const auto places = s.racer_fakes.log.To(callee::kPlaceOnRoute);
        ASSERT_EQ(places.size(), 1u);
        EXPECT_EQ(places[0].r6, c.lane);
    }
}

INSTANTIATE_TEST_SUITE_P(Extra, LaneSide,
                         ::testing::Values(LaneCase{"just_below_k0_is_0", -1, 0}, LaneCase{"k0_itself_is_1", 0, 1},
                                           LaneCase{"just_above_k0_is_1", 1, 1},
                                           LaneCase{"nan_is_1", std::numeric_limits<float>::quiet_NaN(), 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The extra-car table holds 3 words (-1 after them): a code that reaches past
// them names no car and nothing is spawned; a word of the racer count or
// more neither.
struct TableCase {
    const char* name;
    int32_t race_word;  // the counter, so the code below (entry 77)
    uint8_t kind;
    int32_t code;
};

class ShortCarTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ShortCarTable, ACodePastTheTableSpawnsNothing) {
    const TableCase& c = GetParam();
    Scene s;
    for (uint32_t k = 0; k < ro::kExtraCarCount; ++k)
        s.image.Write<int32_t>(RaceField(ro::kExtraCars + 4 * k), k < 3 ? static_cast<int32_t>(k + 1) : -1);
    s.image.Write<uint32_t>(RaceField(ro::kExtraCarWords), 3);
    s.image.Write<uint8_t>(SectionRecord(1) + route::kRoadKind, c.kind);
    s.image.Write<int32_t>(race::RaceField(kPatternBase), c.race_word);
    PPCContext pick = MakeContext();
    pick.r3 = static_cast<uint32_t>(c.race_word);
    pick.r4 = c.kind;
    sub_82171070(pick, s.image.base());
    ASSERT_EQ(static_cast<int32_t>(pick.r3), c.code);
    const GuestImage before = s.image.Clone();
    s.Place();
    EXPECT_FALSE(s.Spawned());
    EXPECT_TRUE(s.setups.empty());
    EXPECT_EQ(s.Calls(callee::kPlaceOnRoute), 0u);
    for (uint32_t offset = 0; offset < re::kSize; offset += 4)
        EXPECT_EQ(s.image.Read<uint32_t>(Entry(kExtra) + offset), before.Read<uint32_t>(Entry(kExtra) + offset))
            << "entry 77 +" << offset;
    EXPECT_EQ(s.Word(ro::kSpawnTimer), 0u);
    EXPECT_EQ(s.Active(), (std::vector<uint32_t>{Entry(0)}));
}

INSTANTIATE_TEST_SUITE_P(Extra, ShortCarTable,
                         ::testing::Values(TableCase{"code_3", 5, 0, 3}, TableCase{"code_4", 6, 0, 4},
                                           TableCase{"code_5", 7, 0, 5}, TableCase{"code_6", 8, 0, 6},
                                           TableCase{"code_7", 1, 0, 7}, TableCase{"code_8", 11, 0, 8},
                                           TableCase{"code_9", 3, 0, 9}, TableCase{"code_10", 16, 7, 10},
                                           TableCase{"code_11", 34, 7, 11}, TableCase{"code_12", 10, 7, 12},
                                           TableCase{"code_13", 11, 7, 13}, TableCase{"code_14", 12, 7, 14},
                                           TableCase{"code_15", 22, 7, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShortCarTable, TheWordsInsideTheTableStillSpawn) {
    Scene s;
    for (uint32_t k = 0; k < ro::kExtraCarCount; ++k)
        s.image.Write<int32_t>(RaceField(ro::kExtraCars + 4 * k), k < 3 ? static_cast<int32_t>(k + 1) : -1);
    s.image.Write<int32_t>(race::RaceField(kPatternBase), 2);  // code 1
    s.Place();
    ASSERT_TRUE(s.Spawned());
    EXPECT_EQ(s.image.Read<int32_t>(Entry(kExtra) + re::kCarEntry), 2);
    EXPECT_EQ(s.racer_fakes.log.To(callee::kBuild).at(0).r4, CarEntry(2));
}

TEST(ShortCarTable, AWordOfTheRacerCountOrMoreSpawnsNothing) {
    for (const int32_t word : {static_cast<int32_t>(kCars), static_cast<int32_t>(kCars) + 40, INT32_MIN}) {
        Scene s;
        s.image.Write<int32_t>(RaceField(ro::kExtraCars), word);  // code 0
        s.Place();
        EXPECT_FALSE(s.Spawned()) << word;
        EXPECT_EQ(s.Flags(kExtra), 0u) << word;
    }
    Scene last;
    last.image.Write<int32_t>(RaceField(ro::kExtraCars), static_cast<int32_t>(kCars) - 1);
    last.Place();
    EXPECT_TRUE(last.Spawned());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
