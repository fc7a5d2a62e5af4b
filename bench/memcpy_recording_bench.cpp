// The title's memcpy with the buffers module's recorder installed (as in the
// program), entered as translated code enters it, against the host's memcpy
// of the same sizes on the same guest bytes, on 1 and 4 threads at once.
// Non-physical destinations cost the recorder one call that records nothing;
// physical ones append a pending write each. The physical side's rounds also
// take the writes they appended, as the render thread would (with the
// interval map off), so that the pending list does not grow from round to
// round.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "c_runtime/flags.h"
#include "c_runtime/mem_overrides.h"
#include "kivo/guest_memory.h"
#include "native/buffers/buffers.h"
#include "native/buffers/memcpy_recording.h"
#include "qel_pch.h"
#include "support/on_threads.h"
#include "support/paired.h"

namespace {

constexpr uint32_t kSource = 0x40000000;           // + 64 KiB per thread
constexpr uint32_t kHeapDestination = 0x40200000;  // + 1 MiB per thread
constexpr uint32_t kPhysicalDestination = 0xA0200000;
constexpr uint32_t kThreadStride = 0x100000;
constexpr uint32_t kLargest = 4096;
constexpr uint32_t kReturnSite = 0x82115E40;
constexpr int kRounds = 5;
constexpr int kMaxThreads = 4;

uint8_t* Base() {
    static std::unique_ptr<kivo::memory::GuestWindow> window = [] {
        auto w = kivo::memory::GuestWindow::Create();
        for (int t = 0; t < kMaxThreads; ++t) {  // every page backed before timing
            std::memset(w->base() + kSource + t * 0x10000, 0x5A, kLargest);
            std::memset(w->base() + kHeapDestination + t * kThreadStride, 0xA5, kLargest);
            std::memset(w->base() + kPhysicalDestination + t * kThreadStride, 0xA5, kLargest);
        }
        return w;
    }();
    return window->base();
}

int64_t CallsPerThread(uint32_t size) { return std::max<int64_t>(20000, (int64_t{4} << 20) / size); }

void Prepare() {
    FLAGS_native_memcpy_storage_().set(true);
    native::buffers::InstallRecorder();
    native::Buffers_KeepSegments(false);
}

void TakeEverything() {
    static std::vector<native::WrittenRange> taken;
    native::Buffers_TakeNewWrites(taken);
    taken.clear();
}

auto OverrideSide(int threads, uint32_t size, uint32_t destination, bool take) {
    return [=] {
        uint8_t* base = Base();
        const int64_t calls = CallsPerThread(size);
        const int64_t done = bench_support::OnThreads(threads, calls, [=](int t) {
            PPCContext ctx{};
            for (int64_t i = 0; i < calls; ++i) {
                ctx.r3 = destination + t * kThreadStride;
                ctx.r4 = kSource + t * 0x10000;
                ctx.r5 = size;
                ctx.lr = kReturnSite;
                sub_825A7410(ctx, base);
                benchmark::ClobberMemory();
            }
        });
        if (take) TakeEverything();
        return done;
    };
}

auto HostSide(int threads, uint32_t size, uint32_t destination) {
    return [=] {
        uint8_t* base = Base();
        const int64_t calls = CallsPerThread(size);
        return bench_support::OnThreads(threads, calls, [=](int t) {
            for (int64_t i = 0; i < calls; ++i) {
                uint8_t* to = base + destination + t * kThreadStride;
                const uint8_t* from = base + kSource + t * 0x10000;
                benchmark::DoNotOptimize(to);
                benchmark::DoNotOptimize(from);
                std::memcpy(to, from, size);
                benchmark::ClobberMemory();
            }
        });
    };
}

// Host memcpy into a physical destination is a copy between two host
// ranges like any other: the host side copies to the same bytes through the
// raw physical view.
void BM_MemcpyNonPhysical(benchmark::State& state) {
    Prepare();
    const auto size = static_cast<uint32_t>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    bench_support::MeasurePair(state, kRounds, OverrideSide(threads, size, kHeapDestination, false),
                               HostSide(threads, size, kHeapDestination));
}

void BM_MemcpyPhysical(benchmark::State& state) {
    Prepare();
    const auto size = static_cast<uint32_t>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    bench_support::MeasurePair(state, kRounds, OverrideSide(threads, size, kPhysicalDestination, true),
                               HostSide(threads, size, kPhysicalDestination));
}

// What the recording itself costs a non-physical copy: the override with the
// recorder installed against the same override with none.
void BM_MemcpyNonPhysicalAgainstNoRecorder(benchmark::State& state) {
    Prepare();
    const auto size = static_cast<uint32_t>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    auto with_recorder = OverrideSide(threads, size, kHeapDestination, false);
    auto without = [side = OverrideSide(threads, size, kHeapDestination, false)]() mutable {
        c_runtime::SetGuestCopyRecorder(nullptr);
        const int64_t done = side();
        native::buffers::InstallRecorder();
        return done;
    };
    bench_support::MeasurePair(state, kRounds, with_recorder, without);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int threads : {1, 4})
        for (int size : {16, 64, 256, 1024, 4096}) b->Args({size, threads});
    b->ArgNames({"bytes", "threads"})->Iterations(1)->UseRealTime();
}

BENCHMARK(BM_MemcpyNonPhysical)->Apply(Sizes);
BENCHMARK(BM_MemcpyPhysical)->Apply(Sizes);
BENCHMARK(BM_MemcpyNonPhysicalAgainstNoRecorder)->Apply(Sizes);

}  // namespace
