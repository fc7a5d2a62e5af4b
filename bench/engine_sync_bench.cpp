// The engine's critical sections beside a host recursive mutex doing the same
// work in the same run: uncontended enter-and-leave pairs on one thread, and on
// eight threads each with its own section (and its own mutex on the host side).
// Threads that cycle through several sections of their own each (as the
// title's threads move between its records' sections) show the lookup of a
// section's lock past the thread's last one, which a thread that keeps to one
// section never reaches. A last pair, eight threads sharing one section, is
// there for comparison.
// Counters: nanoseconds per pair for each side (medians of the rounds) and
// their ratio; ratio_min compares the fastest rounds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "support/on_threads.h"
#include "support/paired.h"

namespace {

constexpr int kRounds = 5;
constexpr int64_t kPairsPerThread = 200'000;
constexpr int kMostThreads = 8;
// Sections a cache line apart, as separate records of the title would be.
constexpr uint32_t kFirstSection = 0x1000, kSectionStride = 64;
// Sections each thread cycles through in the cycling pairs.
constexpr int kMostSectionsPerThread = 16;

uint32_t SectionOf(int thread) { return kFirstSection + kSectionStride * static_cast<uint32_t>(thread); }
// The n-th of a thread's own sections when it cycles, after the ones above.
uint32_t CycledSectionOf(int thread, int n) {
    return SectionOf(kMostThreads + thread * kMostSectionsPerThread + n);
}

// A stand-in guest image: the primitives only touch the sections' records.
uint8_t* GuestBase() {
    static std::vector<uint8_t> image = [] {
        const int sections = kMostThreads + kMostThreads * kMostSectionsPerThread;
        std::vector<uint8_t> made(kFirstSection + kSectionStride * sections + engine_sync::critical_section::kSize);
        for (int t = 0; t < sections; ++t) engine_sync::CriticalSectionInit(made.data(), SectionOf(t));
        return made;
    }();
    return image.data();
}

struct alignas(64) PaddedMutex {
    std::recursive_mutex mutex;
};

void BM_EnterLeaveAgainstRecursiveMutex(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    uint8_t* base = GuestBase();
    std::vector<PaddedMutex> mutexes(kMostThreads);
    auto native = [&] {
        return bench_support::OnThreads(threads, kPairsPerThread, [base](int t) {
            const uint32_t section = SectionOf(t);
            for (int64_t i = 0; i < kPairsPerThread; ++i) {
                engine_sync::CriticalSectionEnter(base, section);
                engine_sync::CriticalSectionLeave(base, section);
            }
        });
    };
    auto host = [&] {
        return bench_support::OnThreads(threads, kPairsPerThread, [&mutexes](int t) {
            std::recursive_mutex& mutex = mutexes[static_cast<size_t>(t)].mutex;
            for (int64_t i = 0; i < kPairsPerThread; ++i) {
                mutex.lock();
                benchmark::ClobberMemory();
                mutex.unlock();
            }
        });
    };
    bench_support::MeasurePair(state, kRounds, native, host);
}
BENCHMARK(BM_EnterLeaveAgainstRecursiveMutex)->ArgName("threads")->Arg(1)->Arg(kMostThreads)->Iterations(1)->UseRealTime();

// Each thread enters and leaves its own `sections` sections in turn, so that
// every enter looks its section's lock up past the one it used last; the host
// side cycles through as many mutexes of its own.
void BM_CyclingSectionsAgainstRecursiveMutexes(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const int sections = static_cast<int>(state.range(1));
    uint8_t* base = GuestBase();
    std::vector<PaddedMutex> mutexes(static_cast<size_t>(kMostThreads * kMostSectionsPerThread));
    auto native = [&] {
        return bench_support::OnThreads(threads, kPairsPerThread, [base, sections](int t) {
            for (int64_t i = 0; i < kPairsPerThread; ++i) {
                const uint32_t section = CycledSectionOf(t, static_cast<int>(i % sections));
                engine_sync::CriticalSectionEnter(base, section);
                engine_sync::CriticalSectionLeave(base, section);
            }
        });
    };
    auto host = [&] {
        return bench_support::OnThreads(threads, kPairsPerThread, [&mutexes, sections](int t) {
            for (int64_t i = 0; i < kPairsPerThread; ++i) {
                std::recursive_mutex& mutex =
                    mutexes[static_cast<size_t>(t * kMostSectionsPerThread + static_cast<int>(i % sections))].mutex;
                mutex.lock();
                benchmark::ClobberMemory();
                mutex.unlock();
            }
        });
    };
    bench_support::MeasurePair(state, kRounds, native, host);
}
BENCHMARK(BM_CyclingSectionsAgainstRecursiveMutexes)
    ->ArgNames({"threads", "sections"})
    ->Args({1, 4})
    ->Args({1, kMostSectionsPerThread})
    ->Args({kMostThreads, 4})
    ->Args({kMostThreads, kMostSectionsPerThread})
    ->Iterations(1)
    ->UseRealTime();

// For comparison only (no goal): eight threads taking turns on one section,
// against eight threads on one recursive mutex.
void BM_SharedSectionAgainstSharedRecursiveMutex(benchmark::State& state) {
    uint8_t* base = GuestBase();
    PaddedMutex shared;
    auto native = [&] {
        return bench_support::OnThreads(kMostThreads, kPairsPerThread, [base](int) {
            for (int64_t i = 0; i < kPairsPerThread; ++i) {
                engine_sync::CriticalSectionEnter(base, SectionOf(0));
                engine_sync::CriticalSectionLeave(base, SectionOf(0));
            }
        });
    };
    auto host = [&] {
        return bench_support::OnThreads(kMostThreads, kPairsPerThread, [&shared](int) {
            for (int64_t i = 0; i < kPairsPerThread; ++i) {
                shared.mutex.lock();
                benchmark::ClobberMemory();
                shared.mutex.unlock();
            }
        });
    };
    bench_support::MeasurePair(state, kRounds, native, host);
}
BENCHMARK(BM_SharedSectionAgainstSharedRecursiveMutex)->Iterations(1)->UseRealTime();

}  // namespace
