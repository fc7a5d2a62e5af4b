// The box's placement and translation, native form against translated form
// in one run (bench_support::MeasurePair: rounds taken in turns, the ratio
// computed in this run; "host" in the counters is the translated form).
//
// What is timed: kCallsPerRound calls of the override sub_<X> on a car-sized
// box, with native_collision on for the native side and off for the
// translated side, the vector routines native on both. Placement writes into
// a second box from the first at a rotated and moved matrix; translation moves
// the placed box back and forth by a small vector.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include "collision/flags.h"
#include "guest/byte_order.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "support/box_scene.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {

constexpr uint32_t kLocal = 0x40000000u, kPlaced = 0x40000200u, kMatrix = 0x40000400u;
constexpr uint32_t kA = 0x40000440u, kB = 0x40000450u, kMove = 0x40000460u;
constexpr uint32_t kKind = 0x82FF0010u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 100000;

void BoxKind(PPCContext& ctx, uint8_t*) { ctx.r3 = 2; }

uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        bench_support::WriteBoxTitleWords(b);
        guest::store_be<uint32_t>(b, 0x82002B30u + 16, kKind);
        kivo::runtime::BindFunction(kKind, &BoxKind);
        const float m[16] = {0.8f, 0.0f, -0.6f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                             0.6f, 0.0f, 0.8f, 0.0f, 120.0f, 3.0f, -40.0f, 1.0f};
        bench_support::WriteCarBox(b, kA, kB, kMove);
        for (uint32_t k = 0; k < 16; ++k) guest::store_be<float>(b, kMatrix + 4 * k, m[k]);
        PPCContext ctx{};
        ctx.fp_control = 0x1F80;
        ctx.r1 = kStack, ctx.r3 = kLocal, ctx.r4 = kA, ctx.r5 = kB;
        sub_820BB188(ctx, b);
        ctx.r1 = kStack, ctx.r3 = kPlaced, ctx.r4 = kMatrix, ctx.r5 = kLocal;
        sub_820B9C40(ctx, b);
        return b;
    }();
    return base;
}

struct Side {
    PPCFunc* fn;
    bool native;
    uint32_t r3, r4, r5;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        FLAGS_native_collision_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            ctx.r1 = kStack, ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5;
            fn(ctx, base);
            benchmark::DoNotOptimize(ctx.f1);
            benchmark::ClobberMemory();
        }
        FLAGS_native_collision_storage_().set(true);
        return kCallsPerRound;
    }
};

void RunPair(benchmark::State& state, PPCFunc* fn, uint32_t r3, uint32_t r4, uint32_t r5) {
    Side native{fn, true, r3, r4, r5};
    Side translated{fn, false, r3, r4, r5};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
}

void BM_BoxPlace_NativeAgainstTranslated(benchmark::State& s) { RunPair(s, &sub_820B9C40, kPlaced, kMatrix, kLocal); }
BENCHMARK(BM_BoxPlace_NativeAgainstTranslated)->Iterations(1);

void BM_BoxTranslate_NativeAgainstTranslated(benchmark::State& s) { RunPair(s, &sub_820BA2F0, kPlaced, kMove, 0); }
BENCHMARK(BM_BoxTranslate_NativeAgainstTranslated)->Iterations(1);

}  // namespace
