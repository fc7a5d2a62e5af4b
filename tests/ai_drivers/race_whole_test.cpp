// Whole races: seven cars, six computer-driven and one human-driven, raced
// tick by tick on two copies of one image: one all translated, the other with
// native_ai_drivers flipped call by call on a fixed schedule. After every call
// r3 and f1 agree, after every tick every guest word does (the stack below the
// entry r1 aside: the drive and tick suites compare it call by call with the
// frames masked).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "ai_drivers/drive.h"
#include "ai_drivers/records.h"
#include "ai_drivers/tick.h"
#include "race_world.h"

namespace ai_drivers_race_test {
namespace {

namespace dr = ai_drivers::driver;
namespace pa = ai_drivers::path;
namespace co = ai_drivers::corner;

constexpr int kTicks = 300;
constexpr int kStartModeOne = 120;   // the start mode turns 1 here ...
constexpr int kStartModeZero = 210;  // ... and back to 0 here

// The race order differs from the slot order, so that a pair compared the
// wrong way round shows; slot 4 is the human's car.
const std::vector<int> kOrder = {3, 0, 5, 1, 4, 6, 2};

std::vector<RaceCar> SevenCars() {
    std::vector<RaceCar> cars;
    for (int slot = 0; slot < 7; ++slot)
        cars.push_back({.slot = slot,
                        .section = slot,
                        .slice = 2 + slot % 3,
                        .across = slot % 2 == 0 ? 1.0f : -1.0f,
                        .speed = 10.0f + static_cast<float>(slot),
                        .target_kmh = 50.0f + 4.0f * static_cast<float>(slot),
                        .human = slot == 4});
    return cars;
}

// Each call's form: stretches of ticks all translated and all native, and
// between them the calls of a tick in mixed forms that move from tick to tick.
bool Flipping(int tick, int call) {
    if (tick < 20) return false;
    if (tick < 60) return true;
    if (tick >= 240 && tick < 270) return true;
    return (tick / 7 + call) % 3 != 0;
}

bool AllNative(int, int) { return true; }

bool Finite(const test_support::GuestImage& image, uint32_t address) {
    return std::isfinite(image.Read<float>(address));
}

bool OutputsFinite(const test_support::GuestImage& image, uint32_t driver) {
    return Finite(image, driver + dr::kSteeringOutput) && Finite(image, driver + dr::kThrottleOutput) &&
           Finite(image, driver + dr::kBrakeOutput);
}

// What a race left: the calls of each form and the scheduled run's image.
struct RaceLog {
    int native_calls = 0, translated_calls = 0;
    int steered_ticks = 0;    // ticks at which some computer-driven car steered
    int throttled_ticks = 0;  // ... opened the throttle
    int braked_ticks = 0;     // ... braked
    test_support::GuestImage end;
};

using Hook = std::function<void(const test_support::GuestImage&, int tick)>;

// Races `ticks` ticks of both runs from `world`'s image, failing at the first
// tick they differ in, the start mode 1 from kStartModeOne to kStartModeZero
// when `change_start_mode` is set; `before` runs ahead of each tick on both images and
// `after` after each tick on the scheduled run's.
RaceLog Race(RaceWorld& world, const Schedule& schedule, int ticks, bool change_start_mode, const Hook& before = {},
             const Hook& after = {}) {
    RaceLog log{.end = world.image().Clone()};
    const test_support::GuestImage reference = world.image().Clone();
    for (int tick = 0; tick < ticks; ++tick) {
        if (change_start_mode && tick == kStartModeOne) world.SetStartMode(1);
        if (change_start_mode && tick == kStartModeZero) world.SetStartMode(0);
        if (before) {
            before(reference, tick);
            before(log.end, tick);
        }
        const auto expected = world.Tick(reference, tick, AllTranslated);
        const auto got = world.Tick(log.end, tick, schedule);
        if (expected.size() != got.size()) {
            ADD_FAILURE() << "tick " << tick << ": " << expected.size() << " calls against " << got.size();
            return log;
        }
        for (size_t call = 0; call < got.size(); ++call) {
            (schedule(tick, static_cast<int>(call)) ? log.native_calls : log.translated_calls) += 1;
            EXPECT_EQ(expected[call].r3, got[call].r3) << "r3 of call " << call << " at tick " << tick;
            EXPECT_EQ(expected[call].f1, got[call].f1) << "f1 of call " << call << " at tick " << tick;
        }
        const auto differences = Differences(reference, log.end);
        if (!differences.empty()) {
            ADD_FAILURE() << "tick " << tick << ": the runs differ (translated / scheduled):"
                          << Describe(reference, log.end, differences);
            return log;
        }
        if (::testing::Test::HasFailure()) return log;
        const auto any = [&](uint32_t field) {
            return std::any_of(world.cars().begin(), world.cars().end(), [&](const RaceCar& car) {
                return !car.human && reference.Read<int16_t>(ai::AiImage::CarInput(car.slot) + field) != 0;
            });
        };
        log.steered_ticks += any(8) ? 1 : 0;
        log.throttled_ticks += any(4) ? 1 : 0;
        log.braked_ticks += any(6) ? 1 : 0;
        if (after) after(log.end, tick);
    }
    return log;
}

uint32_t RoutePosition(const test_support::GuestImage& image, int slot) {
    return image.Read<uint32_t>(ai::AiImage::Vehicle(static_cast<uint32_t>(slot)) + 5236);
}

class WholeRace : public ::testing::TestWithParam<ai::ConstantSet> {};

TEST_P(WholeRace, ThreeHundredTicksAgreeWithTheSwitchFlippedOnASchedule) {
    RaceWorld world(ai::CornerLoop(8, 12, 4), SevenCars(), kOrder, GetParam());
    // The natives' first-call flags, cleared here and set by the race, show
    // that the scheduled run did run them (a native that declined would not).
    ai_drivers::OnceLabel* natives[] = {&ai_drivers::kUpdateAllLabel, &ai_drivers::kDriveCarLabel,
                                        &ai_drivers::kDriveLabel, &ai_drivers::kUpdateIdleLabel};
    for (ai_drivers::OnceLabel* label : natives) label->flag.store(0);
    const RaceLog log = Race(world, Flipping, kTicks, true);
    ASSERT_FALSE(HasFailure());
    EXPECT_GT(log.native_calls, 0);
    EXPECT_GT(log.translated_calls, 0);
    for (ai_drivers::OnceLabel* label : natives) EXPECT_NE(label->flag.load(), 0) << label->label;
    // The race did something worth comparing: every driver reads its car
    // through Observe, the computer-driven cars steered, and they moved on.
    for (const RaceCar& car : world.cars()) {
        EXPECT_EQ(log.end.Read<uint32_t>(world.driver(car.slot) + dr::kUpdateEntry), 0x821398C0u) << car.slot;
        EXPECT_NE(RoutePosition(log.end, car.slot), RoutePosition(world.image(), car.slot)) << car.slot;
    }
    EXPECT_GT(log.steered_ticks, 0);
    // The pedals: K(0x82001FC0), the speed caps' value every tick, is 2 in
    // the plausible set (the value its other reader needs), so with it no car
    // above 2 km/h opens the throttle; the scrambled set's race uses both pedals.
    if (GetParam() == ai::ConstantSet::kScrambled) {
        EXPECT_GT(log.throttled_ticks, 0);
        EXPECT_GT(log.braked_ticks, 0);
    }
}

// A racer without a car (slot -1) in the middle of the race order: the tick
// passes over it in both loops, so the record-sized block in front of the
// driver table (where a record of slot -1 would lie, its update word 12
// bytes before the table) and the words after the table stay as they were,
// and both forms agree.
TEST(WholeRaceGaps, ARacerWithoutACarLeavesTheWordsAroundTheTableAlone) {
    std::vector<RaceCar> cars = SevenCars();
    cars.pop_back();  // slot 6 has no car: its racer entry names slot -1
    RaceWorld world(ai::CornerLoop(8, 12, 4), cars, {3, 0, -1, 5, 1, 4, 2}, ai::ConstantSet::kScrambled);
    constexpr uint32_t kBefore = ai_drivers::kDriverSize, kAfter = 0x100;  // bytes watched
    const uint32_t table = world.driver(0);
    const uint32_t end = table + ai_drivers::kDriverTableSize;
    for (uint32_t at = 0; at < kBefore; at += 4) world.image().Write<uint32_t>(table - kBefore + at, 0xC0DE0000u | at);
    for (uint32_t at = 0; at < kAfter; at += 4) world.image().Write<uint32_t>(end + at, 0xD00D0000u | at);
    const RaceLog log = Race(world, Flipping, 80, false);
    ASSERT_FALSE(HasFailure());
    for (uint32_t at = 0; at < kBefore; at += 4)
        ASSERT_EQ(log.end.Read<uint32_t>(table - kBefore + at), 0xC0DE0000u | at) << "before the table, +" << at;
    for (uint32_t at = 0; at < kAfter; at += 4)
        ASSERT_EQ(log.end.Read<uint32_t>(end + at), 0xD00D0000u | at) << "after the table, +" << at;
}

// A NaN fed into one car's vehicle for one tick: its speed (which reaches
// the driver's speed that tick and no output) or its steering range (the
// steering divides by it, so the steering output turns NaN). Two ticks later
// no output of any driver is NaN, since the steering and the pedals restart a
// NaN output from the neutral one instead of moving it on by a limited step,
// and the car drives on. Both forms alike, tick by tick.
struct NanCase {
    const char* name;
    uint32_t word;         // the vehicle word made NaN for one tick
    uint32_t driver_word;  // the driver word that reads NaN that tick
};

class WholeRaceRecovery : public ::testing::TestWithParam<NanCase> {};

TEST_P(WholeRaceRecovery, ANanForOneTickLeavesTheOutputsFiniteAgain) {
    constexpr int kNanTick = 90;
    constexpr int kSlot = 1;
    RaceWorld world(ai::CornerLoop(8, 12, 4), SevenCars(), kOrder, ai::ConstantSet::kPlausible);
    const uint32_t d = world.driver(kSlot);
    bool reached = false;
    int last_nan = -1;
    uint32_t position_then = 0;
    uint32_t saved = 0;
    const uint32_t word = ai::AiImage::Vehicle(kSlot) + GetParam().word;
    const RaceLog log = Race(
        world, AllNative, 150, false,
        [&](const test_support::GuestImage& image, int tick) {
            // The word is NaN for this tick alone (both images hold the same
            // value, so one saved copy serves both).
            if (tick == kNanTick) {
                saved = image.Read<uint32_t>(word);
                image.Write<uint32_t>(word, 0x7FC00000u);
            }
            if (tick == kNanTick + 1) image.Write<uint32_t>(word, saved);
        },
        [&](const test_support::GuestImage& image, int tick) {
            for (const RaceCar& car : world.cars())
                if (!OutputsFinite(image, world.driver(car.slot))) last_nan = tick;
            if (tick == kNanTick) {
                reached = std::isnan(image.Read<float>(d + GetParam().driver_word));
                position_then = RoutePosition(image, kSlot);
            }
        });
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(reached) << "the NaN did not reach the driver";
    EXPECT_LE(last_nan, kNanTick + 2) << "an output stayed NaN";
    for (const RaceCar& car : world.cars()) EXPECT_TRUE(OutputsFinite(log.end, world.driver(car.slot))) << car.slot;
    EXPECT_NE(RoutePosition(log.end, kSlot), position_then) << "the car did not drive on";
}

INSTANTIATE_TEST_SUITE_P(
    VehicleWords, WholeRaceRecovery,
    ::testing::Values(NanCase{"Speed", ai_drivers::vehicle::kSpeed, dr::kSpeedKmh},
                      NanCase{"SteeringRange", ai_drivers::vehicle::kSteerRange320, dr::kSteeringOutput}),
    [](const auto& info) { return std::string(info.param.name); });

// Two corners turning the same way where the second overlaps the first by
// exactly its entry point: the join that bends the second's entry to the
// first's line would divide by zero; it stores the neutral slope instead, and
// the cars drive through both corners with finite outputs, both forms alike.
TEST(WholeRaceCorners, OverlapEqualToTheEntryPointIsDrivenThrough) {
    const ai::AiImage probe(ai::ConstantSet::kPlausible);
    const float exit_weight = probe.K(0x82002A0Cu) - 1.0f;  // below the join's limit: the exit join
    const uint32_t neutral = std::bit_cast<uint32_t>(probe.K(0x82000A34u));
    std::vector<RaceCar> cars = {{.slot = 0, .section = 0, .slice = 3, .across = 0.5f, .speed = 14.0f},
                                 {.slot = 1, .section = 0, .slice = 1, .across = -0.5f, .speed = 13.0f}};
    RaceWorld world(ai::OverlappingCorners(2, 2, exit_weight), cars, {0, 1}, ai::ConstantSet::kPlausible);
    int joined = 0;
    bool all_finite = true;
    std::vector<bool> through(cars.size(), false);  // past the second corner's last slice (section 2, slice 5)
    // 250 ticks take both cars past the corners and not yet off the chain's end.
    Race(world, Flipping, 250, false, {}, [&](const test_support::GuestImage& image, int) {
        for (const RaceCar& car : world.cars()) {
            const uint32_t path = world.driver(car.slot) + dr::kPath;
            for (int k = 0; k < image.Read<int16_t>(path + pa::kCornerCount); ++k) {
                const uint32_t corner = path + pa::kCorners + co::kSize * static_cast<uint32_t>(k);
                if (image.Read<int16_t>(corner + co::kCornerId) != 1 || image.Read<uint8_t>(corner + co::kEntryJoined) == 0)
                    continue;
                ++joined;
                EXPECT_EQ(image.Read<uint32_t>(corner + co::kEntrySlope), neutral);
            }
            all_finite = all_finite && OutputsFinite(image, world.driver(car.slot));
            const uint32_t position = RoutePosition(image, car.slot);
            if ((position >> 16) == 2 && (position & 0xFFFFu) > 5) through[car.slot] = true;
        }
    });
    ASSERT_FALSE(HasFailure());
    EXPECT_GT(joined, 0) << "the second corner was never joined to the first";
    EXPECT_TRUE(all_finite);
    for (const RaceCar& car : world.cars()) EXPECT_TRUE(through[car.slot]) << "car " << car.slot;
}

INSTANTIATE_TEST_SUITE_P(ConstantSets, WholeRace,
                         ::testing::Values(ai::ConstantSet::kPlausible, ai::ConstantSet::kScrambled),
                         [](const auto& info) {
                             return info.param == ai::ConstantSet::kPlausible ? "Plausible" : "Scrambled";
                         });

}  // namespace
}  // namespace ai_drivers_race_test
