// The title's memcpy and memset overrides, entered as translated code enters
// them (registers set, then the override's symbol called), against the host's
// memcpy and memset of the same sizes on the same guest bytes. Each pair runs
// interleaved in one run and reports native / host as "ratio".
//
// Two host sides: the bare host call with its arguments in registers, and the
// host call entered alike, behind the same four register stores of the
// calling code and an entry that reads its arguments back from them (the
// least any override must do). Every translated call site stores r3, r4, r5
// and lr before it calls. At 256 bytes, where the copy's eight 32-byte
// stores bound the loop, those four stores and the reads of them cost about
// a nanosecond here on either side, so the bare ratio holds the caller's work
// as well as the override's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "c_runtime/flags.h"
#include "c_runtime/mem_overrides.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"
#include "support/paired.h"

namespace {

constexpr uint32_t kSource = 0x40000000;
constexpr uint32_t kDestination = 0x40200000;
constexpr uint32_t kLargest = 64u << 10;
constexpr uint32_t kReturnSite = 0x82115E40;  // a translated caller's return address
constexpr int kRounds = 5;

uint8_t* Base() {
    static std::unique_ptr<kivo::memory::GuestWindow> window = [] {
        auto w = kivo::memory::GuestWindow::Create();
        std::memset(w->base() + kSource, 0x5A, kLargest);  // every page backed before timing
        std::memset(w->base() + kDestination, 0xA5, kLargest);
        return w;
    }();
    return window->base();
}

// Enough calls per round that the clock's cost does not count: at least
// 8 MiB moved, and never fewer than 2,000 calls.
int64_t CallsPerRound(uint32_t size) { return std::max<int64_t>(2000, (int64_t{8} << 20) / size); }

template <class Body>
auto Side(uint32_t size, Body body) {
    return [size, body]() mutable {
        const int64_t calls = CallsPerRound(size);
        for (int64_t i = 0; i < calls; ++i) {
            body(size);
            benchmark::ClobberMemory();
        }
        return calls;
    };
}

// The second argument places the two ranges: 0 both 16-byte aligned, 1 the
// source one byte in, 2 the destination three bytes in, 3 both at odd
// offsets (the source 5, the destination 11 bytes in).
struct Placement {
    uint32_t source, destination;
};
constexpr Placement kPlacements[] = {{0, 0}, {1, 0}, {0, 3}, {5, 11}};

void BM_MemcpyOverrideAgainstHostMemcpy(benchmark::State& state) {
    uint8_t* base = Base();
    FLAGS_native_memcpy_storage_().set(true);
    const auto size = static_cast<uint32_t>(state.range(0));
    const Placement placement = kPlacements[state.range(1)];
    const uint32_t source = kSource + placement.source, destination = kDestination + placement.destination;
    PPCContext ctx{};
    bench_support::MeasurePair(
        state, kRounds,
        Side(size,
             [&ctx, base, source, destination](uint32_t count) {
                 ctx.r3 = destination;
                 ctx.r4 = source;
                 ctx.r5 = count;
                 ctx.lr = kReturnSite;
                 sub_825A7410(ctx, base);
             }),
        Side(size, [base, source, destination](uint32_t count) {
            uint8_t* host_destination = base + destination;
            const uint8_t* host_source = base + source;
            benchmark::DoNotOptimize(host_destination);
            benchmark::DoNotOptimize(host_source);
            std::memcpy(host_destination, host_source, count);
        }));
}
BENCHMARK(BM_MemcpyOverrideAgainstHostMemcpy)
    ->ArgsProduct({{16, 24, 32, 48, 64, 96, 128, 200, 256, 4096, kLargest}, {0, 1, 2, 3}})
    ->Iterations(1);

// The host's memcpy as an override would be entered: its arguments read back
// from the registers the calling code stored. Reached through a pointer the
// compiler cannot see through, as the override is reached through its symbol.
void HostMemcpyFromRegisters(PPCContext& ctx, uint8_t* base) {
    std::memcpy(base + static_cast<uint32_t>(ctx.r3), base + static_cast<uint32_t>(ctx.r4),
                static_cast<uint32_t>(ctx.r5));
}

// Both sides entered as translated code enters them: r3 to r5 and the return
// address stored into the context, then the entry called through a pointer.
void MeasureEnteredAlike(benchmark::State& state, PPCFunc* entry, PPCFunc* host, uint32_t r3, uint32_t r4) {
    uint8_t* base = Base();
    const auto size = static_cast<uint32_t>(state.range(0));
    PPCContext ctx{};
    auto enter = [&ctx, base, r3, r4](PPCFunc* function, uint32_t count) {
        benchmark::DoNotOptimize(function);
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = count;
        ctx.lr = kReturnSite;
        function(ctx, base);
    };
    bench_support::MeasurePair(state, kRounds, Side(size, [&enter, entry](uint32_t count) { enter(entry, count); }),
                               Side(size, [&enter, host](uint32_t count) { enter(host, count); }));
}

void BM_MemcpyOverrideAgainstHostMemcpyEnteredAlike(benchmark::State& state) {
    FLAGS_native_memcpy_storage_().set(true);
    const Placement placement = kPlacements[state.range(1)];
    MeasureEnteredAlike(state, &sub_825A7410, &HostMemcpyFromRegisters, kDestination + placement.destination,
                        kSource + placement.source);
}
BENCHMARK(BM_MemcpyOverrideAgainstHostMemcpyEnteredAlike)
    ->ArgsProduct({{16, 32, 48, 64, 128, 256, 4096, kLargest}, {0, 1, 2, 3}})
    ->Iterations(1);

// The second argument places the destination as the copies' placements do:
// 16-byte aligned, three bytes in, or eleven bytes in.
constexpr uint32_t kFillPlacements[] = {0, 3, 11};

void BM_MemsetOverrideAgainstHostMemset(benchmark::State& state) {
    uint8_t* base = Base();
    FLAGS_native_c_runtime_storage_().set(true);
    const auto size = static_cast<uint32_t>(state.range(0));
    const uint32_t destination = kDestination + kFillPlacements[state.range(1)];
    PPCContext ctx{};
    bench_support::MeasurePair(
        state, kRounds,
        Side(size,
             [&ctx, base, destination](uint32_t count) {
                 ctx.r3 = destination;
                 ctx.r4 = 0x3C;
                 ctx.r5 = count;
                 ctx.lr = kReturnSite;
                 sub_825A71D0(ctx, base);
             }),
        Side(size, [base, destination](uint32_t count) {
            uint8_t* host_destination = base + destination;
            benchmark::DoNotOptimize(host_destination);
            std::memset(host_destination, 0x3C, count);
        }));
}
BENCHMARK(BM_MemsetOverrideAgainstHostMemset)
    ->ArgsProduct({{16, 32, 48, 64, 128, 256, 4096, kLargest}, {0, 1, 2}})
    ->Iterations(1);

void HostMemsetFromRegisters(PPCContext& ctx, uint8_t* base) {
    std::memset(base + static_cast<uint32_t>(ctx.r3), static_cast<uint8_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
}

void BM_MemsetOverrideAgainstHostMemsetEnteredAlike(benchmark::State& state) {
    FLAGS_native_c_runtime_storage_().set(true);
    MeasureEnteredAlike(state, &sub_825A71D0, &HostMemsetFromRegisters, kDestination + kFillPlacements[state.range(1)],
                        0x3C);
}
BENCHMARK(BM_MemsetOverrideAgainstHostMemsetEnteredAlike)
    ->ArgsProduct({{16, 32, 48, 64, 128, 256, 4096, kLargest}, {0, 1, 2}})
    ->Iterations(1);

}  // namespace
