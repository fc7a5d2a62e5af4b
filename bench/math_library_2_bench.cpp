// The second half of the math library, each routine's native form against
// its translated form in one run (bench_support::MeasurePair: rounds taken in
// turns, the ratio computed in this run; "host" in the counters is the
// translated form): the inverse, the quaternion product and normalisation,
// the rotations, the set-up from quaternions and matrices, the inverse
// rotation and the combined sine and cosine.
//
// What is timed: kCallsPerRound calls of the override sub_<X> on the same
// operands, the native side with native_matrix_math on and the translated
// side with it off, so both pay the same call and the same switch read.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <bit>

#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "matrix_math/flags.h"
#include "qel_pch.h"
#include "support/paired.h"

namespace {

constexpr uint32_t kStackTop = 0x70000000u, kOperands = 0x40000000u;

struct Image {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    Image() {
        uint8_t* base = window->base();
        guest::store_be<uint32_t>(base, 0x82000A30u, 0x3F800000u);
        const float m[16] = {2, 0.5f, 0.25f, 0, -1, 3, 0.125f, 0, 0.75f, -0.5f, 4, 0, 1.5f, 2.5f, -3.5f, 1};
        for (uint32_t k = 0; k < 16; ++k) guest::store_be<float>(base, kOperands + 4 * k, m[k]);
        for (uint32_t k = 0; k < 4; ++k) guest::store_be<float>(base, kOperands + 64 + 4 * k, 0.5f + k);
        for (uint32_t k = 0; k < 4; ++k) guest::store_be<float>(base, kOperands + 80 + 4 * k, -0.25f * k);
    }
};

Image& TheImage() {
    static Image image;
    return image;
}

constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 100000;

// One side: the override called kCallsPerRound times with the switch set to
// `native`, on a context of its own whose flush mode carries over from call
// to call.
struct Side {
    PPCFunc* fn;
    bool native;
    uint64_t r3, r4, r5;
    double f1;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = TheImage().window->base();
        FLAGS_native_matrix_math_storage_().set(native);
        _mm_setcsr(ctx.fp_control);  // the host mode is the context's
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            ctx.r1 = kStackTop;
            ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5, ctx.f1 = f1;
            fn(ctx, base);
            benchmark::DoNotOptimize(ctx.f1);
            benchmark::ClobberMemory();
        }
        FLAGS_native_matrix_math_storage_().set(true);
        return kCallsPerRound;
    }
};

void RunPair(benchmark::State& state, PPCFunc* fn, uint64_t r3, uint64_t r4, uint64_t r5, double f1) {
    Side native{fn, true, r3, r4, r5, f1};
    Side translated{fn, false, r3, r4, r5, f1};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
}

#define QEL_PAIR_BENCH(name, fn, r3, r4, r5, f1)                                                      \
    void BM_##name##_NativeAgainstTranslated(benchmark::State& s) { RunPair(s, fn, r3, r4, r5, f1); } \
    BENCHMARK(BM_##name##_NativeAgainstTranslated)->Iterations(1);

QEL_PAIR_BENCH(RotateX, &sub_820A65F0, kOperands + 256, kOperands, kOperands + 64, 0)
QEL_PAIR_BENCH(FromQuaternion, &sub_822936F0, kOperands + 256, kOperands + 64, 0, 0)
QEL_PAIR_BENCH(QuaternionFromMatrix, &sub_82293AD8, kOperands + 256, kOperands, 0, 0)
QEL_PAIR_BENCH(QuaternionXAxis, &sub_82293DF0, kOperands + 256, kOperands + 64, 0, 0)
QEL_PAIR_BENCH(InverseRotate, &sub_82293998, kOperands + 256, kOperands, kOperands + 64, 0)
QEL_PAIR_BENCH(Inverse, &sub_820A9988, kOperands + 256, kOperands, 0, 0)
QEL_PAIR_BENCH(QuaternionMultiply, &sub_82293D78, kOperands + 256, kOperands + 64, kOperands + 80, 0)
QEL_PAIR_BENCH(QuaternionNormalizeSelf, &sub_82293F10, kOperands + 64, 0, 0, 0)
QEL_PAIR_BENCH(SinCos, &sub_820B0E10, 0, kOperands + 256, kOperands + 260, 1.234)

}  // namespace
