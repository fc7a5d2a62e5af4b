// The native heap beside the host's malloc, both sides doing the same work in
// the same run (bench_support::RunPaired: rounds taken in turns, the ratio
// computed from this run's own times).
//
// BM_MixedAgainstMalloc is the realistic load: every thread fills its own
// table of live blocks (sizes 16 B to 64 KiB, most of them small), then frees
// blocks in random order and allocates new ones in their place, resizes a few,
// and at the end frees the rest in random order. The script of sizes and slots
// is made before any timing, so both sides run exactly the same calls. A side's
// round runs all its threads at once, and each side has its rounds alone.
//
// BM_LongMixedAgainstMalloc is the same load made longer: 200,000 calls on
// every thread, on one thread and on eight, seven rounds a side.
//
// BM_LongMixedOracleAgainstMalloc and BM_LongMixedLockedOracleAgainstMalloc
// are measuring aids beside the long form: the same calls answered with the
// addresses the native heap gave for them, without and with one heap lock
// taken per call (below, at their definition).
//
// BM_AllocFreeAgainstMalloc keeps the simple case: a batch of blocks of one
// size allocated and freed again on one thread.
//
// BM_ThreadsAgainstOneThread runs those batches (16 bytes) on several threads
// at once against one thread alone, both on the native heap: whether the
// threads together make more calls per second than one thread does.
//
// Counters: native_ns and host_ns (medians of the rounds) per heap call in the
// mixed load and per allocate-and-free pair in the simple one; ratio (native
// over host, of the medians) and ratio_min (of the fastest rounds). For the
// threads against one thread: threads_ns and one_thread_ns per pair (all
// pairs of a round over its wall time), and their ratio (below 1: the
// threads together are faster).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <barrier>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "kivo/memory.h"
#include "memory/heap_lock.h"
#include "memory/native_heap.h"
#include "support/paired.h"

namespace {

constexpr int kRounds = 5;

uint8_t* GuestBase() {
    static std::unique_ptr<kivo::memory::Memory> memory = [] {
        auto made = kivo::memory::Memory::Create();
        if (!made) std::abort();
        memory::Free(memory::Alloc(1, 0));  // reserve the range before any timing
        return made;
    }();
    return memory->virtual_membase();
}

// The host side keeps what it frees: without these, glibc gives freed memory
// at the top of its heaps back to the system (and maps the larger blocks on
// their own), and the cost of taking it back again would be counted as
// allocation cost. The native heap holds its whole range for good, so this is
// the like-for-like setting.
void KeepHostMemory() {
    static const bool done = [] {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        return true;
    }();
    (void)done;
}

// ---- the mixed load ----

constexpr uint32_t kLiveBlocks = 4096;     // per thread
constexpr uint32_t kSteadySteps = 24'576;  // per thread, after the fill

// Sizes from 16 B to 64 KiB, skewed to the small ones as a program's are.
uint32_t MixedSize(std::mt19937& random) {
    const uint32_t pick = random() % 100;
    if (pick < 60) return 16 + random() % 113;     // 16 .. 128
    if (pick < 85) return 129 + random() % 896;    // .. 1 KiB
    if (pick < 97) return 1025 + random() % 7168;  // .. 8 KiB
    return 8193 + random() % 57344;                // .. 64 KiB
}

struct Step {
    enum Kind : uint8_t { kAlloc, kFree, kResize } kind;
    uint32_t slot;
    uint32_t size;  // for kAlloc and kResize
};

// One thread's calls: the fill, the steady mix (free a random block and
// allocate in its slot, or resize one in 1 of 16 steps), then the rest freed
// in random order. The steady mix has `steady_steps` steps, or, when
// `operations` is not 0, as many as make that many calls in all.
std::vector<Step> MixedScript(uint32_t seed, uint32_t steady_steps, uint32_t operations = 0) {
    std::mt19937 random(seed);
    std::vector<Step> steps;
    for (uint32_t slot = 0; slot < kLiveBlocks; ++slot) steps.push_back({Step::kAlloc, slot, MixedSize(random)});
    for (uint32_t i = 0; operations != 0 || i < steady_steps; ++i) {
        if (operations != 0 && steps.size() + kLiveBlocks >= operations) break;
        const uint32_t slot = random() % kLiveBlocks;
        if (random() % 16 == 0 || (operations != 0 && steps.size() + kLiveBlocks + 1 == operations)) {
            steps.push_back({Step::kResize, slot, MixedSize(random)});
        } else {
            steps.push_back({Step::kFree, slot, 0});
            steps.push_back({Step::kAlloc, slot, MixedSize(random)});
        }
    }
    std::vector<uint32_t> order(kLiveBlocks);
    for (uint32_t slot = 0; slot < kLiveBlocks; ++slot) order[slot] = slot;
    std::shuffle(order.begin(), order.end(), random);
    for (uint32_t slot : order) steps.push_back({Step::kFree, slot, 0});
    return steps;
}

// A block is used as a program uses one: its first and last bytes written.
void Touch(uint8_t* bytes, uint32_t size) {
    bytes[0] = 1;
    bytes[size - 1] = 2;
}

void RunNativeScript(const std::vector<Step>& steps, uint8_t* base) {
    std::vector<uint32_t> live(kLiveBlocks);
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::kAlloc:
                live[step.slot] = memory::Alloc(step.size, 0);
                Touch(base + live[step.slot], step.size);
                break;
            case Step::kFree:
                memory::Free(live[step.slot]);
                break;
            case Step::kResize:
                live[step.slot] = memory::Realloc(live[step.slot], step.size, 0);
                Touch(base + live[step.slot], step.size);
                break;
        }
        benchmark::ClobberMemory();
    }
}

