// The constant replay's cost per shader constant upload, against a plain
// replay of the same uploads in the same run: 2,000 per-object uploads of 9
// registers, each the product of a paired moving object drawn by one blended
// camera, replayed with blending (substitution of c0-c3, the extras c4-c8,
// the executor, the write-back) and with interpolate_draw_state off (the
// executor alone). The executor stand-in reads the upload's floats, as the
// device does. Also counted: heap allocations per blended upload once the
// frame's camera cache is warm (with every log off there should be none).
//
// | case | blended ns | plain ns | ratio | allocations per upload |
// the counters of the one case give the row.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "guest/byte_order.h"
#include "interpolation/constant_replay.h"
#include "interpolation/flags.h"
#include "interpolation/interpolation_math.h"
#include "interpolation/replay_frame_start.h"
#include "interpolation/tick_plans.h"
#include "interpolation/guest_matrices.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_allocations{0};
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace ip = interpolation;

constexpr uint32_t kUploads = 2000;
constexpr uint32_t kRegisters = 9;
constexpr uint32_t kStride = 16 * (kRegisters + 1);  // the command's slot and its values
constexpr uint32_t kValues = 0x40000000u + 16;
constexpr int kRounds = 41;

ip::Matrix Translation(float x, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, z, 1}; }
ip::PerspectiveCamera CameraAt(float z) { return {{{0, 0, 0, 1}, {5, 2, z}}, 1.8f, 1.5f, 1, 1, -0.5f}; }

uint8_t* Base() { return bench_support::GuestMemory(); }

// One frame of 2,000 paired products, each moving 0.5 m between the ticks.
std::shared_ptr<ip::ReplayFrame> MakeFrame(uint8_t* base) {
    auto plans = std::make_shared<ip::TickPlans>();
    auto frame = std::make_shared<ip::ReplayFrame>();
    plans->cameras.push_back({CameraAt(-30.0f), CameraAt(-31.0f)});
    const ip::Matrix camera = ip::ViewProjectionFromCamera(CameraAt(-31.0f));
    frame->table.Size(kUploads);
    for (uint32_t k = 0; k < kUploads; ++k) {
        const float x = 3.0f * static_cast<float>(k % 50), z = 3.0f * static_cast<float>(k / 50);
        const ip::ScaledTransform from{{0, 0, 0, 1}, {x - 0.5f, 0, z}, {1, 1, 1}};
        const ip::ScaledTransform to{{0, 0, 0, 1}, {x, 0, z}, {1, 1, 1}};
        plans->pairs.push_back({ip::kBlendObject, true, false, 0, from, to});
        ip::TickProduct product{};
        product.objectId = 0x1000u + k;
        product.handler = 0x82233500u;
        product.pairIndex = static_cast<int32_t>(k);
        product.inputs.A = Translation(x, z);
        product.inputs.B = camera;
        frame->copies.push_back(product);
        const uint32_t data = kValues + kStride * k;
        const ip::Matrix recorded = ip::Multiply(product.inputs.A, camera);
        ip::WriteGuestMatrix(base, data, recorded);
        ip::WriteGuestMatrix(base, data + 64, product.inputs.A);
        for (uint32_t c = 0; c < 3; ++c) guest::store_be<float>(base, data + 128 + 4 * c, c == 2 ? -31.0f : 5.0f - 3.0f * c);
        guest::store_be<float>(base, data + 140, 1.0f);
        frame->table.Set(data, {recorded, ip::ReplayedProduct::Source::kCopies, k});
    }
    frame->plans = plans;
    frame->amount = 0.4f;
    frame->tick = 2;
    return frame;
}

// The executor stand-in: reads every float of the upload.
float g_sink = 0.0f;
void Executor(const uint8_t* base, uint32_t data) {
    float sum = 0.0f;
    for (uint32_t k = 0; k < kRegisters * 4; ++k) sum += guest::load_be<float>(base, data + 4 * k);
    g_sink += sum;
}

int64_t ReplayAll(uint8_t* base) {
    for (uint32_t k = 0; k < kUploads; ++k) {
        const uint32_t data = kValues + kStride * k;
        ip::BlendState_ReplayConstants(base, data, 0x00010000u | kRegisters, [base, data] { Executor(base, data); });
    }
    return kUploads;
}

void BM_ReplayPerObjectUploads(benchmark::State& state) {
    uint8_t* base = Base();
    ip::ReplayCameras& cameras = ip::GetReplayCameras();
    cameras.currentFrame = MakeFrame(base);
    auto& interpolate = FLAGS_interpolate_draw_state_storage_();
    const bool before = interpolate.get();
    bench_support::PairedTimes times{};
    for (auto _ : state) {
        times = bench_support::RunPaired(
            kRounds,
            [&] {
                interpolate.set(true);
                ++cameras.cameraCacheStamp;  // a new frame: its camera is blended once again
                return ReplayAll(base);
            },
            [&] {
                interpolate.set(false);
                return ReplayAll(base);
            });
    }
    interpolate.set(true);
    ++cameras.cameraCacheStamp;
    ReplayAll(base);
    g_allocations.store(0);
    g_counting.store(true);
    ReplayAll(base);
    g_counting.store(false);
    interpolate.set(before);
    benchmark::DoNotOptimize(g_sink);
    state.counters["blended_ns"] = times.native.median_ns;
    state.counters["plain_ns"] = times.host.median_ns;
    state.counters["ratio"] = times.RatioOfMedians();
    state.counters["allocations_per_upload"] = static_cast<double>(g_allocations.load()) / kUploads;
    state.counters["blended"] = cameras.stats.blended;
    ip::ResetReplayCamerasForTesting();
}
BENCHMARK(BM_ReplayPerObjectUploads)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
