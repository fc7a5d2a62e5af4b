// The math library's routines, native form against translated form in one
// run (bench_support::MeasurePair: rounds taken in turns, the ratio computed
// in this run; "host" in the counters is the translated form).
//
// What is timed: kCallsPerRound calls of the override sub_<X>, the entry every
// translated caller and the function table reach, on the same operands. The
// native side runs its rounds with the area's switch on, the translated side
// with it off, so both pay the same call, the same switch read and (for
// Matrix::Multiply and Matrix::Copy) the same draw-state report; what differs
// is only the form behind the switch. Each side keeps its own context across
// its calls, so its flush mode carries over from call to call as it would in
// the title.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cstring>

#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "matrix_math/flags.h"
#include "qel_pch.h"
#include "support/paired.h"
#include "vehicle_accessors/flags.h"

namespace {

constexpr uint32_t kA = 0x40000000u, kB = 0x40000040u, kOut = 0x40000080u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 200000;

struct Window {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    Window() {
        uint8_t* base = window->base();
        guest::store_be<uint32_t>(base, 0x82000A30u, 0x3F800000u);
        guest::store_be<uint32_t>(base, 0x82000A34u, 0x00000000u);
        for (uint32_t k = 0; k < 16; ++k) {
            guest::store_be<float>(base, kA + 4 * k, 0.5f + static_cast<float>(k));
            guest::store_be<float>(base, kB + 4 * k, 1.0f - 0.125f * static_cast<float>(k));
        }
    }
};
uint8_t* Base() {
    static Window w;
    return w.window->base();
}

// One side: the override called kCallsPerRound times with its switch set to
// `native`, on a context of its own.
struct Side {
    PPCFunc* fn;
    kivo::cvar::BoolValue& flag;
    bool native;
    uint32_t r3, r4, r5;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        flag.set(native);
        _mm_setcsr(ctx.fp_control);  // the host mode is the context's
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            ctx.r1 = kStack, ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5;
            fn(ctx, base);
            benchmark::DoNotOptimize(ctx.f1);
            benchmark::ClobberMemory();
        }
        flag.set(true);
        return kCallsPerRound;
    }
};

void RunPair(benchmark::State& state, PPCFunc* fn, kivo::cvar::BoolValue& flag, uint32_t r3, uint32_t r4, uint32_t r5) {
    Side native{fn, flag, true, r3, r4, r5};
    Side translated{fn, flag, false, r3, r4, r5};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
}

auto& VectorSwitch() { return FLAGS_native_vector_library_storage_(); }
auto& MatrixSwitch() { return FLAGS_native_matrix_math_storage_(); }

#define QEL_PAIR_BENCH(name, fn, flag, r3, r4, r5)                                                        \
    void BM_##name##_NativeAgainstTranslated(benchmark::State& s) { RunPair(s, fn, flag(), r3, r4, r5); } \
    BENCHMARK(BM_##name##_NativeAgainstTranslated)->Iterations(1);

QEL_PAIR_BENCH(Vec3Add, &sub_82294028, VectorSwitch, kOut, kA, kB)
QEL_PAIR_BENCH(Vec3Dot, &sub_82294170, VectorSwitch, kA, kB, 0)
QEL_PAIR_BENCH(Vec3Normalize, &sub_822941B0, VectorSwitch, kOut, kA, 0)
QEL_PAIR_BENCH(Vec3Cross, &sub_82294518, VectorSwitch, kOut, kA, kB)
QEL_PAIR_BENCH(MatrixTransformPoint, &sub_822938F0, VectorSwitch, kOut, kA, kB)
QEL_PAIR_BENCH(MatrixMultiply, &sub_8209BD50, MatrixSwitch, kOut, kA, kB)
QEL_PAIR_BENCH(MatrixCopy, &sub_820A0AC0, MatrixSwitch, kOut, kA, 0)
// Overlapping ranges keep the title's passes on both forms: the destination
// two words above the source, two words below it, and six bytes above it.
QEL_PAIR_BENCH(MatrixCopyOverlapping, &sub_820A0AC0, MatrixSwitch, kA + 8, kA, 0)
QEL_PAIR_BENCH(MatrixCopyOverlappingBelow, &sub_820A0AC0, MatrixSwitch, kA, kA + 8, 0)
QEL_PAIR_BENCH(MatrixCopyOverlappingByBytes, &sub_820A0AC0, MatrixSwitch, kA + 6, kA, 0)

}  // namespace
