// The rigid body's time step and its two-body contact impulse, native form
// against translated form in one run (bench_support::MeasurePair: rounds
// taken in turns, the ratio computed in this run; "host" in the counters is
// the translated form).
//
// What is timed: calls of the override sub_<X> on a car-sized body that
// moves and turns, with native_car_physics on for the native side and off
// for the translated side, the vector and matrix routines native on both.
// The impulse is taken between two such bodies approaching (kCallsPerRound
// calls a round; it writes nothing the next call reads but the contact
// mass). The step takes 1/60 s with both dampings on and gravity: left to
// run, the body would fall for good and its spin decay into subnormals, so
// each of its rounds is kStepsPerStretch steps (two seconds of motion) from
// the built body, which both bodies are set back to, outside the timing,
// before every round; every round ends with a check that the body still
// moves and turns.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "car_physics/flags.h"
#include "car_physics/rigid_body.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {

constexpr uint32_t kBodyA = 0x40000000u, kBodyB = 0x40000400u;
constexpr uint32_t kVector = 0x40000800u, kPoint = 0x40000810u, kNormal = 0x40000820u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 100000;
constexpr int kStretchRounds = 500;
constexpr int64_t kStepsPerStretch = 120;
constexpr uint32_t kBodiesEnd = kBodyB + 0x400u;

void Store4(uint8_t* b, uint32_t address, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    for (uint32_t k = 0; k < 4; ++k) guest::store_be<float>(b, address + 4 * k, v[k]);
}

PPCContext Context() {
    PPCContext ctx{};
    ctx.fp_control = 0x1F80;
    ctx.r1 = kStack;
    return ctx;
}

// A body built as the title builds one: constructed, given mass, inertia and
// damping, then set moving and turning.
void BuildBody(uint8_t* b, uint32_t body, float speed, float spin) {
    PPCContext ctx = Context();
    ctx.r3 = body;
    sub_820B7928(ctx, b);
    ctx = Context(), ctx.r3 = body, ctx.f1 = 1350.0;
    sub_820B6698(ctx, b);
    Store4(b, kVector, 700.0f, 1500.0f, 1300.0f, 0.0f);
    ctx = Context(), ctx.r3 = body, ctx.r4 = kVector;
    sub_820B7280(ctx, b);
    guest::store_be<float>(b, body + 164, 0.05f);
    guest::store_be<float>(b, body + 384, 0.5f);
    Store4(b, kVector, speed, 0.0f, speed * 0.25f, 0.0f);
    ctx = Context(), ctx.r3 = body, ctx.r4 = kVector;
    sub_820B7238(ctx, b);
    Store4(b, kVector, 0.1f * spin, spin, -0.2f * spin, 0.0f);
    ctx = Context(), ctx.r3 = body, ctx.r4 = kVector;
    sub_820B7500(ctx, b);
}

uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        const std::pair<uint32_t, float> constants[] = {
            {0x82000A30u, 1.0f},  {0x82000A34u, 0.0f},   {0x82001BE4u, 0.5f},
            {0x820021E8u, 2.0f},  {0x82002A90u, 100.0f}, {0x82002A8Cu, -9.8f},
            {0x82002A10u, 1.0f},  {0x8200222Cu, 1e-6f}};
        for (const auto& [address, value] : constants) guest::store_be<float>(b, address, value);
        for (uint32_t k = 0; k < 16; ++k) guest::store_be<float>(b, 0x82953740u + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
        Store4(b, 0x82953790u, 0.0f, 0.0f, 0.0f, 0.0f);
        Store4(b, 0x826381B0u, 0.0f, 0.0f, 0.0f, 1.0f);
        BuildBody(b, kBodyA, 30.0f, 0.8f);
        BuildBody(b, kBodyB, -12.0f, -0.3f);
        Store4(b, kPoint, 0.4f, 0.3f, 1.1f, 1.0f);
        Store4(b, kNormal, -0.8f, 0.0f, -0.6f, 0.0f);
        return b;
    }();
    return base;
}

struct Side {
    PPCFunc* fn;
    bool native;
    uint32_t r3, r4, r5, r6;
    double f1;
    int64_t calls = kCallsPerRound;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        FLAGS_native_car_physics_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < calls; ++i) {
            ctx.r1 = kStack, ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5, ctx.r6 = r6, ctx.f1 = f1;
            fn(ctx, base);
            benchmark::DoNotOptimize(ctx.f1);
            benchmark::ClobberMemory();
        }
        FLAGS_native_car_physics_storage_().set(true);
        return calls;
    }
};

float Length3(uint8_t* b, uint32_t address) {
    double sum = 0;
    for (uint32_t k = 0; k < 3; ++k) {
        const double v = guest::load_be<float>(b, address + 4 * k);
        sum += v * v;
    }
    return static_cast<float>(std::sqrt(sum));
}

// A stretch ends with the body still a moving, turning car near where it
// was built: the figures are of a body in motion, not of one that has
// fallen away with its spin decayed into subnormals.
void RequireMovingAndTurning(uint8_t* b, uint32_t body) {
    namespace rb = car_physics::rigid_body;
    const float speed = Length3(b, body + rb::kVelocity), spin = Length3(b, body + rb::kAngularVelocity);
    const float height = std::fabs(guest::load_be<float>(b, body + rb::kCenterOfMassPosition + 4));
    if (std::isnormal(speed) && speed > 1.0f && std::isnormal(spin) && spin > 0.05f && height < 1000.0f) return;
    std::fprintf(stderr, "car physics benchmark: the stepped body has stopped moving or turning (speed %g, spin %g, height %g)\n",
                 static_cast<double>(speed), static_cast<double>(spin), static_cast<double>(height));
    std::abort();
}

void RunPair(benchmark::State& state, PPCFunc* fn, uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6, double f1) {
    Side native{fn, true, r3, r4, r5, r6, f1};
    Side translated{fn, false, r3, r4, r5, r6, f1};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
}

void BM_Integrate_NativeAgainstTranslated(benchmark::State& state) {
    uint8_t* base = Base();
    static const std::vector<uint8_t> built(base + kBodyA, base + kBodiesEnd);  // as Base() built them
    auto stretch = [base](bool native) {
        return [base, side = Side{&sub_820B7658, native, kBodyA, 0, 0, 0, 1.0 / 60.0, kStepsPerStretch}]() mutable {
            side.ctx.fp_control = 0x1F80;
            const int64_t steps = side();
            RequireMovingAndTurning(base, kBodyA);
            return steps;
        };
    };
    auto native = stretch(true), translated = stretch(false);
    bench_support::PairedTimes times;
    for (auto _ : state) {
        times = bench_support::RunPaired(kStretchRounds, native, translated,
                                         [&] { std::memcpy(base + kBodyA, built.data(), built.size()); });
    }
    bench_support::Report(state, times);
}
BENCHMARK(BM_Integrate_NativeAgainstTranslated)->Iterations(1);

void BM_ContactImpulseWith_NativeAgainstTranslated(benchmark::State& s) {
    RunPair(s, &sub_820B72C8, kBodyA, kPoint, kNormal, kBodyB, 0.0);
}
BENCHMARK(BM_ContactImpulseWith_NativeAgainstTranslated)->Iterations(1);

}  // namespace
