// The two big load callbacks of the car parameter tables, each three ways in
// one run, the ways taking turns round by round on the same guest image:
// the native (car_specs::OnCarSpecsLoaded, car_specs::OnWheelsLoaded), the
// translated form (the guest function with native_car_specs off), and a host
// byte swap of every word of the same table as the floor. The tables are put
// back in their file byte order before every round, outside the timing.
// OnCarSpecsLoaded swaps 72 specifications (607,104 bytes), OnWheelsLoaded
// 1,000 wheels of 91 models (48,000 bytes) and builds the first-wheel table.
// The figures are nanoseconds per load (medians): native_ns, translated_ns,
// floor_ns, with native_ratio = native / translated and floor_ratio =
// native / floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "car_specs/flags.h"
#include "car_specs/params.h"
#include "car_specs/records.h"
#include "qel_pch.h"
#include "support/car_tables.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace {

namespace ct = test_support::car_tables;
using Side = std::function<int64_t()>;

constexpr int kRounds = 31;
constexpr uint32_t kParams = test_support::kScratch + 0x100000;
constexpr uint32_t kBuffer = test_support::kScratch + 0x200000;
constexpr uint32_t kSp = test_support::kStackTop - 0x1000;

struct World {
    test_support::GuestImage image;
    ct::Tables tables;
    uint32_t id;     // the table the benchmark loads
    uint32_t table;  // its guest address

    explicit World(uint32_t table_id) : id(table_id) {
        ct::TablesDescription description;
        for (uint32_t s = 0; s < 72; ++s) {
            ct::CarSpecDescription spec;
            spec.seed = static_cast<uint8_t>(s);
            description.car_specs.push_back(spec);
        }
        for (uint32_t w = 0; w < 1000; ++w) description.wheel_models.push_back(w / 11);
        description.part_models = 0;
        description.table83_records = 0;
        tables = ct::Generate(description);
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        ct::WriteIndex(image, tables.Entries());
        table = kBuffer + tables.OffsetOf(id);
        image.Write<uint32_t>(car_specs::kParamsPointer, kParams);
        image.Write<uint32_t>(kParams + car_specs::params::kBuffer, kBuffer);
        for (uint32_t k = 0; k < ct::kTableCount; ++k)
            image.Write<uint32_t>(kParams + car_specs::tables::AddressWord(ct::kFirstId + k),
                                  kBuffer + tables.OffsetOf(ct::kFirstId + k));
        Reset();
    }
    // The table as the archive delivers it, and the record before its callback.
    void Reset() {
        image.WriteBytes(table, tables.File(id));
        image.Write<uint32_t>(kParams + car_specs::params::kPending, 12);
        image.Write<uint32_t>(kParams + car_specs::params::kSpecCount, 0);
        image.Write<uint32_t>(kParams + car_specs::params::kWheelCount, 0);
        for (uint32_t m = 0; m < car_specs::params::kFirstWheelEntries; ++m)
            image.Write<uint32_t>(kParams + car_specs::params::kFirstWheel + 4 * m, 0xFFFFFFFFu);
    }
    uint32_t Size() const { return static_cast<uint32_t>(tables.File(id).size()); }
};

Side Translated(World& world, PPCFunc* callback) {
    return [&world, callback] {
        test_support::ScopedSwitch flag(FLAGS_native_car_specs_storage_(), false);
        PPCContext ctx = test_support::MakeContext(kSp);
        ctx.r6 = kParams;
        callback(ctx, world.image.base());
        benchmark::ClobberMemory();
        return int64_t{1};
    };
}

Side Native(World& world, unsigned int (*native)(unsigned char*, unsigned int, unsigned int)) {
    return [&world, native] {
        benchmark::DoNotOptimize(native(world.image.base(), kParams, ct::kIndexArea1));
        benchmark::ClobberMemory();
        return int64_t{1};
    };
}

// Every word of the table reversed in place: the least any swap must do.
Side Floor(World& world) {
    return [&world] {
        // Two words at a time: reverse the eight bytes, then put the words
        // back in their places.
        uint8_t* at = world.image.base() + world.table;
        const uint32_t size = world.Size();
        uint32_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t pair;
            std::memcpy(&pair, at + i, 8);
            pair = __builtin_bswap64(pair);
            pair = (pair << 32) | (pair >> 32);
            std::memcpy(at + i, &pair, 8);
        }
        for (; i + 4 <= size; i += 4) {
            uint32_t word;
            std::memcpy(&word, at + i, 4);
            word = __builtin_bswap32(word);
            std::memcpy(at + i, &word, 4);
        }
        benchmark::ClobberMemory();
        return int64_t{1};
    };
}

struct ThreeWays {
    bench_support::SideTimes native, translated, floor;
};

ThreeWays RunThreeWays(World& world, Side native, Side translated, Side floor) {
    namespace d = bench_support::detail;
    for (Side* side : {&native, &translated, &floor}) {
        world.Reset();
        d::RequireWork((*side)());  // warm-up, untimed
    }
    std::vector<double> times[3];
    for (int round = 0; round < kRounds; ++round) {
        Side* sides[] = {&native, &translated, &floor};
        for (int s = 0; s < 3; ++s) {
            world.Reset();
            times[s].push_back(d::TimeRound(*sides[s]));
        }
    }
    return {d::Summarise(times[0]), d::Summarise(times[1]), d::Summarise(times[2])};
}

void Report(benchmark::State& state, const ThreeWays& t) {
    state.counters["native_ns"] = t.native.median_ns;
    state.counters["translated_ns"] = t.translated.median_ns;
    state.counters["floor_ns"] = t.floor.median_ns;
    state.counters["native_ratio"] = t.native.median_ns / t.translated.median_ns;
    state.counters["floor_ratio"] = t.native.median_ns / t.floor.median_ns;
}

void OnCarSpecsLoaded72Specifications(benchmark::State& state) {
    World world(ct::kCarSpecsId);
    ThreeWays times;
    for (auto _ : state)
        times = RunThreeWays(world, Native(world, car_specs::OnCarSpecsLoaded), Translated(world, sub_820CC248),
                             Floor(world));
    Report(state, times);
}

void OnWheelsLoaded1000Wheels(benchmark::State& state) {
    World world(ct::kWheelsId);
    ThreeWays times;
    for (auto _ : state)
        times = RunThreeWays(world, Native(world, car_specs::OnWheelsLoaded), Translated(world, sub_820CC0A8),
                             Floor(world));
    Report(state, times);
}

BENCHMARK(OnCarSpecsLoaded72Specifications)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(OnWheelsLoaded1000Wheels)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
