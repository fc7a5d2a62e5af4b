// The car overlays object's tick and recording pass as a logic pass runs
// them: CarOverlays::Tick then CarOverlays::RecordSprites for one car and
// for seven, on the race overlays tests' overlay image, each object steady
// (its matrices equal, its racer and vehicle unchanged: no binding), race
// kind 0 so that the eight update steps are called, with recording children
// (host functions in the lookup table that count their calls), the update
// steps not built yet answered by a counting body and the effect objects'
// operations that the built ones call counted in the lookup table. native_race_overlays off and on
// (it switches the view accessors the tick calls). Counters: nanoseconds
// per tick of all the cars, that time as a share of the 33.3 ms logic tick,
// host allocations per tick (the replaced global operator new), and the
// share of the tick the 64-byte model compare takes (the compare alone,
// timed on the same two matrices the tick compares).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "guest/byte_order.h"
#include "guest/image_layout.h"
#include "guest/unbuilt_body.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "records/overlay_views.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/host_allocations.h"
#include "support/overlay_image.h"
#include "support/race_image.h"
#include "support/stand_in.h"

// Trail::AddPoint and Trail::SetLastPosition, which the tyre-mark step calls
// directly, and the particle lists' Emit and SetPosition, which the particle
// steps call directly: counted by the body bound below.
QEL_TEST_STAND_IN(82129598)
QEL_TEST_STAND_IN(821299D8)
QEL_TEST_STAND_IN(8212B4A8)
QEL_TEST_STAND_IN(8212BA70)
QEL_TEST_STAND_IN(8212C1C0)
QEL_TEST_STAND_IN(8212C6A8)

namespace {

namespace co = car_overlays;
namespace ov = overlay_views;
namespace oi = test_support::overlay_image;

constexpr double kTickNs = 1e9 / 30.0;  // the 33.3 ms logic tick
constexpr uint32_t kObjects = 0x4A000000u;  // object i at + 0x1000 i
constexpr uint32_t kChildBlocks = 0x4A100000u;  // object i's children at + 0x2000 i
constexpr uint32_t kChildTable = 0x4A200000u;
// The children's slots: addresses past the title's code that the lookup
// table still covers, so that their calls cost what the title's do.
constexpr uint32_t kChildFakes = guest::kCodeBase + guest::kCodeSize + 0x100u;
constexpr uint32_t kChildReset = kChildFakes, kChildUpdate = kChildFakes + 0x10, kChildRecord = kChildFakes + 0x20;
static_assert(kChildRecord - guest::kCodeBase <= guest::kLookupLastOffset);

uint64_t g_child_calls = 0;
uint64_t g_step_calls = 0;
uint64_t g_effect_calls = 0;
void CountChildCall(PPCContext&, uint8_t*) { ++g_child_calls; }
void CountStepCall(PPCContext&, uint8_t*) { ++g_step_calls; }
void CountEffectCall(PPCContext&, uint8_t*) { ++g_effect_calls; }

// The effect objects' operations the built steps call, not built yet:
// counted where the lookup table holds them; the trail's two and the particle
// lists' four, which the steps call directly, through their stand-ins. Each
// leaves r3 as it came (a point added). The behind-the-camera test is built
// and runs as it is.
constexpr uint32_t kDirectOperations[] = {
    car_overlays::effect_steps::fn::kTrailAddPoint,   car_overlays::effect_steps::fn::kTrailSetLastPosition,
    car_overlays::effect_steps::fn::kParticlesBEmit,  car_overlays::effect_steps::fn::kParticlesBSetPosition,
    car_overlays::effect_steps::fn::kParticlesCEmit,  car_overlays::effect_steps::fn::kParticlesCSetPosition};
constexpr uint32_t kEffectOperations[] = {
    car_overlays::effect_steps::fn::kSmokeEmit,         car_overlays::effect_steps::fn::kSmokeSetVelocity,
    car_overlays::effect_steps::fn::kSmokeSetRegion,    car_overlays::effect_steps::fn::kSmokeSetFrame,
};

constexpr uint32_t Object(uint32_t i) { return kObjects + 0x1000u * i; }

struct World {
    test_support::GuestImage image = oi::MakeOverlayImage({test_support::physics::ConstantSet::kPlausible});
    PPCContext ctx = test_support::MakeContext();
    test_support::FakeCallees fakes{image};  // the image's model-point slot, for the real steps
    uint8_t* base() { return image.base(); }

