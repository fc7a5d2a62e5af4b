// The racers' driving code per tick, and AiDriver::Setup native against
// translated, in one run.
//
// ActiveRacers::Update (sub_82174338, translated) over a race of 77 main
// entries on the tests' scripted route (support/racers_image.h), the
// followed racer on vehicle 0 moving one slice a tick and entry 1 on
// vehicle 1, in race modes 1 (the
// windows around the player), 2 (the windows and the virtual racers, both
// zones enabled) and 5 (the windows around the leader of the first two).
// Choose, Place and everything beneath them run translated; the vehicle,
// AI driver and route callees are the tests' recording fakes, each at a
// fixed cost. Reported: ns per tick and that time's share of the 33.3 ms
// tick (30 Hz).
//
// AiDriver::Setup: the override sub_82170FF8 with native_racer_controllers
// on (racer_controllers::Setup) and off (the translated function), taking
// turns round by round (bench_support::MeasurePair; "host" is the translated
// form), on the AI drivers' reset world of the AI drivers' tests (the AI
// car's driver, its data-table item, modes 0 and 1 in turn). Both sides do
// the same work beneath Setup: native_ai_drivers is on, so the translated
// Setup's reset, parameters, start and hold reach the AI drivers' natives
// through their overrides, which the native Setup calls directly.
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <vector>

#include "ai_drivers/flags.h"
#include "ai_drivers/reset_fixture.h"
#include "qel_pch.h"
#include "racer_controllers/flags.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "support/ai_setup.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/racers_image.h"

PPC_FUNC(sub_82174338);
PPC_FUNC(sub_82170FF8);

namespace {

namespace rs = test_support::racers;
namespace ro = race_object;
namespace re = racer_entry;
namespace rd = race_data;
namespace rt = ai_drivers_reset_test;

constexpr uint32_t kMainEntries = 77;
constexpr uint32_t kSections = 12;
constexpr uint16_t kSlices = 100;
constexpr double kTickNs = 1.0e9 / 30.0;
constexpr uint32_t kTablesRecord = 0x4C000000u;
constexpr uint32_t kItems = 0x4C100000u;
constexpr uint32_t kItemSize = 3008;

class BenchRace {
public:
    explicit BenchRace(uint32_t mode) : image_(MakeImage()), fakes_(image_), racer_fakes_(fakes_) {
        const test_support::GuestImage& g = image_;
        g.Write<uint32_t>(rs::kRaceData + rd::kRaceMode, mode);
        g.Write<uint32_t>(rs::kRaceData + rd::kRaceFlags, 0);
        g.Write<uint32_t>(rs::kRaceData + rd::kSetupFlags, 0x30);  // both zones
        // The data tables: items 0 to 7, kinds 0 to 3 in turn; car entry c
        // names item c % 8.
        g.Write<uint32_t>(0x826C5CA0u, kTablesRecord);
        g.Write<uint32_t>(kTablesRecord + 16, kItems);
        for (uint32_t i = 0; i < 8; ++i) g.Write<uint8_t>(kItems + kItemSize * i + 36, static_cast<uint8_t>(i % 4));
        for (uint32_t c = 0; c < kMainEntries; ++c)
            g.Write<uint32_t>(rs::kRaceData + rd::kRacers + rd::car_entry::kSize * c + rd::car_entry::kRacerId, c % 8);
        // The race rules' leader floats, racer 1 ahead.
        g.Write<uint32_t>(0x826D82E8u, 0x4C200000u);
        g.Write<float>(0x4C200000u + 3012, 1.0f);
        g.Write<float>(0x4C200000u + 3984, 2.0f);
        for (uint32_t v = 0; v < 7; ++v) {
            g.Write<float>(rs::Vehicle(v) + 48, 20.0f + 3.0f * v);
            g.Write<uint32_t>(rs::Vehicle(v) + 336, 0x4C300000u + 528 * v);
        }
        g.Write<uint32_t>(rs::Vehicle(0) + 6168, 0);
    }

