// Glow::SetFromSpeed two ways in one run, the ways taking turns round by
// round: through the override with native_post_effects on (the adapter, the
// native mapping and its three calls back into the setters, which run
// natively too) and with it off (the translated mapping calling the
// translated setters through the class table). Counters: nanoseconds per
// call of each way (the median and the fastest of the rounds), and host
// allocations per call of each, counted by the replaced global operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/log.h"
#include "guest/byte_order.h"
#include "guest/image_layout.h"
#include "kivo/guest_memory.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "records/glow.h"
#include "support/host_allocations.h"

namespace {

namespace gl = post_effects::glow;
namespace sp = post_effects::glow::speed;

constexpr uint32_t kGlow = 0x42000000u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 7;
constexpr int64_t kCallsPerRound = 50'000;

void Place(uint8_t* base, uint32_t address, PPCFunc* function) {
    std::memcpy(base + guest::LookupSlotAddress(address), &function, sizeof(function));
}

uint8_t* Base() {
    static std::unique_ptr<kivo::memory::GuestWindow> window = [] {
        auto w = kivo::memory::GuestWindow::Create();
        uint8_t* base = w->base();
        const auto k = [&](uint32_t address, float value) {
            guest::store_be<uint32_t>(base, address, std::bit_cast<uint32_t>(value));
        };
        k(sp::kSpeedFloor, 60.0f), k(sp::kSpeedScale, 0.005f), k(sp::kZero, 0.0f), k(sp::kOne, 1.0f);
        k(sp::kFadeScale, 0.5f), k(sp::kStrengthScale, 0.4f), k(sp::kStrengthBase, 0.6f);
        k(sp::kHistoryScale, 0.3f), k(sp::kHistoryBase, 0.5f);
        PPCFunc* const setters[gl::kParameterCount] = {
            &sub_82136EF8, &sub_82136F00, &sub_82136F08, &sub_82136F10, &sub_82136F18, &sub_82136F20,
            &sub_82136F28, &sub_82136F30, &sub_82136F38, &sub_82136F40, &sub_82136F48,
        };
        for (uint32_t i = 0; i < gl::kParameterCount; ++i) {
            guest::store_be<uint32_t>(base, gl::kClassTable + 4 * gl::SetterSlot(i), gl::fn::Setter(i));
            Place(base, gl::fn::Setter(i), setters[i]);
        }
        guest::store_be<uint32_t>(base, kGlow, gl::kClassTable);
        return w;
    }();
    return window->base();
}

void Call(uint8_t* base, double speed) {
    PPCContext ctx{};
    ctx.r1 = kStack;
    ctx.r3 = kGlow;
    ctx.f1 = speed;
    ctx.lr = 0x8215D3A4u;
    sub_82133878(ctx, base);
    benchmark::DoNotOptimize(ctx.f1);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One round of calls over speeds below, between and above the clamps:
// nanoseconds per call, and the allocations it made added to `allocations`.
double TimeRound(uint8_t* base, uint64_t& allocations) {
    const uint64_t before = bench_support::HostAllocations();
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < kCallsPerRound; ++i) Call(base, static_cast<double>(i % 400));
    const auto end = std::chrono::steady_clock::now();
    allocations += bench_support::HostAllocations() - before;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) /
           static_cast<double>(kCallsPerRound);
}

void QuietLog() {
    static const bool started = [] {
        base::StartLogFile("/dev/null", "info");
        return true;
    }();
    benchmark::DoNotOptimize(started);
}

void BM_GlowSetFromSpeed_NativeTranslated(benchmark::State& state) {
    QuietLog();
    uint8_t* base = Base();
    for (auto _ : state) {
        // The first calls' once-lines, outside the count.
        for (const bool on : {true, false}) {
            FLAGS_native_post_effects_storage_().set(on);
            Call(base, 100.0);
        }
        std::vector<double> native, translated;
        uint64_t native_allocations = 0, translated_allocations = 0;
        for (int r = 0; r < kRounds; ++r) {
            FLAGS_native_post_effects_storage_().set(true);
            native.push_back(TimeRound(base, native_allocations));
            FLAGS_native_post_effects_storage_().set(false);
            translated.push_back(TimeRound(base, translated_allocations));
        }
        FLAGS_native_post_effects_storage_().set(true);
        const double calls = static_cast<double>(kRounds * kCallsPerRound);
        state.counters["native_ns"] = Median(native);
        state.counters["translated_ns"] = Median(translated);
        state.counters["native_ns_min"] = *std::min_element(native.begin(), native.end());
        state.counters["translated_ns_min"] = *std::min_element(translated.begin(), translated.end());
        state.counters["native_host_allocations_per_call"] = static_cast<double>(native_allocations) / calls;
        state.counters["translated_host_allocations_per_call"] = static_cast<double>(translated_allocations) / calls;
    }
}
BENCHMARK(BM_GlowSetFromSpeed_NativeTranslated)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