void RunHostScript(const std::vector<Step>& steps) {
    std::vector<void*> live(kLiveBlocks);
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::kAlloc:
                live[step.slot] = std::malloc(step.size);
                Touch(static_cast<uint8_t*>(live[step.slot]), step.size);
                break;
            case Step::kFree:
                std::free(live[step.slot]);
                break;
            case Step::kResize:
                live[step.slot] = std::realloc(live[step.slot], step.size);
                Touch(static_cast<uint8_t*>(live[step.slot]), step.size);
                break;
        }
        benchmark::ClobberMemory();
    }
}

// Runs body(thread) on `threads` threads that start together (on this one
// when 1).
template <class Body>
void OnThreads(int threads, Body body) {
    if (threads == 1) {
        body(0);
        return;
    }
    std::barrier start(threads);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            start.arrive_and_wait();
            body(t);
        });
    }
    for (auto& thread : running) thread.join();
}

// Both sides of a mixed load of `threads` threads, each running its own
// script, `rounds` rounds each.
void MeasureMixed(benchmark::State& state, int rounds, const std::vector<std::vector<Step>>& scripts) {
    KeepHostMemory();
    uint8_t* base = GuestBase();
    const int threads = static_cast<int>(scripts.size());
    int64_t operations = 0;
    for (const auto& script : scripts) operations += static_cast<int64_t>(script.size());

    auto native = [&] {
        OnThreads(threads, [&](int t) { RunNativeScript(scripts[static_cast<size_t>(t)], base); });
        return operations;
    };
    auto host = [&] {
        OnThreads(threads, [&](int t) { RunHostScript(scripts[static_cast<size_t>(t)]); });
        return operations;
    };
    bench_support::MeasurePair(state, rounds, native, host);
}

void BM_MixedAgainstMalloc(benchmark::State& state) {
    std::vector<std::vector<Step>> scripts;
    for (int64_t t = 0; t < state.range(0); ++t)
        scripts.push_back(MixedScript(0x5EED0000u + static_cast<uint32_t>(t), kSteadySteps));
    MeasureMixed(state, kRounds, scripts);
}
BENCHMARK(BM_MixedAgainstMalloc)->ArgName("threads")->Arg(1)->Arg(4)->Arg(8)->Iterations(1)->UseRealTime();

// The long form: 200,000 calls on every thread (the fill, the steady mix and
// the frees at the end together), on one thread and on eight, the time of a
// round being the whole process's from the first thread's start to the last
// one's end. Seven rounds a side; ratio and ratio_min as above.
constexpr uint32_t kLongOperations = 200'000;
constexpr int kLongRounds = 7;

