// One car's tyre sub-steps per tick, native form against translated form in
// one run (bench_support::MeasurePair: rounds taken in turns, the ratio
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

namespace {

constexpr uint32_t kVehicle = 0x40004000u, kBody = 0x40001000u, kCarData = kVehicle + 3376;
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

// A plausible car: the title's words and curves, a moving, turning body,
// both tyre blocks, four grounded wheels spinning a little faster than the
// car moves.
uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        const std::pair<uint32_t, float> constants[] = {
            {0x82000A30u, 1.0f},  {0x82000A34u, 0.0f},   {0x82002A00u, 0.1f},  {0x8200296Cu, 1.5f},
            {0x82002808u, 0.5f},  {0x82001BE4u, 0.5f},   {0x82001BE0u, -1.0f}, {0x82002A54u, 0.002f}};
        for (const auto& [address, value] : constants) Store(b, address, value);
        StoreCurve(b, 0x82600D00u, 10.5f, 1.65f, 1.0f, 0.97f);
        StoreCurve(b, 0x82600D10u, 8.25f, 1.3f, 1.1f, -1.5f);
        StoreCurve(b, 0x82600D20u, 0.75f, 1.05f, 1.4f, 0.25f);
        Store4(b, kBody + 16, 12.0f, 0.5f, -30.0f, 1.0f);  // centre of mass
        Store4(b, kBody + 32, 20.0f, -0.3f, 5.0f, 0.0f);   // velocity
        Store4(b, kBody + 96, 0.04f, 0.3f, -0.02f, 0.0f);  // angular velocity
        std::memset(b + kVehicle, 0, 6272);
        guest::store_be<uint32_t>(b, kVehicle + 336, kBody);
        guest::store_be<uint32_t>(b, kVehicle + 272, kCarData);
        Store(b, kVehicle + 2264, 0.8f);
        Store(b, kVehicle + 2320, 3.0f);
        guest::store_be<uint32_t>(b, kVehicle + 2376, 1);
        Store(b, kVehicle + 2352, 1.0f / 60.0f);
        Store(b, kVehicle + 2364, 1.0f / 600.0f);
        Store(b, kVehicle + 2408, 1.1f);
        Store(b, kCarData + 536, 1.4f);
        Store(b, kCarData + 808, 1.6f);
        for (uint32_t a = 0; a < 2; ++a) {
            const uint32_t tire = kCarData + 336 + 272 * a;
            Store(b, tire + 52, 0.32f);
            Store(b, tire + 140, 3300.0f);
            Store(b, tire + 144, 1.0f);
            Store(b, tire + 148, 1.1f);
            Store(b, kVehicle + 1888 + 128 * a + 96, 1.0f);
            Store(b, kVehicle + 1888 + 128 * a + 100, 0.5f);
        }
        for (uint32_t w = 0; w < 4; ++w) {
            const uint32_t wheel = kVehicle + 416 + 368 * w;
            guest::store_be<uint32_t>(b, kVehicle + 2144 + 4 * w, kVehicle + 1888 + 128 * (w / 2));
            guest::store_be<uint32_t>(b, kVehicle + 2160 + 4 * w, kCarData + 336 + 272 * (w / 2));
            const float x = w < 2 ? 1.35f : -1.25f, z = (w & 1u) ? -0.8f : 0.8f;
            b[wheel + 17] = 1;
            Store(b, wheel + 32, (w & 1u) ? -0.02f : 0.02f);
            Store4(b, wheel + 80, 12.0f + x, 0.2f, -30.0f + z, 1.0f);
            Store4(b, wheel + 128, -0.24f, 0.0f, 0.97f, 0.0f);
            Store4(b, wheel + 144, 0.97f, 0.0f, 0.24f, 0.0f);
            Store(b, wheel + 248, 66.0f + static_cast<float>(w));
            Store(b, wheel + 280, 3000.0f + 100.0f * static_cast<float>(w));
        }
        return b;
    }();
    return base;
}

struct Side {
    bool native;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        FLAGS_native_car_physics_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kTicksPerRound; ++i) {
            std::memset(base + kVehicle + 2544, 0, 64);
            for (uint32_t w = 0; w < 4; ++w) std::memset(base + kVehicle + 416 + 368 * w + 284, 0, 8);
            ctx.r1 = kStack, ctx.r3 = kVehicle;
            sub_820B1FB8(ctx, base);
            for (int s = 0; s < kSubsteps; ++s) {
                ctx.r1 = kStack, ctx.r3 = kVehicle;
                sub_820B3F80(ctx, base);
                ctx.r1 = kStack, ctx.r3 = kVehicle;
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

}  // namespace
