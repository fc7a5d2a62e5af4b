// The zone block's natives against their translated forms in one run
// (bench_support::RunPaired, rounds in turns): TrackZones::Update over the
// 70 zones and their 123 ranges with the followed car moving along a route
// shaped like the course the set-ups name, and TrackZones::Create on a fresh
// heap. The route and the title words come from the set-up tests' fixture.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "qel_pch.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/scoped_switch.h"
#include "track_zones/flags.h"
#include "track_zones/zone_record.h"
#include "track_zones/zone_setups.h"
#include "track_zones/zones.h"
#include "zone_setups_fixture.h"

namespace {

namespace tz = track_zones;
using test_support::GuestImage;

constexpr uint32_t kRaceWord = 0x826D82F4u;
constexpr uint32_t kRace = test_support::kScratch + 0x300000;
constexpr uint32_t kEntry = test_support::kScratch + 0x301000;
constexpr uint32_t kVehicleTableWord = 0x826C2E34u;
constexpr uint32_t kVehicles = 0x46000000u;
constexpr uint32_t kRaceDataWord = 0x826C5B2Cu;
constexpr uint32_t kSp = test_support::kStackTop - 0x1000;
constexpr int kRounds = 15;
constexpr int kUpdatesPerRound = 200;
constexpr uint32_t kSections = 292;

// One race: racer slot 0 with a vehicle, class records naming the set-ups
// and the title's update and query, the functions in the lookup table.
struct Race {
    GuestImage image;
    test_support::FreshHeap heap{image};

    Race() {
        track_zones_test::LaySetupImage(image);
        image.Write<uint32_t>(kRaceWord, kRace);
        image.Write<uint32_t>(kRace + 2308, kEntry);
        image.Write<uint32_t>(kEntry, 0x40);
        image.Write<uint32_t>(kEntry + 20, 0);
        image.Write<uint32_t>(kVehicleTableWord, kVehicles);
        uint32_t data = image.Read<uint32_t>(kRaceDataWord);
        if (data == 0) image.Write<uint32_t>(kRaceDataWord, data = 0x44000000u);
        image.Write<uint32_t>(data + 366100, 1);
        for (const PPCFuncMapping* m = qel::kFunctionTable; m->host != nullptr; ++m) {
            const auto guest = static_cast<uint32_t>(m->guest);
            if (tz::SetupRowOf(guest) >= 0 || guest == tz::kZoneUpdateAddress || guest == tz::kZoneIsInsideAddress)
                image.PlaceInLookupTable(guest, m->host);
        }
        for (uint32_t k = 0; k < tz::kZoneCount; ++k) {
            const uint32_t record = tz::kClassRecords + tz::zone_class::kSize * k;
            image.Write<uint32_t>(record + tz::zone_class::kSetup, tz::SetupTable[k].setup_address);
            image.Write<uint32_t>(record + tz::zone_class::kUpdate, tz::kZoneUpdateAddress);
            image.Write<uint32_t>(record + tz::zone_class::kIsInside, tz::kZoneIsInsideAddress);
        }
    }

    void Create(bool native) {
        test_support::ScopedSwitch flag(FLAGS_native_track_zones_storage_(), native);
        PPCContext ctx = test_support::MakeContext(kSp);
        sub_8228E788(ctx, image.base());
    }
};

// The car steps one section along the route per update.
void UpdateAlongTheRoute(benchmark::State& state) {
    Race race;
    race.heap.Over(race.image);
    race.Create(true);
    const uint32_t block = race.image.Read<uint32_t>(tz::kBlockWord);
    auto side = [&](bool native) {
        return [&race, block, native] {
            test_support::ScopedSwitch flag(FLAGS_native_track_zones_storage_(), native);
            for (int i = 0; i < kUpdatesPerRound; ++i) {
                race.image.Write<uint16_t>(kVehicles + 5232 + 4, static_cast<uint16_t>(i % kSections));
                race.image.Write<uint16_t>(kVehicles + 5232 + 6, static_cast<uint16_t>(i % 3));
                PPCContext ctx = test_support::MakeContext(kSp);
                ctx.r3 = block;
                sub_8228BD30(ctx, race.image.base());
                benchmark::DoNotOptimize(ctx.r3);
            }
            return int64_t{kUpdatesPerRound};
        };
    };
    bench_support::MeasurePair(state, kRounds, side(true), side(false));
}

// One Create per round, each on a heap made fresh outside the timing.
void CreateOnce(benchmark::State& state) {
    Race race;
    auto side = [&race](bool native) {
        return [&race, native] {
            race.Create(native);
            return int64_t{1};
        };
    };
    bench_support::PairedTimes times;
    for (auto _ : state)
        times = bench_support::RunPaired(kRounds, side(true), side(false), [&race] { race.heap.Over(race.image); });
    bench_support::Report(state, times);
}

}  // namespace

BENCHMARK(UpdateAlongTheRoute)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(CreateOnce)->Iterations(1)->Unit(benchmark::kMicrosecond);
