// One car's tyre sub-steps per tick, and one car's suspension and tyre
// sub-steps together, native form against translated form in one run (bench_support::MeasurePair: rounds taken in turns, the ratio
// computed in this run; "host" in the counters is the translated form).
//
// What is timed: kTicksPerRound ticks of Vehicle::UpdateTireGrip, then ten
// sub-steps of Vehicle::UpdateTireForces and Vehicle::AccumulateTireForces,
// through their overrides on a car whose body moves and turns, with
// native_car_physics on for the native side and off for the translated side;
// the vector, trigonometric and accessor routines native on both. Each tick
// clears the force sums and accumulators, so every tick does the same work.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cstring>

#include "car_physics/flags.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/guest_memory.h"
#include "support/paired.h"
#include "support/suspension_car.h"

namespace {

constexpr uint32_t kVehicle = 0x40004000u, kBody = 0x40001000u;
constexpr uint32_t kWholeVehicle = 0x40008000u, kWholeBody = 0x40003000u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 5;
constexpr int64_t kTicksPerRound = 5000;
constexpr int kSubsteps = 10;

void Store(uint8_t* b, uint32_t address, float value) { guest::store_be<float>(b, address, value); }
void Store4(uint8_t* b, uint32_t address, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    for (uint32_t k = 0; k < 4; ++k) Store(b, address + 4 * k, v[k]);
}
void StoreCurve(uint8_t* b, uint32_t address, float B, float C, float D, float E) { Store4(b, address, B, C, D, E); }

// A plausible car at `vehicle` (its data just past the record) moving with
// `body`: both tyre blocks, four grounded wheels spinning a little faster
// than the car moves.
void WriteTyreCar(uint8_t* b, uint32_t vehicle, uint32_t body) {
    const uint32_t car_data = vehicle + 3376;
    Store4(b, body + 16, 12.0f, 0.5f, -30.0f, 1.0f);  // centre of mass
    Store4(b, body + 32, 20.0f, -0.3f, 5.0f, 0.0f);   // velocity
    Store4(b, body + 96, 0.04f, 0.3f, -0.02f, 0.0f);  // angular velocity
    std::memset(b + vehicle, 0, 6272);
    guest::store_be<uint32_t>(b, vehicle + 336, body);
    guest::store_be<uint32_t>(b, vehicle + 272, car_data);
    Store(b, vehicle + 2264, 0.8f);
    Store(b, vehicle + 2320, 3.0f);
    guest::store_be<uint32_t>(b, vehicle + 2376, 1);
    Store(b, vehicle + 2352, 1.0f / 60.0f);
    Store(b, vehicle + 2364, 1.0f / 600.0f);
    Store(b, vehicle + 2408, 1.1f);
    Store(b, car_data + 536, 1.4f);
    Store(b, car_data + 808, 1.6f);
    for (uint32_t a = 0; a < 2; ++a) {
        const uint32_t tire = car_data + 336 + 272 * a;
        Store(b, tire + 52, 0.32f);
        Store(b, tire + 140, 3300.0f);
        Store(b, tire + 144, 1.0f);
        Store(b, tire + 148, 1.1f);
        Store(b, vehicle + 1888 + 128 * a + 96, 1.0f);
        Store(b, vehicle + 1888 + 128 * a + 100, 0.5f);
    }
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t wheel = vehicle + 416 + 368 * w;
        guest::store_be<uint32_t>(b, vehicle + 2144 + 4 * w, vehicle + 1888 + 128 * (w / 2));
        guest::store_be<uint32_t>(b, vehicle + 2160 + 4 * w, car_data + 336 + 272 * (w / 2));
        const float x = w < 2 ? 1.35f : -1.25f, z = (w & 1u) ? -0.8f : 0.8f;
        b[wheel + 17] = 1;
        Store(b, wheel + 32, (w & 1u) ? -0.02f : 0.02f);
        Store4(b, wheel + 80, 12.0f + x, 0.2f, -30.0f + z, 1.0f);
        Store4(b, wheel + 128, -0.24f, 0.0f, 0.97f, 0.0f);
        Store4(b, wheel + 144, 0.97f, 0.0f, 0.24f, 0.0f);
        Store(b, wheel + 248, 66.0f + static_cast<float>(w));
        Store(b, wheel + 280, 3000.0f + 100.0f * static_cast<float>(w));
    }
}

