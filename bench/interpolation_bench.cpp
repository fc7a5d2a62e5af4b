// The draw state's cost per camera product, each against a plain copy of the
// same bytes in the same run: noting 2,000 products (multiply hook) on a
// logic pass and on a render-only pass (the copy: each product's two
// operands and result, 192 bytes), ending the logic draw (pairing, planning
// and publishing the tick) and publishing a render-only frame of the 2,000
// products (the copy: the 2,000 recorded results with a reference each,
// what the frame's table holds). Figures are per product; frame_us is the
// whole frame's median.
//
// | case | native ns | copy ns | ratio | frame us |
// the counters of each case give the row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "frame_pacing/pass_facts.h"
#include "guest/byte_order.h"
#include "interpolation/blend_state.h"
#include "interpolation/interpolation_math.h"
#include "interpolation/recording_hooks.h"
#include "interpolation/tick_plans.h"
#include "interpolation/guest_matrices.h"
#include "support/guest_memory.h"

namespace {

namespace ip = interpolation;

constexpr uint32_t kProducts = 2000;
constexpr uint32_t kPassViewProjection = 0x826BAC90u;  // camera pass 0's view-projection
constexpr uint32_t kWorlds = 0x40000000u;
constexpr uint32_t kOutputs = 0x40100000u;
constexpr uint32_t kCaller = 0x82160000u;
constexpr int kRounds = 41;

// The guest window with the camera, the worlds and the title's products in
// place, written once.
uint8_t* Base() {
    static uint8_t* const base = [] {
        uint8_t* window = bench_support::GuestMemory();
        const ip::Matrix camera = ip::ViewProjectionFromCamera({{{0, 0, 0, 1}, {5, 2, -30}}, 1.8f, 1.5f, 1, 1, -0.5f});
        ip::WriteGuestMatrix(window, kPassViewProjection, camera);
        for (uint32_t k = 0; k < kProducts; ++k) {
            const ip::Matrix world{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3.0f * (k % 50), 0, 3.0f * (k / 50), 1};
            ip::WriteGuestMatrix(window, kWorlds + 64 * k, world);
            ip::WriteGuestMatrix(window, kOutputs + 64 * k, ip::Multiply(world, camera));
        }
        return window;
    }();
    return base;
}

void NoteProducts(uint8_t* base) {
    for (uint32_t k = 0; k < kProducts; ++k) {
        ip::BlendState_OnMultiply(base, kOutputs + 64 * k, kWorlds + 64 * k, kPassViewProjection, kCaller);
    }
}

void BeginDraw(uint8_t* base, bool renderOnly);

// Two ticks, so that the products are paired and planned.
void Prepare(uint8_t* base) {
    for (int tick = 0; tick < 2; ++tick) {
        BeginDraw(base, false);
        NoteProducts(base);
        ip::BlendState_AfterDraw(base);
    }
}

// The plain copy of what the hook reads per product: both operands and the
// result.
int64_t CopyOperands(uint8_t* base, std::vector<uint8_t>& sink) {
    sink.resize(size_t{kProducts} * 192);
    for (uint32_t k = 0; k < kProducts; ++k) {
        std::memcpy(&sink[192 * k], base + kWorlds + 64 * k, 64);
        std::memcpy(&sink[192 * k + 64], base + kPassViewProjection, 64);
        std::memcpy(&sink[192 * k + 128], base + kOutputs + 64 * k, 64);
    }
    benchmark::DoNotOptimize(sink.data());
    return kProducts;
}

// The plain copy of what a frame's table holds: each recorded result with a
// reference to its product.
int64_t CopyTable(const std::vector<ip::ReplayedProduct>& from, std::vector<ip::ReplayedProduct>& to) {
    to.resize(from.size());
    std::memcpy(to.data(), from.data(), from.size() * sizeof(ip::ReplayedProduct));
    benchmark::DoNotOptimize(to.data());
    return kProducts;
}

double Median(std::vector<double> ns) {
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2];
}

template <class F>
double TimeNs(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

// Rounds of a timed native step and its copy, taking turns; set_up runs
// untimed before each native step.
template <class SetUp, class Native, class Copy>
void Measure(benchmark::State& state, SetUp&& setUp, Native&& native, Copy&& copy) {
    std::vector<double> nativeNs, copyNs;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            setUp();
            nativeNs.push_back(TimeNs(native));
            copyNs.push_back(TimeNs(copy));
        }
    }
    const double n = Median(nativeNs), c = Median(copyNs);
    state.counters["native_ns"] = n / kProducts;
    state.counters["copy_ns"] = c / kProducts;
    state.counters["ratio"] = n / c;
    state.counters["frame_us"] = n / 1000.0;
}

// Opens a draw of the given kind, as the frame wait and the message pump do.
void BeginDraw(uint8_t* base, bool renderOnly) {
    frame_pacing::GameMessages_SetRenderOnlyPass(renderOnly);
    if (!renderOnly) ip::BlendState_OnLogicPassStart();
    ip::BlendState_BeforeDraw(base, renderOnly);
}

// The 2,000 multiply hooks of one draw; the previous round's draw is ended
// untimed.
void Noting(benchmark::State& state, bool renderOnly) {
    uint8_t* base = Base();
    Prepare(base);
    std::vector<uint8_t> sink;
    Measure(
        state,
        [&] {
            ip::BlendState_AfterDraw(base);
            BeginDraw(base, renderOnly);
        },
        [&] { NoteProducts(base); }, [&] { CopyOperands(base, sink); });
    ip::BlendState_AfterDraw(base);
}

// The end of a draw of 2,000 products: after a logic draw rotation,
// pairing, object ids, plans and publication; after a render-only draw the
// publication alone.
void EndOfDraw(benchmark::State& state, bool renderOnly) {
    uint8_t* base = Base();
    Prepare(base);
    std::vector<ip::ReplayedProduct> copied;
    Measure(
        state,
        [&] {
            BeginDraw(base, renderOnly);
            NoteProducts(base);
        },
        [&] { ip::BlendState_AfterDraw(base); },
        [&] { CopyTable(ip::TheFrameHandOver().latest->table.Values(), copied); });
    state.counters["published"] = static_cast<double>(ip::TheFrameHandOver().latest->table.Values().size());
}

void BM_NoteOnLogicPass(benchmark::State& state) { Noting(state, false); }
void BM_NoteOnRenderOnlyPass(benchmark::State& state) { Noting(state, true); }
void BM_EndOfLogicDraw(benchmark::State& state) { EndOfDraw(state, false); }
void BM_PublishRenderOnlyFrame(benchmark::State& state) { EndOfDraw(state, true); }
BENCHMARK(BM_NoteOnLogicPass)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NoteOnRenderOnlyPass)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EndOfLogicDraw)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PublishRenderOnlyFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
