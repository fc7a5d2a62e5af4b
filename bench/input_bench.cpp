// The per-pass input update's cost for a manager of five logical pads, four
// physical pads (no gamepad attached), five processors and one listener,
// beside its host reference: the same sums, clamps and processor updates on
// host arrays. Each pass is timed on its own; the counters give the median
// and the 99th percentile in nanoseconds and their share of the 33.3 ms tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "guest/byte_order.h"
#include "input/input_manager.h"
#include "input/input_processor.h"
#include "input/pad_arithmetic.h"
#include "input/pads.h"
#include "input_hooks/input_update.h"
#include "kivo/guest_memory.h"
#include "kivo/ppc_context.h"

namespace {

constexpr uint32_t kManager = 0x40001000;
constexpr uint32_t kNodes = 0x40010000;
constexpr uint32_t kListener = 0x40020000;
constexpr uint32_t kStack = 0x7000F000;
constexpr double kTickNs = 1e9 / 30.0;

struct Manager {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    uint8_t* base = window->base();

    Manager() {
        guest::store_be<uint32_t>(base, input::kInputProcessorTable + 4, input::kInputProcessorUpdate);
        guest::store_be<uint32_t>(base, input::kLogicalPadTable + 4, input::kLogicalPadValuesFunction);
        guest::store_be<uint32_t>(base, input::kPhysicalPadTable + 4, input::kPhysicalPadValuesFunction);
        guest::store_be<float>(base, 0x82001BE4, 0.5f);
        for (uint32_t k = 0; k < 5; ++k) input::LogicalPadConstruct(base, input::ManagerLogicalPad(kManager, k));
        for (uint32_t k = 0; k < 4; ++k) input::PhysicalPadConstruct(base, input::ManagerPhysicalPad(kManager, k));
        for (uint32_t k = 0; k < 5; ++k) input::InputProcessorConstruct(base, input::ManagerProcessor(kManager, k));
        input::ManagerBindPads(base, kManager);
        // Five empty listener lists, the first with one listener.
        for (uint32_t j = 0; j < 5; ++j) {
            const uint32_t list = kManager + input::kManagerListeners + 12 * j;
            const uint32_t head = kNodes + 32 * j;
            guest::store_be<uint32_t>(base, head, head);
            guest::store_be<uint32_t>(base, head + 4, head);
            guest::store_be<uint32_t>(base, list + 4, head);
            guest::store_be<uint32_t>(base, list + 8, 0);
        }
        input::InputProcessorConstruct(base, kListener);
        const uint32_t head = kNodes, node = kNodes + 0x400;
        guest::store_be<uint32_t>(base, node, head);
        guest::store_be<uint32_t>(base, node + 4, head);
        guest::store_be<uint32_t>(base, node + 8, kListener);
        guest::store_be<uint32_t>(base, head, node);
        guest::store_be<uint32_t>(base, head + 4, node);
        guest::store_be<uint32_t>(base, kManager + input::kManagerListeners + 8, 1);
    }
};

template <class Pass>
void TimePasses(benchmark::State& state, Pass pass) {
    std::vector<double> samples;
    samples.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    const double p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["median_ns"] = median;
    state.counters["p99_ns"] = p99;
    state.counters["p99_tick_share"] = p99 / kTickNs;
}

void BM_InputUpdateRun(benchmark::State& state) {
    static Manager manager;
    PPCContext ctx{};
    TimePasses(state, [&] {
        ctx.r1 = kStack;
        ctx.r3 = kManager;
        input_hooks::InputUpdate_Run(ctx, manager.base);
    });
}
BENCHMARK(BM_InputUpdateRun);

// The host reference: the arithmetic alone on host arrays.
void BM_HostArithmeticReference(benchmark::State& state) {
    float physical[4][40] = {};
    float logical[5][40] = {};
    input::InputProcessor processors[6];
    for (auto& p : processors) {
        p.dead_zones[0] = p.dead_zones[1] = 0.5f;
        p.delay = 20;
        p.rate = 4;
    }
    physical[1][12] = 1.0f;
    TimePasses(state, [&] {
        for (int k = 0; k < 4; ++k) {
            for (float& v : logical[k]) v = 0.0f;
            input::LogicalPad_Add(logical[k], physical[k]);
            input::LogicalPad_Clamp(logical[k]);
        }
        for (float& v : logical[4]) v = 0.0f;
        for (int k = 0; k < 4; ++k) input::LogicalPad_Add(logical[4], logical[k]);
        input::LogicalPad_Clamp(logical[4]);
        for (int k = 0; k < 5; ++k) input::InputProcessor_Update(processors[k], logical[k]);
        input::InputProcessor_Update(processors[5], logical[0]);
        benchmark::DoNotOptimize(processors);
    });
}
BENCHMARK(BM_HostArithmeticReference);

}  // namespace