// The title's words and curves and two cars: the tyres' car at kVehicle,
// and at kWholeVehicle the same car with its suspension set up too.
uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        // The tyres' words, then the suspension's that the tyres do not
        // read (0x82001BE0 is the tyres' -1, the one word both read).
        const std::pair<uint32_t, float> constants[] = {
            {0x82000A30u, 1.0f},  {0x82000A34u, 0.0f},   {0x82002A00u, 0.1f},  {0x8200296Cu, 1.5f},
            {0x82002808u, 0.5f},  {0x82001BE4u, 0.5f},   {0x82001BE0u, -1.0f}, {0x82002A54u, 0.002f},
            {0x82002980u, 9.81f}, {0x82001070u, 0.9f},   {0x82002568u, 4.0f},  {0x820029F8u, 0.02f},
            {0x82001FBCu, -0.02f}, {0x820029FCu, 1e-5f}, {0x820029F4u, 2e-5f}};
        for (const auto& [address, value] : constants) Store(b, address, value);
        Store4(b, 0x82638270u, 1.0f, 0.0f, 0.0f, 0.0f);
        StoreCurve(b, 0x82600D00u, 10.5f, 1.65f, 1.0f, 0.97f);
        StoreCurve(b, 0x82600D10u, 8.25f, 1.3f, 1.1f, -1.5f);
        StoreCurve(b, 0x82600D20u, 0.75f, 1.05f, 1.4f, 0.25f);
        WriteTyreCar(b, kVehicle, kBody);
        WriteTyreCar(b, kWholeVehicle, kWholeBody);
        bench_support::WriteSuspensionCar(b, kWholeVehicle, kWholeVehicle + 3376);
        return b;
    }();
    return base;
}

// One form's rounds on one car: with `suspension`, the car at kWholeVehicle
// with Vehicle::UpdateSuspension and Vehicle::UpdateWheelAxes before the
// tyres (each tick restoring the wheels' travel as well), else the tyres'
// car alone.
struct Side {
    bool native;
    bool suspension = false;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        const uint32_t vehicle = suspension ? kWholeVehicle : kVehicle;
        FLAGS_native_car_physics_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kTicksPerRound; ++i) {
            std::memset(base + vehicle + 2544, 0, 64);
            for (uint32_t w = 0; w < 4; ++w) std::memset(base + vehicle + 416 + 368 * w + 284, 0, 8);
            if (suspension) {
                for (uint32_t w = 0; w < 4; ++w) Store(base, vehicle + 416 + 368 * w, 0.05f);
                for (PPCFunc* sub_step : {&sub_820B6328, &sub_820B1B00}) {
                    ctx.r1 = kStack, ctx.r3 = vehicle;
                    sub_step(ctx, base);
                }
            }
            ctx.r1 = kStack, ctx.r3 = vehicle;
            sub_820B1FB8(ctx, base);
            for (int s = 0; s < kSubsteps; ++s) {
                ctx.r1 = kStack, ctx.r3 = vehicle;
                sub_820B3F80(ctx, base);
                ctx.r1 = kStack, ctx.r3 = vehicle;
                sub_820B0908(ctx, base);
            }
            benchmark::DoNotOptimize(ctx.f1);
            benchmark::ClobberMemory();
        }
        FLAGS_native_car_physics_storage_().set(true);
        return kTicksPerRound;
    }
};

void BM_TireSubsteps_NativeAgainstTranslated(benchmark::State& state) {
    Side native{true}, translated{false};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
}
BENCHMARK(BM_TireSubsteps_NativeAgainstTranslated)->Iterations(1);

// One car's suspension and tyre sub-steps per tick in their order in the
// vehicle step: Vehicle::UpdateSuspension and Vehicle::UpdateWheelAxes, then
// Vehicle::UpdateTireGrip and ten sub-steps of Vehicle::UpdateTireForces and
// Vehicle::AccumulateTireForces.
void BM_SuspensionAndTireSubsteps_NativeAgainstTranslated(benchmark::State& state) {
    Side native{true, true}, translated{false, true};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
}
BENCHMARK(BM_SuspensionAndTireSubsteps_NativeAgainstTranslated)->Iterations(1);

}  // namespace
