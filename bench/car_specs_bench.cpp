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
//
// Beside them, the scene pools' ScenePools::ClaimB and ScenePools::FindModel
// over a car model list of 64 records, native (vehicle_accessors) against
// translated (native_vehicle_accessors off), taking turns the same way:
// ClaimB finds the one free record at the list's end, FindModel the one
// claimed record with the sought id, also at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "car_specs/flags.h"
#include "car_specs/params.h"
#include "car_specs/records.h"
#include "vehicle_accessors/flags.h"
#include "vehicle_accessors/race_members.h"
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

// A scene record whose pool B car model list (kind 7) holds 64 records, all
// claimed with id 1 but the last, which is free (ClaimB) or claimed with id
// 2 (FindModel); the list is put back before every round.
struct PoolWorld {
    static constexpr uint32_t kRecordCount = 64;
    static constexpr uint32_t kScene = test_support::kScratch + 0x100000;
    static constexpr uint32_t kRecords = test_support::kScratch + 0x200000;
    static constexpr uint32_t kRecordStride = 0x100;
    test_support::GuestImage image;
    uint32_t list = kScene + vehicle_accessors::scene_pools::kPoolB +
                    vehicle_accessors::scene_pools::kListSize * vehicle_accessors::scene_pools::kCarModelKind;

    PoolWorld() {
        namespace vl = vehicle_accessors::list;
        image.Write<uint32_t>(list + vl::kFirst, kRecords);
        image.Write<uint32_t>(list + 4, Record(kRecordCount - 1));
        image.Write<uint32_t>(list + vl::kCount, kRecordCount);
        for (uint32_t i = 0; i < kRecordCount; ++i)
            image.Write<uint32_t>(Record(i) + vl::kNodeNext, i + 1 < kRecordCount ? Record(i + 1) : 0);
    }
    static uint32_t Record(uint32_t i) { return kRecords + kRecordStride * i; }
    void Reset(uint32_t last_state, uint32_t last_id) {
        namespace sp = vehicle_accessors::scene_pools;
        for (uint32_t i = 0; i < kRecordCount; ++i) {
            const bool last = i + 1 == kRecordCount;
            image.Write<uint32_t>(Record(i) + sp::kNodeState, last ? last_state : sp::kClaimed);
            image.Write<uint32_t>(Record(i) + sp::kNodeModelId, last ? last_id : 1);
        }
    }
};

struct TwoWays {
    bench_support::SideTimes native, translated;
};

TwoWays RunTwoWays(PoolWorld& world, uint32_t last_state, uint32_t last_id, Side native, Side translated) {
    namespace d = bench_support::detail;
    for (Side* side : {&native, &translated}) {
        world.Reset(last_state, last_id);
        d::RequireWork((*side)());
    }
    std::vector<double> times[2];
    for (int round = 0; round < kRounds; ++round) {
        Side* sides[] = {&native, &translated};
        for (int s = 0; s < 2; ++s) {
            world.Reset(last_state, last_id);
            times[s].push_back(d::TimeRound(*sides[s]));
        }
    }
    return {d::Summarise(times[0]), d::Summarise(times[1])};
}

void ReportTwo(benchmark::State& state, const TwoWays& t) {
    state.counters["native_ns"] = t.native.median_ns;
    state.counters["translated_ns"] = t.translated.median_ns;
    state.counters["native_ratio"] = t.native.median_ns / t.translated.median_ns;
}

// The translated form through its guest function with the vehicle accessors'
// switch off (List::At translated too); r3 must give the expected answer.
Side TranslatedPools(PoolWorld& world, PPCFunc* function, uint32_t r4, uint32_t r5, uint32_t expected) {
    return [&world, function, r4, r5, expected] {
        test_support::ScopedSwitch flag(FLAGS_native_vehicle_accessors_storage_(), false);
        PPCContext ctx = test_support::MakeContext(kSp);
        ctx.r3 = PoolWorld::kScene;
        ctx.r4 = r4;
        ctx.r5 = r5;
        function(ctx, world.image.base());
        benchmark::ClobberMemory();
        return static_cast<int64_t>(static_cast<uint32_t>(ctx.r3) == expected);
    };
}

void ScenePoolsClaimB64Records(benchmark::State& state) {
    namespace sp = vehicle_accessors::scene_pools;
    PoolWorld world;
    const uint32_t last = PoolWorld::kRecordCount - 1;
    const Side native = [&world, last] {
        const int32_t at = vehicle_accessors::ScenePoolsClaimB(world.image.base(), PoolWorld::kScene, sp::kCarModelKind);
        benchmark::ClobberMemory();
        return static_cast<int64_t>(at == static_cast<int32_t>(last));
    };
    TwoWays times;
    for (auto _ : state)
        times = RunTwoWays(world, sp::kFree, 1, native,
                           TranslatedPools(world, sub_820C5AB0, sp::kCarModelKind, 0, last));
    ReportTwo(state, times);
}

void ScenePoolsFindModel64Records(benchmark::State& state) {
    namespace sp = vehicle_accessors::scene_pools;
    PoolWorld world;
    const uint32_t found = PoolWorld::Record(PoolWorld::kRecordCount - 1);
    const Side native = [&world, found] {
        const uint32_t node = vehicle_accessors::ScenePoolsFindModel(world.image.base(), PoolWorld::kScene, 2, 0);
        benchmark::ClobberMemory();
        return static_cast<int64_t>(node == found);
    };
    TwoWays times;
    for (auto _ : state)
        times = RunTwoWays(world, sp::kClaimed, 2, native, TranslatedPools(world, sub_820C5D70, 2, 0, found));
    ReportTwo(state, times);
}

BENCHMARK(OnCarSpecsLoaded72Specifications)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(OnWheelsLoaded1000Wheels)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScenePoolsClaimB64Records)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScenePoolsFindModel64Records)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