void BM_LongMixedAgainstMalloc(benchmark::State& state) {
    std::vector<std::vector<Step>> scripts;
    for (int64_t t = 0; t < state.range(0); ++t)
        scripts.push_back(MixedScript(0x10A60000u + static_cast<uint32_t>(t), 0, kLongOperations));
    MeasureMixed(state, kLongRounds, scripts);
}
BENCHMARK(BM_LongMixedAgainstMalloc)->ArgName("threads")->Arg(1)->Arg(8)->Iterations(1)->UseRealTime();

// ---- the floor under the heap's rules ----
//
// What the long mixed load costs when the addresses are the heap's but no
// heap work is done: the oracle rows replay the addresses the native heap
// gave for the same scripts (recorded once, in an untimed run of the heap),
// touching the bytes as both sides do and moving a resized block's bytes when
// it moved, as the heap does. BM_LongMixedOracleAgainstMalloc is the cost of
// the addresses alone (where lowest-address first fit puts blocks, against
// the host's reuse of what was just freed); BM_LongMixedLockedOracleAgainstMalloc
// is the same with every call taking and leaving one heap lock (the lock the
// heap's calls take), the cost of one lock for all threads. The rows beside
// them with the heap itself are BM_LongMixedAgainstMalloc.

// One recorded call: the address the heap answered (for a free, the block's)
// and, for a resize, the block's address and size before it.
struct Recorded {
    uint32_t address;
    uint32_t old_address;
    uint32_t old_size;
};

// Runs every thread's script on the native heap once and keeps what it
// answered, call by call; every block is freed again at the end of a script.
std::vector<std::vector<Recorded>> RecordAddresses(const std::vector<std::vector<Step>>& scripts, uint8_t* base) {
    std::vector<std::vector<Recorded>> recorded(scripts.size());
    OnThreads(static_cast<int>(scripts.size()), [&](int t) {
        const auto& steps = scripts[static_cast<size_t>(t)];
        auto& out = recorded[static_cast<size_t>(t)];
        out.reserve(steps.size());
        std::vector<uint32_t> live(kLiveBlocks), sizes(kLiveBlocks);
        for (const Step& step : steps) {
            switch (step.kind) {
                case Step::kAlloc:
                    live[step.slot] = memory::Alloc(step.size, 0);
                    sizes[step.slot] = step.size;
                    Touch(base + live[step.slot], step.size);
                    out.push_back({live[step.slot], 0, 0});
                    break;
                case Step::kFree:
                    out.push_back({live[step.slot], 0, 0});
                    memory::Free(live[step.slot]);
                    break;
                case Step::kResize: {
                    const Recorded call{memory::Realloc(live[step.slot], step.size, 0), live[step.slot],
                                        sizes[step.slot]};
                    live[step.slot] = call.address;
                    sizes[step.slot] = step.size;
                    Touch(base + live[step.slot], step.size);
                    out.push_back(call);
                    break;
                }
            }
        }
    });
    return recorded;
}

// The replay of one thread's calls; with a lock, every call's address is
// taken inside a section of it.
template <bool kLocked>
void RunOracleScript(const std::vector<Step>& steps, const std::vector<Recorded>& recorded, uint8_t* base,
                     memory::detail::HeapLock& lock) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        uint32_t address = 0;
        if constexpr (kLocked) {
            lock.Run([&] { address = recorded[i].address; });
        } else {
            address = recorded[i].address;
        }
        switch (step.kind) {
            case Step::kAlloc:
                Touch(base + address, step.size);
                break;
            case Step::kFree:
                break;
            case Step::kResize:
                if (address != recorded[i].old_address) {
                    std::memmove(base + address, base + recorded[i].old_address,
                                 std::min(step.size, recorded[i].old_size));
                }
                Touch(base + address, step.size);
                break;
        }
        benchmark::ClobberMemory();
    }
}