    // One tick: the followed car a slice on, then the windows.
    void Tick() {
        tick_ = (tick_ + 1) % (kSections * kSlices);
        image_.Write<int16_t>(rs::Vehicle(0) + 5236, static_cast<int16_t>(tick_ / kSlices));
        image_.Write<int16_t>(rs::Vehicle(0) + 5238, static_cast<int16_t>(tick_ % kSlices));
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = rs::kRaceObject;
        ctx.lr = 0x82000004u;
        sub_82174338(ctx, image_.base());
        racer_fakes_.log.Clear();
    }

private:
    static test_support::GuestImage MakeImage() {
        rs::RacersImageOptions options;
        options.cars = kMainEntries;
        options.sections.assign(kSections, rs::Section{kSlices, 0});
        for (uint32_t k = 0; k < kMainEntries; ++k) {
            rs::Racer r;
            r.car_entry = static_cast<int32_t>(k);
            r.section = static_cast<int16_t>(k % kSections);
            r.slice = static_cast<int16_t>((k * 37) % kSlices);
            r.flags = re::kFar;
            // Entry 1 is always chosen, so that the leader's mode keeps both
            // racers on vehicles.
            if (k == 0) r.flags = re::kFollowed | re::kHasVehicle;
            if (k == 1) r.flags = re::kChosenFirst | re::kHasVehicle;
            if (k == 0 || k == 1) {
                r.flags |= re::kHasVehicle;
                r.vehicle = static_cast<int32_t>(k);
            }
            options.racers.push_back(r);
        }
        options.active = {0, 1};
        options.slots = {1, 1, -1, -1, -1, -1, -1};
        return rs::MakeRacersImage(options);
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_;
    rs::RacerFakes racer_fakes_;
    uint32_t tick_ = 0;
};

void BM_ActiveRacersUpdate(benchmark::State& state) {
    BenchRace race(static_cast<uint32_t>(state.range(0)));
    for (int warm = 0; warm < 60; ++warm) race.Tick();
    int64_t ticks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        race.Tick();
        ++ticks;
    }
    const double ns =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
        static_cast<double>(ticks);
    state.counters["ns_per_tick"] = ns;
    state.counters["tick_share_percent"] = 100.0 * ns / kTickNs;
}
BENCHMARK(BM_ActiveRacersUpdate)->ArgName("mode")->Arg(1)->Arg(2)->Arg(5);

constexpr int kRounds = 9;
constexpr int64_t kCallsPerRound = 20000;

// The reset world with the AI car's set-up words placed.
class SetupWorld {
public:
    SetupWorld()
        : words_(test_support::ai::PlaceSetupWords(world_.image(), static_cast<int32_t>(rt::kAiSlot),
                                                   static_cast<int32_t>(rt::kAiSlot), 0)) {}

    // One Setup call: mode 0 for even n, 1 for odd.
    void Call(uint32_t n) const {
        world_.image().Write<uint32_t>(words_.start_mode, n & 1);
        PPCContext ctx = test_support::ai::AiImage::Context();
        ctx.r3 = words_.slot;
        ctx.r4 = words_.item;
        ctx.r5 = words_.start_mode;
        sub_82170FF8(ctx, world_.base());
    }

private:
    rt::ResetWorld world_;
    test_support::ai::SetupWords words_;
};

struct SetupSide {
    const SetupWorld* world;
    bool native;
    int64_t operator()() {
        FLAGS_native_racer_controllers_storage_().set(native);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            world->Call(static_cast<uint32_t>(i));
            benchmark::ClobberMemory();
        }
        FLAGS_native_racer_controllers_storage_().set(true);
        return kCallsPerRound;
    }
};

void BM_AiDriverSetup_NativeAgainstTranslated(benchmark::State& state) {
    FLAGS_native_ai_drivers_storage_().set(true);
    const SetupWorld world;
    bench_support::MeasurePair(state, kRounds, SetupSide{&world, true}, SetupSide{&world, false});
}
BENCHMARK(BM_AiDriverSetup_NativeAgainstTranslated)->Iterations(1);

}  // namespace
