// The native heap's block allocation against the host's malloc, measured in
// the same run by the same threads: each iteration allocates a batch of blocks
// of one size, writes a byte of each, and frees them, first through the native
// heap, then through malloc and free. Counters: nanoseconds per allocate-and-
// free pair for each, and their ratio (native over host; below 1.5 is the goal).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "kivo/memory.h"
#include "memory/native_heap.h"

namespace {

constexpr int kBatch = 32;

uint8_t* GuestBase() {
    static std::unique_ptr<kivo::memory::Memory> memory = [] {
        auto made = kivo::memory::Memory::Create();
        if (!made) std::abort();
        memory::Free(memory::Alloc(1, 0));  // reserve the range before any timing
        return made;
    }();
    return memory->virtual_membase();
}

void BM_AllocFreeAgainstMalloc(benchmark::State& state) {
    uint8_t* base = GuestBase();
    const auto size = static_cast<uint32_t>(state.range(0));
    std::array<uint32_t, kBatch> guest{};
    std::array<void*, kBatch> host{};
    std::chrono::nanoseconds native_time{0}, host_time{0};
    int64_t pairs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (auto& block : guest) {
            block = memory::Alloc(size, 0);
            base[block] = 1;
        }
        for (uint32_t block : guest) memory::Free(block);
        const auto t1 = std::chrono::steady_clock::now();
        for (auto& block : host) {
            block = std::malloc(size);
            static_cast<volatile uint8_t*>(block)[0] = 1;
        }
        for (void* block : host) std::free(block);
        const auto t2 = std::chrono::steady_clock::now();
        native_time += t1 - t0;
        host_time += t2 - t1;
        pairs += kBatch;
    }
    const double native_ns = static_cast<double>(native_time.count()) / static_cast<double>(pairs);
    const double host_ns = static_cast<double>(host_time.count()) / static_cast<double>(pairs);
    state.counters["native_ns"] = benchmark::Counter(native_ns, benchmark::Counter::kAvgThreads);
    state.counters["malloc_ns"] = benchmark::Counter(host_ns, benchmark::Counter::kAvgThreads);
    state.counters["ratio"] = benchmark::Counter(native_ns / host_ns, benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_AllocFreeAgainstMalloc)
    ->ArgName("bytes")
    ->Arg(16)
    ->Arg(256)
    ->Arg(4096)
    ->Arg(65536)
    ->Threads(1)
    ->Threads(4)
    ->Threads(8)
    ->UseRealTime();

}  // namespace