    World() {
        oi::BindOverlayFakes(fakes);
        image.Write<uint32_t>(co::kClassTable + 4 * co::kSlotReset, co::fn::kReset);
        for (const uint32_t fake : {kChildReset, kChildUpdate, kChildRecord}) image.PlaceInLookupTable(fake, &CountChildCall);
        image.Write<uint32_t>(kChildTable + 4 * co::kSlotReset, kChildReset);
        image.Write<uint32_t>(kChildTable + 4 * co::kSlotUpdate, kChildUpdate);
        image.Write<uint32_t>(kChildTable + 4 * co::kSlotRecordPass, kChildRecord);
        for (const uint32_t step : co::tick::kUpdateSteps) guest::BindBody(step, &CountStepCall);
        for (const uint32_t operation : kEffectOperations) image.PlaceInLookupTable(operation, &CountEffectCall);
        for (const uint32_t operation : kDirectOperations) guest::BindBody(operation, &CountEffectCall);
        for (uint32_t i = 0; i < oi::kCars; ++i) oi::SetUpTickingObject(image, Object(i), i, kChildBlocks + 0x2000u * i, kChildTable);
        for (uint32_t n = 0; n < oi::kViewports; ++n) image.Write<uint32_t>(oi::Viewport(n) + co::kViewportCameraMode, 0);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void TickAll(World& w, uint32_t cars) {
    for (uint32_t i = 0; i < cars; ++i) {
        w.ctx.r3 = Object(i);
        __imp__sub_82126220(w.ctx, w.base());
        w.ctx.r3 = Object(i);
        __imp__sub_82122958(w.ctx, w.base());
    }
}

// The tick's compare of car 0's two matrices, byte by byte in guest memory
// as the translation does it.
bool CompareOnce(const uint8_t* base, uint32_t a, uint32_t b) {
    for (uint32_t k = 0; k < co::kMatrixBytes; ++k) {
        if (guest::load_be<uint8_t>(base, a + k) != guest::load_be<uint8_t>(base, b + k)) return false;
    }
    return true;
}

template <bool kNative>
void TickAndRecord(benchmark::State& state) {
    World& w = TheWorld();
    const bool before = FLAGS_native_race_overlays_storage_().get();
    FLAGS_native_race_overlays_storage_().set(kNative);
    const uint32_t cars = static_cast<uint32_t>(state.range(0));
    TickAll(w, cars);  // warm up: first-call lines and the like
    const uint64_t allocations = bench_support::HostAllocations();
    const uint64_t child_calls = g_child_calls, step_calls = g_step_calls, effect_calls = g_effect_calls;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        TickAll(w, cars);
        benchmark::ClobberMemory();
    }
    const auto end = std::chrono::steady_clock::now();
    const double iterations = static_cast<double>(state.iterations());
    const double tick_ns =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) / iterations;
    state.counters["allocs_per_tick"] = static_cast<double>(bench_support::HostAllocations() - allocations) / iterations;
    state.counters["child_calls_per_tick"] = static_cast<double>(g_child_calls - child_calls) / iterations;
    state.counters["step_calls_per_tick"] = static_cast<double>(g_step_calls - step_calls) / iterations;
    state.counters["effect_calls_per_tick"] = static_cast<double>(g_effect_calls - effect_calls) / iterations;
    state.counters["tick_ns"] = tick_ns;
    state.counters["tick_share"] = tick_ns / kTickNs;

    // The compare alone, once a car, over as many rounds.
    constexpr int kRounds = 200000;
    const uint32_t body = oi::Body(0) + ov::rigid_body::kMatrix, model = oi::CarModel(0) + co::kModelMatrix;
    const auto compare_start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r) {
        for (uint32_t i = 0; i < cars; ++i) benchmark::DoNotOptimize(CompareOnce(w.base(), body, model));
    }
    const auto compare_end = std::chrono::steady_clock::now();
    const double compare_ns =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(compare_end - compare_start).count()) /
        kRounds;
    state.counters["compare_ns"] = compare_ns;
    state.counters["compare_share_of_tick"] = compare_ns / tick_ns;
    FLAGS_native_race_overlays_storage_().set(before);
}

// CarOverlays::Update alone for seven cars with all eight update steps
// real (translated): the steps' stand-ins unbound for the run, the effect
// objects' operations counted in the lookup table as above and the marker's
// and the sparks' operations, not built yet, answered by the same counting
// body. Counters: nanoseconds per tick of the seven updates, that time as a
// share of the 33.3 ms logic tick, and the operations called per tick.
constexpr uint32_t kUnbuiltStepCallees[] = {0x8212CCE0u, 0x8212CE18u, 0x8212D818u, 0x8212DF90u, 0x8212E660u};

void UpdateAll(World& w) {
    for (uint32_t i = 0; i < oi::kCars; ++i) {
        w.ctx.r3 = Object(i);
        __imp__sub_82126158(w.ctx, w.base());
    }
}

template <bool kNative>
void UpdateWithRealSteps(benchmark::State& state) {
    World& w = TheWorld();
    const bool before = FLAGS_native_race_overlays_storage_().get();
    FLAGS_native_race_overlays_storage_().set(kNative);
    for (const uint32_t step : co::tick::kUpdateSteps) guest::UnbindBody(step);
    for (const uint32_t callee : kUnbuiltStepCallees) guest::BindBody(callee, &CountEffectCall);
    UpdateAll(w);  // warm up
    const uint64_t effect_calls = g_effect_calls, step_calls = g_step_calls;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        UpdateAll(w);
        benchmark::ClobberMemory();
    }
    const auto end = std::chrono::steady_clock::now();
    const double iterations = static_cast<double>(state.iterations());
    const double tick_ns =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) / iterations;
    state.counters["tick_ns"] = tick_ns;
    state.counters["tick_share"] = tick_ns / kTickNs;
    state.counters["operations_per_tick"] = static_cast<double>(g_effect_calls - effect_calls) / iterations;
    state.counters["counted_steps_per_tick"] = static_cast<double>(g_step_calls - step_calls) / iterations;
    for (const uint32_t callee : kUnbuiltStepCallees) guest::UnbindBody(callee);
    for (const uint32_t step : co::tick::kUpdateSteps) guest::BindBody(step, &CountStepCall);
    FLAGS_native_race_overlays_storage_().set(before);
}

BENCHMARK(TickAndRecord<false>)->Name("TickAndRecordTranslated")->Arg(1)->Arg(7);
BENCHMARK(TickAndRecord<true>)->Name("TickAndRecordNative")->Arg(1)->Arg(7);
BENCHMARK(UpdateWithRealSteps<false>)->Name("UpdateSevenCarsRealStepsTranslated");
BENCHMARK(UpdateWithRealSteps<true>)->Name("UpdateSevenCarsRealStepsNative");

}  // namespace
