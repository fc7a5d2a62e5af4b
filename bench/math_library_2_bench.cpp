// The second half of the math library, each routine's native form beside its
// translated form in the same run: the inverse, the quaternion product and
// normalisation, the rotations, the set-up from quaternions and matrices, the
// inverse rotation and the combined sine and cosine.
#include <benchmark/benchmark.h>

#include <bit>

#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "matrix_math/flags.h"
#include "qel_pch.h"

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

void Run(benchmark::State& state, PPCFunc* fn, bool native, uint64_t r3, uint64_t r4, uint64_t r5, double f1) {
    uint8_t* base = TheImage().window->base();
    FLAGS_native_matrix_math_storage_().set(native);
    PPCContext ctx{};
    for (auto _ : state) {
        ctx.r1 = kStackTop;
        ctx.fp_control = 0x1F80;
        ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5, ctx.f1 = f1;
        fn(ctx, base);
        benchmark::DoNotOptimize(ctx.f1);
    }
    FLAGS_native_matrix_math_storage_().set(true);
}

void BM_Inverse(benchmark::State& state, bool native) {
    Run(state, &sub_820A9988, native, kOperands + 256, kOperands, 0, 0);
}
void BM_QuaternionMultiply(benchmark::State& state, bool native) {
    Run(state, &sub_82293D78, native, kOperands + 256, kOperands + 64, kOperands + 80, 0);
}
void BM_QuaternionNormalizeSelf(benchmark::State& state, bool native) {
    Run(state, &sub_82293F10, native, kOperands + 64, 0, 0, 0);
}
void BM_SinCos(benchmark::State& state, bool native) {
    Run(state, &sub_820B0E10, native, 0, kOperands + 256, kOperands + 260, 1.234);
}

void BM_RotateX(benchmark::State& state, bool native) {
    Run(state, &sub_820A65F0, native, kOperands + 256, kOperands, kOperands + 64, 0);
}
void BM_FromQuaternion(benchmark::State& state, bool native) {
    Run(state, &sub_822936F0, native, kOperands + 256, kOperands + 64, 0, 0);
}
void BM_QuaternionFromMatrix(benchmark::State& state, bool native) {
    Run(state, &sub_82293AD8, native, kOperands + 256, kOperands, 0, 0);
}
void BM_QuaternionXAxis(benchmark::State& state, bool native) {
    Run(state, &sub_82293DF0, native, kOperands + 256, kOperands + 64, 0, 0);
}
void BM_InverseRotate(benchmark::State& state, bool native) {
    Run(state, &sub_82293998, native, kOperands + 256, kOperands, kOperands + 64, 0);
}

BENCHMARK_CAPTURE(BM_RotateX, native, true);
BENCHMARK_CAPTURE(BM_RotateX, translated, false);
BENCHMARK_CAPTURE(BM_FromQuaternion, native, true);
BENCHMARK_CAPTURE(BM_FromQuaternion, translated, false);
BENCHMARK_CAPTURE(BM_QuaternionFromMatrix, native, true);
BENCHMARK_CAPTURE(BM_QuaternionFromMatrix, translated, false);
BENCHMARK_CAPTURE(BM_QuaternionXAxis, native, true);
BENCHMARK_CAPTURE(BM_QuaternionXAxis, translated, false);
BENCHMARK_CAPTURE(BM_InverseRotate, native, true);
BENCHMARK_CAPTURE(BM_InverseRotate, translated, false);
BENCHMARK_CAPTURE(BM_Inverse, native, true);
BENCHMARK_CAPTURE(BM_Inverse, translated, false);
BENCHMARK_CAPTURE(BM_QuaternionMultiply, native, true);
BENCHMARK_CAPTURE(BM_QuaternionMultiply, translated, false);
BENCHMARK_CAPTURE(BM_QuaternionNormalizeSelf, native, true);
BENCHMARK_CAPTURE(BM_QuaternionNormalizeSelf, translated, false);
BENCHMARK_CAPTURE(BM_SinCos, native, true);
BENCHMARK_CAPTURE(BM_SinCos, translated, false);

}  // namespace
