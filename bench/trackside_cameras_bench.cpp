// The trackside cameras' work in one run (bench_support::RunPaired; "native"
// in the counters is the translated code, "host" a host float reference).
// Each case has its own section below, with its world, its two sides and
// its registration.
//
// CurveEvaluate/2, /8, /32: CameraCurve::Evaluate (translated) of a linear
// curve of 2, 8 or 32 keys in guest memory, at 1024 values of t spread over
// [0, 1] each round, so that the segment search runs on average over half
// the keys; against a host reference of the same evaluation on a host array
// of the keys (the end key, v = end time x t, the segment search stopping at
// the end key, the linear segment's fused step). The counters give the time
// per evaluation and the keys searched per evaluation.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/trackside_cameras.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/title_constants.h"

namespace {

namespace tc = trackside_cameras;

constexpr int kRounds = 7;
constexpr uint32_t kStack = test_support::kStackTop - 0x100;

// ---------------------------------------------------------------------------
// CameraCurve::Evaluate.

constexpr uint32_t kCurve = 0x46000000u;
constexpr int64_t kEvaluationsPerRound = 1024;

struct HostKey {
    float time, arriving, leaving;
    uint32_t interpolation;
};

// Key k at time k (k^2 / n so that the segments differ in length), values
// going up and down; the last key ends the curve.
std::vector<HostKey> CurveKeys(int n) {
    std::vector<HostKey> keys;
    for (int k = 0; k < n; ++k) {
        const float x = static_cast<float>(k);
        keys.push_back({x + x * x / static_cast<float>(n), 1.0f + 0.5f * x, 2.0f - 0.25f * x,
                        k + 1 == n ? tc::key::interpolation::kLast : tc::key::interpolation::kLinear});
    }
    return keys;
}

float TAt(int64_t i) { return static_cast<float>(i) / static_cast<float>(kEvaluationsPerRound - 1); }

struct CurveWorld {
    explicit CurveWorld(int n) : keys(CurveKeys(n)) {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        uint32_t at = kCurve;
        for (const HostKey& key : keys) {
            image.Write<uint32_t>(at + tc::key::kTime, std::bit_cast<uint32_t>(key.time));
            image.Write<uint32_t>(at + tc::key::kArriving, std::bit_cast<uint32_t>(key.arriving));
            image.Write<uint32_t>(at + tc::key::kLeaving, std::bit_cast<uint32_t>(key.leaving));
            image.Write<uint32_t>(at + tc::key::kInterpolation, key.interpolation);
            at += tc::key::kSize;
        }
        one = std::bit_cast<float>(image.Read<uint32_t>(0x82000A30u));
    }
    test_support::GuestImage image;
    std::vector<HostKey> keys;
    float one = 1.0f;
};

struct TranslatedCurve {
    CurveWorld& world;
    int64_t operator()() {
        PPCContext ctx = test_support::MakeContext(kStack);
        float sum = 0;
        for (int64_t i = 0; i < kEvaluationsPerRound; ++i) {
            ctx.r1 = kStack;
            ctx.r4 = kCurve;
            ctx.f1 = TAt(i);
            ctx.lr = 0x82F00010u;
            __imp__sub_820AC060(ctx, world.image.base());
            sum += static_cast<float>(ctx.f1);
        }
        benchmark::DoNotOptimize(sum);
        return kEvaluationsPerRound;
    }
};

struct HostCurve {
    CurveWorld& world;
    int64_t operator()() {
        const std::vector<HostKey>& keys = world.keys;
        size_t end = 1;
        if (keys[1].interpolation != tc::key::interpolation::kLast) {
            end = 2;
            while (keys[end].interpolation != tc::key::interpolation::kLast) ++end;
        }
        float sum = 0;
        for (int64_t i = 0; i < kEvaluationsPerRound; ++i) {
            const float v = keys[end].time * TAt(i);
            size_t b = 1;
            while (v > keys[b].time && b != end) ++b;
            const HostKey& a = keys[b - 1];
            const float u = (v - a.time) / (keys[b].time - a.time);
            sum += std::fma(u, keys[b].arriving, (world.one - u) * a.leaving);
            benchmark::DoNotOptimize(sum);
        }
        return kEvaluationsPerRound;
    }
};

void CurveEvaluate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CurveWorld world(n);
    TranslatedCurve translated{world};
    HostCurve host{world};
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host);
    bench_support::Report(state, times);
    state.counters["keys"] = n;
}

}  // namespace

BENCHMARK(CurveEvaluate)->Arg(2)->Arg(8)->Arg(32)->Iterations(1)->Unit(benchmark::kNanosecond);
