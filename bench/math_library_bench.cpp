// The math library's routines in their three forms, side by side in one run:
// the translated function, the override with its switch on (the native
// function behind its register adapter), and a direct host computation of the
// same result on host floats, the floor a native form can approach.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "matrix_math/flags.h"
#include "matrix_math/products.h"
#include "qel_pch.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/flags.h"

namespace {

constexpr uint32_t kA = 0x40000000u, kB = 0x40000040u, kOut = 0x40000080u;
constexpr uint32_t kStack = 0x7000FF00u;

struct Window {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    Window() {
        uint8_t* base = window->base();
        guest::store_be<uint32_t>(base, 0x82000A30u, 0x3F800000u);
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

PPCContext Context(uint32_t r3, uint32_t r4, uint32_t r5) {
    PPCContext ctx;
    std::memset(&ctx, 0, sizeof(ctx));
    ctx.r1 = kStack, ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5;
    ctx.fp_control = 0x1F80;
    return ctx;
}

// Translated and native paths of one override, chosen by its switch.
void RunGuest(benchmark::State& state, PPCFunc* fn, kivo::cvar::BoolValue& flag, bool native, uint32_t r3,
              uint32_t r4, uint32_t r5) {
    uint8_t* base = Base();
    flag.set(native);
    PPCContext ctx = Context(r3, r4, r5);
    for (auto _ : state) {
        fn(ctx, base);
        benchmark::DoNotOptimize(ctx.f1);
        benchmark::ClobberMemory();
    }
    flag.set(true);
}

auto& VectorSwitch() { return FLAGS_native_vector_library_storage_(); }
auto& MatrixSwitch() { return FLAGS_native_matrix_math_storage_(); }

#define QEL_GUEST_BENCH(name, fn, flag, r3, r4, r5)                                                          \
    void BM_##name##_Translated(benchmark::State& s) { RunGuest(s, fn, flag(), false, r3, r4, r5); }        \
    BENCHMARK(BM_##name##_Translated);                                                                       \
    void BM_##name##_Native(benchmark::State& s) { RunGuest(s, fn, flag(), true, r3, r4, r5); }             \
    BENCHMARK(BM_##name##_Native);

QEL_GUEST_BENCH(Vec3Add, &sub_82294028, VectorSwitch, kOut, kA, kB)
QEL_GUEST_BENCH(Vec3Dot, &sub_82294170, VectorSwitch, kA, kB, 0)
QEL_GUEST_BENCH(Vec3Normalize, &sub_822941B0, VectorSwitch, kOut, kA, 0)
QEL_GUEST_BENCH(MatrixTransformPoint, &sub_822938F0, VectorSwitch, kOut, kA, kB)
QEL_GUEST_BENCH(MatrixMultiply, &sub_8209BD50, MatrixSwitch, kOut, kA, kB)
QEL_GUEST_BENCH(MatrixCopy, &sub_820A0AC0, MatrixSwitch, kOut, kA, 0)

// The native functions called directly, as other native areas call them.
void BM_Vec3Add_DirectNative(benchmark::State& s) {
    for (auto _ : s) vector_library::Vec3Add(Base(), kOut, kA, kB), benchmark::ClobberMemory();
}
BENCHMARK(BM_Vec3Add_DirectNative);
void BM_MatrixMultiply_DirectNative(benchmark::State& s) {
    for (auto _ : s) matrix_math::Multiply(Base(), kOut, kA, kB), benchmark::ClobberMemory();
}
BENCHMARK(BM_MatrixMultiply_DirectNative);

// Host references: the same arithmetic on host floats, no guest memory, no
// byte swaps, no flush-mode changes.
struct HostVec {
    float v[4];
};
void BM_Vec3Add_HostReference(benchmark::State& s) {
    HostVec a{{1, 2, 3, 4}}, b{{0.5f, 0.25f, 0.125f, 1}}, out{};
    for (auto _ : s) {
        benchmark::DoNotOptimize(a), benchmark::DoNotOptimize(b);
        for (int k = 0; k < 3; ++k) out.v[k] = a.v[k] + b.v[k];
        out.v[3] = 1.0f;
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_Vec3Add_HostReference);
void BM_Vec3Dot_HostReference(benchmark::State& s) {
    HostVec a{{1, 2, 3, 4}}, b{{0.5f, 0.25f, 0.125f, 1}};
    for (auto _ : s) {
        benchmark::DoNotOptimize(a), benchmark::DoNotOptimize(b);
        float dot = (0.0f + a.v[2] * b.v[2]) + (a.v[1] * b.v[1] + a.v[0] * b.v[0]);
        benchmark::DoNotOptimize(dot);
    }
}
BENCHMARK(BM_Vec3Dot_HostReference);
void BM_Vec3Normalize_HostReference(benchmark::State& s) {
    HostVec a{{1, 2, 3, 4}}, out{};
    for (auto _ : s) {
        benchmark::DoNotOptimize(a);
        const float length = std::sqrt(a.v[0] * a.v[0] + a.v[1] * a.v[1] + a.v[2] * a.v[2]);
        for (int k = 0; k < 3; ++k) out.v[k] = a.v[k] / length;
        out.v[3] = 1.0f;
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_Vec3Normalize_HostReference);
void BM_MatrixTransformPoint_HostReference(benchmark::State& s) {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    HostVec v{{1, 2, 3, 0}}, out{};
    for (auto _ : s) {
        benchmark::DoNotOptimize(m), benchmark::DoNotOptimize(v);
        for (int c = 0; c < 3; ++c) out.v[c] = v.v[0] * m[c] + v.v[1] * m[4 + c] + v.v[2] * m[8 + c] + m[12 + c];
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixTransformPoint_HostReference);
void BM_MatrixMultiply_HostReference(benchmark::State& s) {
    float a[16], b[16], out[16];
    for (int k = 0; k < 16; ++k) a[k] = 0.5f + static_cast<float>(k), b[k] = 1.0f - 0.125f * static_cast<float>(k);
    for (auto _ : s) {
        benchmark::DoNotOptimize(a), benchmark::DoNotOptimize(b);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                out[4 * i + j] = (a[4 * i + 3] * b[12 + j] + a[4 * i + 2] * b[8 + j]) +
                                 (a[4 * i + 1] * b[4 + j] + a[4 * i] * b[j]);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixMultiply_HostReference);
void BM_MatrixCopy_HostReference(benchmark::State& s) {
    uint32_t a[16] = {}, out[16];
    for (auto _ : s) {
        benchmark::DoNotOptimize(a);
        std::memcpy(out, a, sizeof(out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixCopy_HostReference);

}  // namespace
