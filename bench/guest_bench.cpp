// The costs of the guest execution contract, each beside its host reference
// in one run (bench_support::MeasurePair: the two sides take turns round by
// round and the ratio comes from this run): an indirect call through the
// lookup table against a direct call, a switch read against a plain bool, a
// log line below the minimum level against a plain test of a level. The cost
// of a log line that is written stays on its own, for scale.
//
// Counters: native_ns and host_ns (medians) per operation, ratio (native over
// host, of the medians), ratio_min (of the fastest rounds).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "base/log.h"
#include "guest/indirect_call.h"
#include "guest/override.h"
#include "kivo/guest_memory.h"
#include "support/paired.h"

namespace {

constexpr int kRounds = 5;
constexpr int kOpsPerRound = 5'000'000;
constexpr uint32_t kTarget = 0x82100000;

__attribute__((noinline)) void Callee(PPCContext& ctx, uint8_t*) { ctx.r3 += 1; }

struct Window {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    Window() {
        PPCFunc* f = &Callee;
        std::memcpy(window->base() + guest::LookupSlotAddress(kTarget), &f, sizeof(f));
    }
};

Window& TheWindow() {
    static Window w;
    return w;
}

void BM_IndirectCallThroughLookupTable(benchmark::State& state) {
    uint8_t* base = TheWindow().window->base();
    PPCContext ctx{};
    bench_support::MeasurePair(
        state, kRounds,
        [&] {
            for (int i = 0; i < kOpsPerRound; ++i) {
                guest::CallIndirect(ctx, base, kTarget);
                benchmark::DoNotOptimize(ctx.r3);
            }
            return int64_t{kOpsPerRound};
        },
        [&] {
            for (int i = 0; i < kOpsPerRound; ++i) {
                Callee(ctx, base);
                benchmark::DoNotOptimize(ctx.r3);
            }
            return int64_t{kOpsPerRound};
        });
}
BENCHMARK(BM_IndirectCallThroughLookupTable)->Iterations(1);

KIVO_DEFINE_BOOL_FLAG(bench_switch, true, "Benchmark switch.", "Bench")

void BM_SwitchRead(benchmark::State& state) {
    volatile bool plain = true;
    bench_support::MeasurePair(
        state, kRounds,
        [] {
            for (int i = 0; i < kOpsPerRound; ++i) benchmark::DoNotOptimize(FLAGS_bench_switch_storage_().get());
            return int64_t{kOpsPerRound};
        },
        [&] {
            for (int i = 0; i < kOpsPerRound; ++i) benchmark::DoNotOptimize(static_cast<bool>(plain));
            return int64_t{kOpsPerRound};
        });
}
BENCHMARK(BM_SwitchRead)->Iterations(1);

void BM_LogBelowMinimumLevel(benchmark::State& state) {
    base::StartLogFile("/dev/null", "warning");
    volatile uint32_t minimum = static_cast<uint32_t>(base::LogLevel::kWarning);
    bench_support::MeasurePair(
        state, kRounds,
        [] {
            for (int i = 0; i < kOpsPerRound; ++i) base::Log(base::LogLevel::kDebug, "value {} of {}", 1, i);
            return int64_t{kOpsPerRound};
        },
        [&] {
            for (int i = 0; i < kOpsPerRound; ++i)
                benchmark::DoNotOptimize(static_cast<uint32_t>(base::LogLevel::kDebug) >= minimum);
            return int64_t{kOpsPerRound};
        });
}
BENCHMARK(BM_LogBelowMinimumLevel)->Iterations(1);

void BM_LogWritten(benchmark::State& state) {
    base::StartLogFile("/dev/null", "warning");
    for (auto _ : state) base::Log(base::LogLevel::kError, "value {} of {}", 1, state.iterations());
}
BENCHMARK(BM_LogWritten);

}  // namespace
