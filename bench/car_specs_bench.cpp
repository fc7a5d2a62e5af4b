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
//
// And Car::Refresh as a saved race's load makes it: 93 car entries back to
// back, their models spread through a table of 72 car specifications, each
// refreshed once a round, three ways taking turns: native (the guest
// function with native_car_specs on, its adapter included), translated (the
// switch off), and as the floor the refresh's 16 copies of the same sizes as
// host memcpys from the same car specification. Once with all eight aero
// slots holding parts, once with none (the empty part in each). The figures
// are nanoseconds per refresh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "car_specs/car_record.h"
#include "car_specs/flags.h"
#include "car_specs/params.h"
#include "car_specs/records.h"
#include "vehicle_accessors/flags.h"
#include "vehicle_accessors/race_members.h"
#include "qel_pch.h"
#include "support/car_refresh_fixture.h"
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

// 93 car entries over the loaded tables of 72 car specifications and 200
// wheels; each car's model, tires, wheels and inch-ups spread through them.
struct RefreshWorld {
    static constexpr uint32_t kCars = 93;
    static constexpr uint32_t kSpecs = 72;
    test_support::GuestImage image;
    ct::Tables tables = test_support::car_refresh::MakeTables(kSpecs, 200);

    explicit RefreshWorld(bool parts) {
        namespace cr = test_support::car_refresh;
        cr::PlaceLoaded(image, tables, test_support::physics::ConstantSet::kPlausible);
        for (uint32_t i = 0; i < kCars; ++i) {
            cr::Choices c;
            c.model = i * kSpecs / kCars;
            c.engine_stage = i % 16;
            c.tire_group = {1 + i % 4, i % 5};
            c.tire_index = {i % 5, 0};
            c.wheel = {static_cast<int32_t>(i % 3 == 0 ? 0 : 1 + i % 200), static_cast<int32_t>(1 + (7 * i) % 200)};
            c.inch_up = {static_cast<int32_t>(i % 3), static_cast<int32_t>(i % 2)};
            if (parts) c.parts = {static_cast<int32_t>(1 + i % 10), 2, 3, 4, static_cast<int32_t>(1 + i % 6), 3, 1, 2};
            c.selector = i % 2;
            cr::WriteCar(image, cr::CarEntry(i), c);
        }
    }
};

Side RefreshAll(RefreshWorld& world, bool native) {
    return [&world, native] {
        test_support::ScopedSwitch flag(FLAGS_native_car_specs_storage_(), native);
        for (uint32_t i = 0; i < RefreshWorld::kCars; ++i) {
            PPCContext ctx = test_support::MakeContext(kSp);
            ctx.r3 = test_support::car_refresh::CarEntry(i);
            sub_820C4998(ctx, world.image.base());
        }
        benchmark::ClobberMemory();
        return int64_t{RefreshWorld::kCars};
    };
}

// The refresh's sixteen copies as host memcpys: the car specification's four
// blocks, the two tires, six 28-byte and two 36-byte part slots and two
// wheels, each from the car's own car specification.
Side RefreshFloor(RefreshWorld& world) {
    namespace rs = car_specs::resolved;
    struct HostCopy {
        uint32_t to, from, length;
    };
    static constexpr HostCopy kCopies[16] = {
        {rs::kSpecBlock1, 0, 640},   {rs::kSpecBlock2, 640, 340},   {rs::kEngineStage, 980, 204},
        {rs::kPaint, 8108, 272},     {rs::kTire0, 4244, 92},        {rs::kTire1, 6176, 92},
        {rs::kPart74, 16, 28},       {rs::kPart75, 48, 28},         {rs::kPart76, 80, 28},
        {rs::kPart77, 112, 28},      {rs::kPart78Or79, 144, 28},    {rs::kPart80, 176, 28},
        {rs::kPart81, 208, 36},      {rs::kPart82, 256, 36},        {rs::kWheel0, 8380, 48},
        {rs::kWheel1, 8380, 48},
    };
    return [&world] {
        uint8_t* base = world.image.base();
        for (uint32_t i = 0; i < RefreshWorld::kCars; ++i) {
            const uint32_t car = test_support::car_refresh::CarEntry(i);
            const uint32_t spec =
                test_support::car_refresh::SpecAddress(world.tables, i * RefreshWorld::kSpecs / RefreshWorld::kCars);
            for (const HostCopy& copy : kCopies)
                std::memcpy(base + car + copy.to, base + spec + copy.from, copy.length);
        }
        benchmark::ClobberMemory();
        return int64_t{RefreshWorld::kCars};
    };
}

ThreeWays RunRefreshThreeWays(Side native, Side translated, Side floor) {
    namespace d = bench_support::detail;
    for (Side* side : {&native, &translated, &floor}) d::RequireWork((*side)());  // warm-up, untimed
    std::vector<double> times[3];
    for (int round = 0; round < kRounds; ++round) {
        Side* sides[] = {&native, &translated, &floor};
        for (int s = 0; s < 3; ++s) times[s].push_back(d::TimeRound(*sides[s]));
    }
    return {d::Summarise(times[0]), d::Summarise(times[1]), d::Summarise(times[2])};
}

void CarRefresh93CarsEveryAeroSlot(benchmark::State& state) {
    RefreshWorld world(true);
    ThreeWays times;
    for (auto _ : state)
        times = RunRefreshThreeWays(RefreshAll(world, true), RefreshAll(world, false), RefreshFloor(world));
    Report(state, times);
}

void CarRefresh93CarsNoAeroPart(benchmark::State& state) {
    RefreshWorld world(false);
    ThreeWays times;
    for (auto _ : state)
        times = RunRefreshThreeWays(RefreshAll(world, true), RefreshAll(world, false), RefreshFloor(world));
    Report(state, times);
}

BENCHMARK(OnCarSpecsLoaded72Specifications)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(OnWheelsLoaded1000Wheels)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScenePoolsClaimB64Records)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScenePoolsFindModel64Records)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(CarRefresh93CarsEveryAeroSlot)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(CarRefresh93CarsNoAeroPart)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
