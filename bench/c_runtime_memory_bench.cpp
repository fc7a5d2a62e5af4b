// The title's memcpy and memset overrides on guest memory against the host's
// memcpy and memset on the same guest bytes. Each benchmark times both in
// alternating batches of one run and reports native / host as "ratio".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "c_runtime/flags.h"
#include "c_runtime/mem_overrides.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"

namespace {

constexpr uint32_t kSource = 0x40000000;
constexpr uint32_t kDestination = 0x40200000;
constexpr uint32_t kLargest = 1u << 20;

uint8_t* Base() {
    static std::unique_ptr<kivo::memory::GuestWindow> window = [] {
        auto w = kivo::memory::GuestWindow::Create();
        std::memset(w->base() + kSource, 0x5A, kLargest);  // every page backed before timing
        std::memset(w->base() + kDestination, 0xA5, kLargest);
        return w;
    }();
    return window->base();
}

using Clock = std::chrono::steady_clock;

// Runs native and host batches by turns; the batch keeps the clock's cost small.
template <class Native, class Host>
void RunPair(benchmark::State& state, Native native, Host host) {
    const auto size = static_cast<uint32_t>(state.range(0));
    const int64_t batch = std::max<int64_t>(1, (1 << 16) / std::max<uint32_t>(size, 64));
    Clock::duration native_time{}, host_time{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int64_t i = 0; i < batch; ++i) {
            native(size);
            benchmark::ClobberMemory();
        }
        const auto t1 = Clock::now();
        for (int64_t i = 0; i < batch; ++i) {
            host(size);
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        native_time += t1 - t0;
        host_time += t2 - t1;
    }
    const double calls = static_cast<double>(state.iterations()) * static_cast<double>(batch);
    const double native_ns = std::chrono::duration<double, std::nano>(native_time).count() / calls;
    const double host_ns = std::chrono::duration<double, std::nano>(host_time).count() / calls;
    state.counters["native_ns"] = native_ns;
    state.counters["host_ns"] = host_ns;
    state.counters["ratio"] = native_ns / host_ns;
    state.SetBytesProcessed(static_cast<int64_t>(calls) * 2 * size);
}

void BM_MemcpyOverrideAgainstHostMemcpy(benchmark::State& state) {
    uint8_t* base = Base();
    FLAGS_native_memcpy_storage_().set(true);
    PPCContext ctx{};
    RunPair(
        state,
        [&](uint32_t size) {
            ctx.r3 = kDestination;
            ctx.r4 = kSource;
            ctx.r5 = size;
            sub_825A7410(ctx, base);
        },
        [&](uint32_t size) {
            uint8_t* destination = base + kDestination;
            const uint8_t* source = base + kSource;
            benchmark::DoNotOptimize(destination);
            benchmark::DoNotOptimize(source);
            std::memcpy(destination, source, size);
        });
}
BENCHMARK(BM_MemcpyOverrideAgainstHostMemcpy)->Arg(16)->Arg(256)->Arg(4096)->Arg(kLargest);

void BM_MemsetOverrideAgainstHostMemset(benchmark::State& state) {
    uint8_t* base = Base();
    FLAGS_native_c_runtime_storage_().set(true);
    PPCContext ctx{};
    RunPair(
        state,
        [&](uint32_t size) {
            ctx.r3 = kDestination;
            ctx.r4 = 0x3C;
            ctx.r5 = size;
            sub_825A71D0(ctx, base);
        },
        [&](uint32_t size) {
            uint8_t* destination = base + kDestination;
            benchmark::DoNotOptimize(destination);
            std::memset(destination, 0x3C, size);
        });
}
BENCHMARK(BM_MemsetOverrideAgainstHostMemset)->Arg(16)->Arg(256)->Arg(4096)->Arg(kLargest);

}  // namespace
