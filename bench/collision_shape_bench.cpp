// The collision shape record's per-tick placement and its translation,
// native form against translated form in one run (bench_support::MeasurePair:
// rounds taken in turns, the ratio computed in this run; "host" in the
// counters is the translated form).
//
// What is timed: kCallsPerRound calls on one record whose shape is a
// car-sized box with two placed copies. Placement (sub_820BB758, with
// native_collision on for the native side and off for the translated side,
// the height offset at Z) swaps the copies and places the new current one at
// one of two matrices in turn; translation moves the current copy back and
// forth by a small vector (collision::CollisionShapeTranslate against the
// translated sub_820BACD0). The vector routines are native on both sides.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include "collision/collision_shape.h"
#include "collision/flags.h"
#include "guest/byte_order.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "support/box_scene.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {

constexpr uint32_t kShape = 0x40000000u, kPrevious = 0x40000200u, kCurrent = 0x40000400u;
constexpr uint32_t kRecord = 0x40000600u, kMatrices = 0x40000700u;
constexpr uint32_t kA = 0x40000780u, kB = 0x40000790u, kMove = 0x400007A0u;
constexpr uint32_t kKind = 0x82FF0010u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 50000;

void BoxKind(PPCContext& ctx, uint8_t*) { ctx.r3 = 2; }

uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        bench_support::WriteBoxTitleWords(b);
        const std::pair<uint32_t, PPCFunc*> slots[] = {
            {4, &BoxKind}, {9, &sub_820B9C40}, {10, &sub_820BA2F0}, {22, &sub_820BAA50}};
        for (const auto& [slot, fn] : slots) {
            const uint32_t address = slot == 4 ? kKind : 0x82FF0100u + 16 * slot;
            guest::store_be<uint32_t>(b, 0x82002B30u + 4 * slot, address);
            kivo::runtime::BindFunction(address, fn);
        }
        bench_support::WriteCarBox(b, kA, kB, kMove);
        const float m[2][16] = {{0.8f, 0.0f, -0.6f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.6f, 0.0f, 0.8f, 0.0f, 120.0f,
                                 3.0f, -40.0f, 1.0f},
                                {0.6f, 0.0f, -0.8f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.8f, 0.0f, 0.6f, 0.0f, 121.0f,
                                 3.0f, -39.5f, 1.0f}};
        for (uint32_t i = 0; i < 2; ++i)
            for (uint32_t k = 0; k < 16; ++k) guest::store_be<float>(b, kMatrices + 64 * i + 4 * k, m[i][k]);
        PPCContext ctx{};
        ctx.fp_control = 0x1F80;
        for (uint32_t box : {kShape, kPrevious, kCurrent}) {
            ctx.r1 = kStack, ctx.r3 = box, ctx.r4 = kA, ctx.r5 = kB;
            sub_820BB188(ctx, b);
        }
        guest::store_be<uint32_t>(b, kRecord + 0, kShape);
        guest::store_be<uint32_t>(b, kRecord + 4, kPrevious);
        guest::store_be<uint32_t>(b, kRecord + 8, kCurrent);
        guest::store_be<float>(b, kRecord + 112, 0.0f);
        return b;
    }();
    return base;
}

struct PlaceSide {
    bool native;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        FLAGS_native_collision_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            ctx.r1 = kStack, ctx.r3 = kRecord, ctx.r4 = kMatrices + 64 * (i & 1);
            sub_820BB758(ctx, base);
            benchmark::DoNotOptimize(ctx.f1);
            benchmark::ClobberMemory();
        }
        FLAGS_native_collision_storage_().set(true);
        return kCallsPerRound;
    }
};

struct TranslateSide {
    bool native;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        FLAGS_native_collision_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            guest::store_be<uint32_t>(base, kMove, (i & 1) ? 0x3D800000u : 0xBD800000u);  // +-0.0625
            if (native) {
                float f1_left = 0.0f;
                collision::CollisionShapeTranslate(base, kRecord, kMove, kStack - 192, f1_left);
                benchmark::DoNotOptimize(f1_left);
            } else {
                ctx.r1 = kStack, ctx.r3 = kRecord, ctx.r4 = kMove;
                sub_820BACD0(ctx, base);
                benchmark::DoNotOptimize(ctx.f1);
            }
            benchmark::ClobberMemory();
        }
        FLAGS_native_collision_storage_().set(true);
        return kCallsPerRound;
    }
};

void BM_CollisionShapePlace_NativeAgainstTranslated(benchmark::State& state) {
    PlaceSide native{true}, translated{false};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
}
BENCHMARK(BM_CollisionShapePlace_NativeAgainstTranslated)->Iterations(1);

void BM_CollisionShapeTranslate_NativeAgainstTranslated(benchmark::State& state) {
    TranslateSide native{true}, translated{false};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
}
BENCHMARK(BM_CollisionShapeTranslate_NativeAgainstTranslated)->Iterations(1);

}  // namespace
