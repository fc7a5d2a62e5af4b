// Whole races: seven cars, six computer-driven and one human-driven, raced
// tick by tick on two copies of one image: one all translated, the other with
// native_ai_drivers flipped call by call on a fixed schedule. After every call
// r3, f1, the flush bits and every guest word agree, the stack below the
// entry r1 too but for the frame words the drive and tick suites mask; the
// human's input is scripted only after the calls, so a word UpdateIdle
// wrote into it is compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <ostream>
#include <string>

#include "ai_drivers/drive.h"
#include "ai_drivers/records.h"
#include "ai_drivers/tick.h"
#include "race_world.h"
#include "track_route/route_index.h"

namespace ai_drivers_race_test {
namespace {
namespace QEL_TEST_UNIT {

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

// What a computer-driven car did over a race, its outputs read after each
// of its DriveCar calls against the neutral output K(0x82000A34).
struct CarLog {
    bool throttled = false, braked = false;
    bool steered_up = false, steered_down = false;  // the steering output above / below neutral
    float widest = 0.0f;  // the farthest its point got from the centre line, across the road
    int progress = 0;     // route index steps made forward, less those made back
};

// What a race left: the calls of each form, each car's log (by slot) and the
// scheduled run's image.
struct RaceLog {
    int native_calls = 0, translated_calls = 0;
    std::vector<int> calls_per_tick;
    std::vector<CarLog> cars = std::vector<CarLog>(7);
    test_support::GuestImage end;
};

using Hook = std::function<void(const test_support::GuestImage&, int tick)>;

int RouteIndex(const test_support::GuestImage& image, int slot) {
    const uint32_t tp = ai::AiImage::Vehicle(static_cast<uint32_t>(slot)) + ai_drivers::vehicle::kTrackPosition;
    return track_route::ToIndex(image.base(), image.Read<uint32_t>(tp + 4));
}

// Races `ticks` ticks of both runs from `world`'s image, call by call,
// failing at the first call they differ in, the start mode 1 from
// kStartModeOne to kStartModeZero when `change_start_mode` is set; `before`
// runs ahead of each tick on both images and `after` after each tick on the
// scheduled run's. The ticks are numbered from `first_tick` (for the
// schedule and the stack patterns), so that a race that `Advance` took that
// far goes on as one race.
RaceLog Race(RaceWorld& world, const Schedule& schedule, int ticks, bool change_start_mode, const Hook& before = {},
             const Hook& after = {}, int first_tick = 0) {
    RaceLog log{.end = world.image().Clone()};
    const test_support::GuestImage reference = world.image().Clone();
    const float neutral = world.ai().K(0x82000A34u);
    const int total = track_route::ToIndex(reference.base(),
                                           static_cast<uint32_t>(reference.Read<int32_t>(ai::RouteAddress(reference)))
                                               << 16);
    std::vector<int> index(7, 0);
    for (const RaceCar& car : world.cars()) index[car.slot] = RouteIndex(reference, car.slot);
    const std::vector<Call> calls = world.Calls();
    for (int tick = first_tick; tick < first_tick + ticks; ++tick) {
        if (change_start_mode && tick == kStartModeOne) world.SetStartMode(1);
        if (change_start_mode && tick == kStartModeZero) world.SetStartMode(0);
        if (before) {
            before(reference, tick);
            before(log.end, tick);
        }
        log.calls_per_tick.push_back(static_cast<int>(calls.size()));
        for (size_t c = 0; c < calls.size(); ++c) {
            const bool native = schedule(tick, static_cast<int>(c));
            (native ? log.native_calls : log.translated_calls) += 1;
            const uint32_t seed = static_cast<uint32_t>(tick * 16) + static_cast<uint32_t>(c);
            const CallResult expected = world.Run(reference, calls[c], false, seed);
            const CallResult got = world.Run(log.end, calls[c], native, seed);
            const auto differences = Differences(reference, log.end, FramesOf(calls[c].kind));
            if (expected.r3 != got.r3 || expected.f1 != got.f1 || expected.flush != got.flush ||
                !differences.empty()) {
                ADD_FAILURE() << "tick " << tick << ", call " << c << " (slot " << calls[c].slot
                              << "): the runs differ (translated / scheduled): r3 " << std::hex << expected.r3 << " / "
                              << got.r3 << ", f1 " << expected.f1 << " / " << got.f1 << ", flush " << expected.flush
                              << " / " << got.flush << std::dec << Describe(reference, log.end, differences);
                return log;
            }
            if (calls[c].kind != CallKind::kDriveCar) continue;
            const uint32_t d = world.driver(calls[c].slot);
            CarLog& car = log.cars[calls[c].slot];
            car.throttled = car.throttled || reference.Read<float>(d + dr::kThrottleOutput) > neutral;
            car.braked = car.braked || reference.Read<float>(d + dr::kBrakeOutput) > neutral;
            car.steered_up = car.steered_up || reference.Read<float>(d + dr::kSteeringOutput) > neutral;
            car.steered_down = car.steered_down || reference.Read<float>(d + dr::kSteeringOutput) < neutral;
        }
        world.Move(reference);
        world.Move(log.end);
        for (const RaceCar& car : world.cars()) {
            CarLog& entry = log.cars[car.slot];
            entry.widest = std::max(entry.widest, std::fabs(PlaceOf(reference, car.slot).across));
            const int now = RouteIndex(reference, car.slot);
            int step = (now - index[car.slot] + total) % total;
            if (step > total / 2) step -= total;
            entry.progress += step;
            index[car.slot] = now;
        }
        if (after) after(log.end, tick);
    }
    return log;
}

// Races `world`'s own image `ticks` ticks from tick 0, every call
// translated and on the stack patterns Race gives it, without a second run:
// where the translated run of a whole race stands after them.
void Advance(RaceWorld& world, int ticks) {
    const std::vector<Call> calls = world.Calls();
    for (int tick = 0; tick < ticks; ++tick) {
        for (size_t c = 0; c < calls.size(); ++c)
            world.Run(world.image(), calls[c], false, static_cast<uint32_t>(tick * 16) + static_cast<uint32_t>(c));
        world.Move(world.image());
    }
}

uint32_t RoutePosition(const test_support::GuestImage& image, int slot) {
    return image.Read<uint32_t>(ai::AiImage::Vehicle(static_cast<uint32_t>(slot)) + 5236);
}

class WholeRace : public ::testing::TestWithParam<ai::ConstantSet> {};

TEST_P(WholeRace, ThreeHundredTicksAgreeWithTheSwitchFlippedOnASchedule) {
    RaceWorld world(ai::WindingLoop(), SevenCars(), kOrder, GetParam());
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
    // through Observe, and every computer-driven car opened the throttle,
    // braked and steered both ways (the loop bends both ways).
    for (const RaceCar& car : world.cars()) {
        EXPECT_EQ(log.end.Read<uint32_t>(world.driver(car.slot) + dr::kUpdateEntry), 0x821398C0u) << car.slot;
        if (car.human) continue;
        const CarLog& c = log.cars[car.slot];
        EXPECT_TRUE(c.throttled) << "car " << car.slot << " never opened the throttle";
        EXPECT_TRUE(c.braked) << "car " << car.slot << " never braked";
        EXPECT_TRUE(c.steered_up && c.steered_down) << "car " << car.slot << " steered one way only";
    }
    // On the plausible set the race is one: every car, the human's too,
    // stays near the road (the kinematic car runs wide of the 8 m road by up
    // to about 3 m in the tight bends, so the bound is a road's width from
    // the centre line: a car that drove on straight at a bend would be tens
    // of metres out) and goes round more than a section (each section is a
    // bend).
    if (GetParam() != ai::ConstantSet::kPlausible) return;
    for (const RaceCar& car : world.cars()) {
        const CarLog& c = log.cars[car.slot];
        EXPECT_LT(c.widest, 8.0f) << "car " << car.slot << " left the road";
        EXPECT_GT(c.progress, ai::kWindingSlices) << "car " << car.slot << " did not pass a bend";
    }
}

// The long race: 3,600 ticks, four laps and more of the winding loop for
// every computer-driven car, on the plausible set, both runs compared on
// every call of every tick as in the race above (the switch flipped on the
// same schedule). It runs in pieces of kPieceTicks ticks so that they can run
// side by side: a piece first takes the race to its first tick all
// translated (where the compared race stands then, since the compared runs
// agree at every call) and then compares its own ticks. Over each piece
// every computer-driven car stays near the road, as above, and goes a third
// of a lap or more round the loop (twelve pieces: four laps).
constexpr int kPieces = 12;
constexpr int kPieceTicks = 300;
constexpr int kLapSlices = ai::kWindingSections * ai::kWindingSlices;

class LongRace : public ::testing::TestWithParam<int> {};

TEST_P(LongRace, EveryCallAgreesAndEveryCarKeepsToTheRoad) {
    const int first = GetParam() * kPieceTicks;
    RaceWorld world(ai::WindingLoop(), SevenCars(), kOrder, ai::ConstantSet::kPlausible);
    Advance(world, first);
    const RaceLog log = Race(world, Flipping, kPieceTicks, false, {}, {}, first);
    ASSERT_FALSE(HasFailure());
    EXPECT_GT(log.native_calls, 0);
    EXPECT_GT(log.translated_calls, 0);
    for (const RaceCar& car : world.cars()) {
        if (car.human) continue;
        const CarLog& c = log.cars[car.slot];
        EXPECT_LT(c.widest, 8.0f) << "car " << car.slot << " left the road";
        EXPECT_GE(3 * c.progress, kLapSlices) << "car " << car.slot << " made " << c.progress << " slices";
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, LongRace, ::testing::Range(0, kPieces),
                         [](const auto& info) { return "Ticks" + std::to_string(info.param * kPieceTicks); });

// A racer without a car (slot -1) in the middle of the race order: the tick
// passes over it in both loops, so the record-sized block in front of the
// driver table (where a record of slot -1 would lie, its update word 12
// bytes before the table) and the words after the table stay as they were,
// and both forms agree. The racer makes no call of its own.
TEST(WholeRaceGaps, ARacerWithoutACarLeavesTheWordsAroundTheTableAlone) {
    std::vector<RaceCar> cars = SevenCars();
    cars.pop_back();  // slot 6 has no car: its racer entry names slot -1
    RaceWorld world(ai::WindingLoop(), cars, {3, 0, -1, 5, 1, 4, 2}, ai::ConstantSet::kScrambled);
    constexpr uint32_t kBefore = ai_drivers::kDriverSize, kAfter = 0x100;  // bytes watched
    const uint32_t table = world.driver(0);
    const uint32_t end = table + ai_drivers::kDriverTableSize;
    for (uint32_t at = 0; at < kBefore; at += 4) world.image().Write<uint32_t>(table - kBefore + at, 0xC0DE0000u | at);
    for (uint32_t at = 0; at < kAfter; at += 4) world.image().Write<uint32_t>(end + at, 0xD00D0000u | at);
    const RaceLog log = Race(world, Flipping, 80, false);
    ASSERT_FALSE(HasFailure());
    for (const int calls : log.calls_per_tick) ASSERT_EQ(calls, 7) << "UpdateAll and one call per car";
    for (uint32_t at = 0; at < kBefore; at += 4)
        ASSERT_EQ(log.end.Read<uint32_t>(table - kBefore + at), 0xC0DE0000u | at) << "before the table, +" << at;
    for (uint32_t at = 0; at < kAfter; at += 4)
        ASSERT_EQ(log.end.Read<uint32_t>(end + at), 0xD00D0000u | at) << "after the table, +" << at;
}

// A NaN fed in for one tick: into one car's vehicle (its speed, its
// steering range, which the steering divides by) or straight into its
// driver's throttle or brake output. The tick after a NaN output shows, no
// output of any driver is NaN, since the steering and the pedals restart a
// NaN output from the neutral one instead of moving it on by a limited step,
// and the car drives on. Both forms alike, call by call.
struct NanCase {
    const char* name;
    bool vehicle;          // the word is the vehicle's (else the driver's)
    uint32_t word;         // the word made NaN for one tick
    uint32_t driver_word;  // the driver word that reads NaN that tick
    bool reaches_output;   // an output is NaN after the tick
};

void PrintTo(const NanCase& c, std::ostream* out) { *out << c.name; }

class WholeRaceRecovery : public ::testing::TestWithParam<NanCase> {};

TEST_P(WholeRaceRecovery, ANanForOneTickLeavesTheOutputsFiniteAgain) {
    constexpr int kNanTick = 90;
    constexpr int kSlot = 1;
    const NanCase& row = GetParam();
    RaceWorld world(ai::WindingLoop(), SevenCars(), kOrder, ai::ConstantSet::kPlausible);
    const uint32_t d = world.driver(kSlot);
    const uint32_t word = (row.vehicle ? ai::AiImage::Vehicle(kSlot) : d) + row.word;
    bool reached = false;
    int last_nan = -1;
    int index_then = 0;
    uint32_t saved = 0;
    const auto check = [&](const test_support::GuestImage& image, int tick) {
        for (const RaceCar& car : world.cars())
            if (!OutputsFinite(image, world.driver(car.slot))) last_nan = tick;
    };
    const RaceLog log = Race(
        world, AllNative, 150, false,
        [&](const test_support::GuestImage& image, int tick) {
            // The word is NaN for this tick alone (both images hold the same
            // value, so one saved copy serves both); a driver's output is
            // left to the drive to rewrite.
            if (tick == kNanTick) {
                saved = image.Read<uint32_t>(word);
                image.Write<uint32_t>(word, 0x7FC00000u);
                check(image, tick);
            }
            if (tick == kNanTick + 1 && row.vehicle) image.Write<uint32_t>(word, saved);
        },
        [&](const test_support::GuestImage& image, int tick) {
            if (tick == kNanTick) {
                reached = std::isnan(image.Read<float>(d + row.driver_word));
                index_then = RouteIndex(image, kSlot);
            }
            check(image, tick);
        });
    ASSERT_FALSE(HasFailure());
    if (row.vehicle) {
        EXPECT_TRUE(reached) << "the NaN did not reach the driver";
    }
    if (row.reaches_output || !row.vehicle)
        EXPECT_EQ(last_nan, kNanTick) << "an output stayed NaN past the tick after";
    else
        EXPECT_EQ(last_nan, -1) << "the NaN reached an output";
    for (const RaceCar& car : world.cars()) EXPECT_TRUE(OutputsFinite(log.end, world.driver(car.slot))) << car.slot;
    EXPECT_NE(RouteIndex(log.end, kSlot), index_then) << "the car did not drive on";
}

INSTANTIATE_TEST_SUITE_P(
    Words, WholeRaceRecovery,
    ::testing::Values(
        NanCase{"Speed", true, ai_drivers::vehicle::kSpeed, dr::kSpeedKmh, false},
        // The lock to the negative side, which the steering divides by on that tick.
        NanCase{"SteeringRange", true, ai_drivers::vehicle::kSteerRange316, dr::kSteeringOutput, true},
        NanCase{"ThrottleOutput", false, dr::kThrottleOutput, dr::kThrottleOutput, true},
        NanCase{"BrakeOutput", false, dr::kBrakeOutput, dr::kBrakeOutput, true}),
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

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_race_test
