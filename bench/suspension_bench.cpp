// One car's suspension and wheel axes per tick, native form against
// translated form in one run (bench_support::MeasurePair: rounds taken in
// turns, the ratio computed in this run; "host" in the counters is the
// translated form).
//
// What is timed: one tick a round of Vehicle::UpdateSuspension then
// Vehicle::UpdateWheelAxes through their overrides on a car whose body moves
// and turns, with native_car_physics on for the native side and off for the
// translated side; the vector, trigonometric and accessor routines native on
// both. Before every round, outside the timing, the whole car (record, body
// and car data) is set back to the built car, so every round does the same
// work (ten sub-steps per wheel) from the same words: the wheels' force sums
// start from the built car's each tick instead of growing round by round.
// Every round ends with a check that those sums are the first round's. A
// round is one tick (a few microseconds), so the clock's own cost, the same
// on both sides, is in both figures.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/guest_memory.h"
#include "support/paired.h"
#include "support/suspension_car.h"

namespace {

constexpr uint32_t kVehicle = 0x40004000u, kBody = 0x40001000u, kCarData = 0x40002000u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 20000;
constexpr uint32_t kCarStart = kBody, kCarEnd = kVehicle + 3376;
constexpr uint32_t kForceSums = kVehicle + car_physics::vehicle_record::kWheelForce, kForceSumsSize = 64;

void Store(uint8_t* b, uint32_t address, float value) { guest::store_be<float>(b, address, value); }
void Store4(uint8_t* b, uint32_t address, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    for (uint32_t k = 0; k < 4; ++k) Store(b, address + 4 * k, v[k]);
}

// A plausible car: the title's words, a moving body (velocity, angular
// velocity, centre), both axles' suspension and geometry, four wheels near
// the ground.
uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        const std::pair<uint32_t, float> constants[] = {
            {0x82000A30u, 1.0f},   {0x82000A34u, 0.0f},  {0x82001BE4u, 0.5f},   {0x82002980u, 9.81f},
            {0x82001070u, 0.9f},   {0x82002568u, 4.0f},  {0x82001BE0u, 1.0f},   {0x820029F8u, 0.02f},
            {0x82001FBCu, -0.02f}, {0x820029FCu, 1e-5f}, {0x820029F4u, 2e-5f}};
        for (const auto& [address, value] : constants) Store(b, address, value);
        Store4(b, 0x82638270u, 1.0f, 0.0f, 0.0f, 0.0f);
        Store4(b, kBody + 16, 12.0f, 0.5f, -30.0f, 1.0f);   // centre of mass
        Store4(b, kBody + 32, 20.0f, -0.3f, 5.0f, 0.0f);    // velocity
        Store4(b, kBody + 96, 0.04f, 0.3f, -0.02f, 0.0f);   // angular velocity
        std::memset(b + kVehicle, 0, 3376);
        guest::store_be<uint32_t>(b, kVehicle + 336, kBody);
        guest::store_be<uint32_t>(b, kVehicle + 272, kCarData);
        Store(b, kVehicle + 2352, 1.0f / 60.0f);
        Store(b, kVehicle + 2364, 1.0f / 600.0f);
        for (uint32_t w = 0; w < 4; ++w) {
            const uint32_t wheel = kVehicle + 416 + 368 * w;
            guest::store_be<uint32_t>(b, kVehicle + 2160 + 4 * w, w < 2 ? kCarData + 336 : kCarData + 608);
            Store(b, wheel + 280, 3000.0f + 100.0f * static_cast<float>(w));
        }
        bench_support::WriteSuspensionCar(b, kVehicle, kCarData);
        return b;
    }();
    return base;
}

// The built car, with the wheels' travel of a car on its springs.
const std::vector<uint8_t>& BuiltCar() {
    static const std::vector<uint8_t> built = [] {
        uint8_t* base = Base();
        for (uint32_t w = 0; w < 4; ++w) Store(base, kVehicle + 416 + 368 * w, 0.05f);
        return std::vector<uint8_t>(base + kCarStart, base + kCarEnd);
    }();
    return built;
}

// Every tick from the built car ends with the same force sums; sums that
// differ from the first round's mean the car was not set back.
void RequireSameForceSums(const uint8_t* base) {
    static const std::vector<uint8_t> first(base + kForceSums, base + kForceSums + kForceSumsSize);
    if (std::memcmp(first.data(), base + kForceSums, kForceSumsSize) == 0) return;
    std::fprintf(stderr, "suspension benchmark: the wheels' force sums differ from the first round's\n");
    std::abort();
}

struct Side {
    bool native;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        FLAGS_native_car_physics_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        ctx.r1 = kStack, ctx.r3 = kVehicle;
        sub_820B6328(ctx, base);
        ctx.r1 = kStack, ctx.r3 = kVehicle;
        sub_820B1B00(ctx, base);
        benchmark::DoNotOptimize(ctx.f1);
        benchmark::ClobberMemory();
        FLAGS_native_car_physics_storage_().set(true);
        RequireSameForceSums(base);
        return 1;
    }
};

void BM_SuspensionAndWheelAxes_NativeAgainstTranslated(benchmark::State& state) {
    Side native{true}, translated{false};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    uint8_t* base = Base();
    const std::vector<uint8_t>& built = BuiltCar();
    bench_support::PairedTimes times;
    for (auto _ : state) {
        times = bench_support::RunPaired(kRounds, native, translated,
                                         [&] { std::memcpy(base + kCarStart, built.data(), built.size()); });
    }
    bench_support::Report(state, times);
}
BENCHMARK(BM_SuspensionAndWheelAxes_NativeAgainstTranslated)->Iterations(1);

}  // namespace
