// The scene camera's operations, translated form against a host float
// reference of the same steps, in one run (bench_support::MeasurePair;
// "native" in the counters is the translated operation through its draw
// step's override, "host" the reference).
//
// SetPerspectiveLookAt: kCallsPerRound calls of sub_82597610, the entry the
// scene's draw step and the scenery reach, on one camera (the products
// through Matrix::Multiply's override, the draw state told of both); the
// reference makes the look-at, the projection (libm's tanf) and the two
// products in host floats, without the guest's roundings or flush rules.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <array>
#include <cmath>

#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"
#include "records/scene_camera.h"
#include "support/paired.h"

namespace {

namespace sc = scene_camera;

constexpr uint32_t kOut = 0x40000000u, kEye = 0x40000100u, kTarget = 0x40000110u, kUp = 0x40000120u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 50000;

constexpr float kEyeValues[4] = {12.0f, 3.0f, -40.0f, 1.0f}, kTargetValues[4] = {-5.0f, 1.0f, 30.0f, 1.0f},
                kUpValues[4] = {0.0f, 1.0f, 0.0f, 0.0f};
constexpr float kFov = 1.1f, kAspect = 16.0f / 9.0f, kNear = 0.5f, kFar = 2000.0f;

struct Window {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    Window() {
        uint8_t* base = window->base();
        guest::store_be<float>(base, sc::words::kOne, 1.0f);
        guest::store_be<float>(base, sc::words::kZero, 0.0f);
        guest::store_be<float>(base, sc::words::kHalf, 0.5f);
        for (uint32_t e = 0; e < 16; ++e)
            guest::store_be<float>(base, sc::words::kPostProjection + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
        for (uint32_t k = 0; k < 4; ++k) {
            guest::store_be<float>(base, kEye + 4 * k, kEyeValues[k]);
            guest::store_be<float>(base, kTarget + 4 * k, kTargetValues[k]);
            guest::store_be<float>(base, kUp + 4 * k, kUpValues[k]);
        }
    }
};
uint8_t* Base() {
    static Window w;
    return w.window->base();
}

struct Translated {
    PPCContext ctx{};
    int64_t operator()() {
        uint8_t* base = Base();
        ctx.fp_control = 0x1F80;
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            ctx.r1 = kStack, ctx.r3 = kOut, ctx.r4 = kEye, ctx.r5 = kTarget, ctx.r6 = kUp;
            ctx.f1 = kFov, ctx.f2 = kAspect, ctx.f3 = kNear, ctx.f4 = kFar;
            sub_82597610(ctx, base);
            benchmark::ClobberMemory();
        }
        return kCallsPerRound;
    }
};

using M = std::array<float, 16>;

M Product(const M& a, const M& b) {
    M out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] + a[4 * i + 3] * b[12 + j];
    return out;
}

struct V3 {
    float x, y, z;
};
V3 Cross(V3 u, V3 v) { return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x}; }
float Dot(V3 u, V3 v) { return u.z * v.z + (u.x * v.x + u.y * v.y); }
V3 Normalise(V3 v) {
    const float s = Dot(v, v);
    if (s == 0) return {0, 0, 0};
    const float k = 1.0f / std::sqrt(s);
    return {v.x * k, v.y * k, v.z * k};
}

// The same steps in host floats, the matrices read from and written to the
// guest image as the translated form does.
struct Reference {
    int64_t operator()() {
        uint8_t* base = Base();
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            auto f = [&](uint32_t at) { return guest::load_be<float>(base, at); };
            const V3 eye{f(kEye), f(kEye + 4), f(kEye + 8)}, target{f(kTarget), f(kTarget + 4), f(kTarget + 8)},
                up{f(kUp), f(kUp + 4), f(kUp + 8)};
            const V3 forward = Normalise({target.x - eye.x, target.y - eye.y, target.z - eye.z});
            const V3 right = Normalise(Cross(up, forward));
            const V3 u = Cross(forward, right);
            const M view = {right.x, u.x, forward.x, 0, right.y, u.y, forward.y, 0, right.z, u.z, forward.z, 0,
                            -Dot(right, eye), -Dot(u, eye), -Dot(forward, eye), 1};
            const float ys = 1.0f / std::tan(kFov * f(sc::words::kHalf)), d = kFar - kNear;
            const M projection = {ys / kAspect, 0, 0, 0, 0, ys, 0, 0, 0, 0, kFar / d, 1, 0, 0, -(kNear * kFar / d), 0};
            M post;
            for (uint32_t e = 0; e < 16; ++e) post[e] = f(sc::words::kPostProjection + 4 * e);
            const M out = Product(Product(view, projection), post);
            for (uint32_t e = 0; e < 16; ++e) guest::store_be<float>(base, kOut + 4 * e, out[e]);
            benchmark::ClobberMemory();
        }
        return kCallsPerRound;
    }
};

void BM_SetPerspectiveLookAt_TranslatedAgainstHostReference(benchmark::State& state) {
    Translated translated;
    Reference reference;
    bench_support::MeasurePair(state, kRounds, translated, reference);
}
BENCHMARK(BM_SetPerspectiveLookAt_TranslatedAgainstHostReference)->Iterations(1);

}  // namespace