template <bool kLocked>
void MeasureOracle(benchmark::State& state) {
    KeepHostMemory();
    uint8_t* base = GuestBase();
    std::vector<std::vector<Step>> scripts;
    for (int64_t t = 0; t < state.range(0); ++t)
        scripts.push_back(MixedScript(0x10A60000u + static_cast<uint32_t>(t), 0, kLongOperations));
    const auto recorded = RecordAddresses(scripts, base);
    const int threads = static_cast<int>(scripts.size());
    int64_t operations = 0;
    for (const auto& script : scripts) operations += static_cast<int64_t>(script.size());
    static memory::detail::HeapLock lock;
    auto oracle = [&] {
        OnThreads(threads, [&](int t) {
            const auto at = static_cast<size_t>(t);
            RunOracleScript<kLocked>(scripts[at], recorded[at], base, lock);
        });
        return operations;
    };
    auto host = [&] {
        OnThreads(threads, [&](int t) { RunHostScript(scripts[static_cast<size_t>(t)]); });
        return operations;
    };
    bench_support::MeasurePair(state, kLongRounds, oracle, host);
}

void BM_LongMixedOracleAgainstMalloc(benchmark::State& state) { MeasureOracle<false>(state); }
BENCHMARK(BM_LongMixedOracleAgainstMalloc)->ArgName("threads")->Arg(1)->Arg(8)->Iterations(1)->UseRealTime();

void BM_LongMixedLockedOracleAgainstMalloc(benchmark::State& state) { MeasureOracle<true>(state); }
BENCHMARK(BM_LongMixedLockedOracleAgainstMalloc)->ArgName("threads")->Arg(1)->Arg(8)->Iterations(1)->UseRealTime();

// ---- one size, one thread ----

constexpr int kBatch = 32;
constexpr int kBatches = 20'000;

void BM_AllocFreeAgainstMalloc(benchmark::State& state) {
    KeepHostMemory();
    uint8_t* base = GuestBase();
    const auto size = static_cast<uint32_t>(state.range(0));
    auto native = [&] {
        std::array<uint32_t, kBatch> blocks{};
        for (int batch = 0; batch < kBatches; ++batch) {
            for (auto& block : blocks) {
                block = memory::Alloc(size, 0);
                base[block] = 1;
            }
            for (uint32_t block : blocks) memory::Free(block);
        }
        return int64_t{kBatch} * kBatches;
    };
    auto host = [&] {
        std::array<void*, kBatch> blocks{};
        for (int batch = 0; batch < kBatches; ++batch) {
            for (auto& block : blocks) {
                block = std::malloc(size);
                static_cast<volatile uint8_t*>(block)[0] = 1;
            }
            for (void* block : blocks) std::free(block);
        }
        return int64_t{kBatch} * kBatches;
    };
    bench_support::MeasurePair(state, kRounds, native, host);
}
BENCHMARK(BM_AllocFreeAgainstMalloc)->ArgName("bytes")->Arg(16)->Arg(256)->Iterations(1)->UseRealTime();

// ---- several threads against one ----

void BM_ThreadsAgainstOneThread(benchmark::State& state) {
    uint8_t* base = GuestBase();
    const int threads = static_cast<int>(state.range(0));
    auto batches = [base](int) {
        std::array<uint32_t, kBatch> blocks{};
        for (int batch = 0; batch < kBatches; ++batch) {
            for (auto& block : blocks) {
                block = memory::Alloc(16, 0);
                base[block] = 1;
            }
            for (uint32_t block : blocks) memory::Free(block);
        }
    };
    auto together = [&] {
        OnThreads(threads, batches);
        return int64_t{kBatch} * kBatches * threads;
    };
    auto alone = [&] {
        batches(0);
        return int64_t{kBatch} * kBatches;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, together, alone);
    state.counters["threads_ns"] = times.native.median_ns;
    state.counters["one_thread_ns"] = times.host.median_ns;
    state.counters["ratio"] = times.RatioOfMedians();
    state.counters["ratio_min"] = times.RatioOfMinima();
}
BENCHMARK(BM_ThreadsAgainstOneThread)->ArgName("threads")->Arg(4)->Arg(8)->Iterations(1)->UseRealTime();

}  // namespace
