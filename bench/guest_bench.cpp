// The costs of the guest execution contract, each beside its host reference:
// an indirect call through the lookup table against a direct call, a switch
// read against a plain bool, a disabled log level against an enabled one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "base/log.h"
#include "guest/indirect_call.h"
#include "guest/override.h"
#include "kivo/guest_memory.h"

namespace {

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
    for (auto _ : state) {
        guest::CallIndirect(ctx, base, kTarget);
        benchmark::DoNotOptimize(ctx.r3);
    }
}
BENCHMARK(BM_IndirectCallThroughLookupTable);

void BM_DirectCallReference(benchmark::State& state) {
    uint8_t* base = TheWindow().window->base();
    PPCContext ctx{};
    for (auto _ : state) {
        Callee(ctx, base);
        benchmark::DoNotOptimize(ctx.r3);
    }
}
BENCHMARK(BM_DirectCallReference);

KIVO_DEFINE_BOOL_FLAG(bench_switch, true, "Benchmark switch.", "Bench")

void BM_SwitchRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FLAGS_bench_switch_storage_().get());
}
BENCHMARK(BM_SwitchRead);

void BM_PlainBoolReference(benchmark::State& state) {
    volatile bool plain = true;
    for (auto _ : state) benchmark::DoNotOptimize(static_cast<bool>(plain));
}
BENCHMARK(BM_PlainBoolReference);

void BM_LogBelowMinimumLevel(benchmark::State& state) {
    base::StartLogFile("/dev/null", "warning");
    for (auto _ : state) base::Log(base::LogLevel::kDebug, "value {} of {}", 1, state.iterations());
}
BENCHMARK(BM_LogBelowMinimumLevel);

void BM_LogEnabledReference(benchmark::State& state) {
    base::StartLogFile("/dev/null", "warning");
    for (auto _ : state) base::Log(base::LogLevel::kError, "value {} of {}", 1, state.iterations());
}
BENCHMARK(BM_LogEnabledReference);

}  // namespace
