// Accessor members, native form against translated form in one run
// (bench_support::MeasurePair: rounds taken in turns, the ratio computed in
// this run; "host" in the counters is the translated form).
//
// What is timed: kCallsPerRound calls of the override sub_<X> with
// native_vehicle_accessors on for the native side and off for the
// translated side: RigidBody::AddForceAt (a moment and a force added to a
// body) and Vehicle::MaxWheelSlip (four wheels' slip, three in contact).
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/guest_memory.h"
#include "support/paired.h"
#include "vehicle_accessors/flags.h"

namespace {

constexpr uint32_t kBody = 0x40000000u, kForce = 0x40000400u, kPoint = 0x40000410u;
constexpr uint32_t kTable = 0x40010000u, kVehicle = kTable, kWheelRecords = 0x40008000u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 100000;

uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        const std::pair<uint32_t, float> constants[] = {{0x82000A30u, 1.0f}, {0x82000A34u, 0.0f},
                                                        {0x82002BD8u, 0.5f}};
        for (const auto& [address, value] : constants) guest::store_be<float>(b, address, value);
        for (uint32_t k = 0; k < 528; k += 4) guest::store_be<float>(b, kBody + k, 0.001f * static_cast<float>(k % 97));
        guest::store_be<uint8_t>(b, kBody, 0);
        for (uint32_t k = 0; k < 16; k += 4) {
            guest::store_be<float>(b, kForce + k, 0.25f * static_cast<float>(k));
            guest::store_be<float>(b, kPoint + k, 1.5f - 0.125f * static_cast<float>(k));
        }
        guest::store_be<uint32_t>(b, 0x826C2E34u, kTable);
        for (uint32_t k = 0; k < 6272; k += 4) guest::store_be<float>(b, kVehicle + k, 0.01f * static_cast<float>(k % 53));
        guest::store_be<uint32_t>(b, kVehicle + 336, kBody);
        for (uint32_t w = 0; w < 4; ++w) {
            guest::store_be<uint8_t>(b, kVehicle + 433 + 368 * w, w == 3 ? 0 : 1);
            guest::store_be<uint32_t>(b, kVehicle + 2160 + 4 * w, kWheelRecords + 64 * w);
            guest::store_be<float>(b, kWheelRecords + 64 * w + 52, 0.3f);
        }
        return b;
    }();
    return base;
}

struct Side {
    PPCFunc* fn;
    bool native;
    uint32_t r3, r4, r5;
    double f1;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        FLAGS_native_vehicle_accessors_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            ctx.r1 = kStack, ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5, ctx.f1 = f1;
            fn(ctx, base);
            benchmark::DoNotOptimize(ctx.f1);
            benchmark::ClobberMemory();
        }
        FLAGS_native_vehicle_accessors_storage_().set(true);
        return kCallsPerRound;
    }
};

void RunPair(benchmark::State& state, PPCFunc* fn, uint32_t r3, uint32_t r4, uint32_t r5, double f1) {
    Side native{fn, true, r3, r4, r5, f1};
    Side translated{fn, false, r3, r4, r5, f1};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
}

void BM_AddForceAt_NativeAgainstTranslated(benchmark::State& s) {
    RunPair(s, &sub_820B6968, kBody, kForce, kPoint, 0.0);
}
BENCHMARK(BM_AddForceAt_NativeAgainstTranslated)->Iterations(1);

void BM_MaxWheelSlip_NativeAgainstTranslated(benchmark::State& s) {
    RunPair(s, &sub_820C0290, kVehicle, 0, 0, 0.75);
}
BENCHMARK(BM_MaxWheelSlip_NativeAgainstTranslated)->Iterations(1);

}  // namespace
