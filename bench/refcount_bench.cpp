// The reference counts' lock-free compare-and-swap form beside the translated
// form under the global interrupt lock, in the same run: AddRef-and-Release
// pairs on one resource from 1, 2, 4 and 8 threads at once. Then the EDRAM
// allocator's native Alloc (with the Free that gives the range back) beside
// the translated pair on a fragmented map. Counters: nanoseconds per pair for
// each side (medians of the rounds) and their ratio; ratio_min compares the
// fastest rounds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "graphics/edram/edram_map.h"
#include "graphics/refcount/refcount.h"
#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"
#include "support/on_threads.h"
#include "support/paired.h"

namespace {

constexpr int kRounds = 5;
constexpr int64_t kPairsPerThread = 100'000;
constexpr int64_t kAllocsPerRound = 2'000;
constexpr uint32_t kResource = 0x40000000u;
constexpr uint32_t kRecord = 0x40010000u;
constexpr uint32_t kStartWord = 0x40020000u;
constexpr uint32_t kStacks = 0x50000000u;  // one 64 KiB stack per thread

struct Window {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    Window() {
        uint8_t* base = window->base();
        // A texture whose count never reaches 0 (a reference held throughout).
        guest::store_be<uint32_t>(base, kResource + 0, 0x00100003u);
        guest::store_be<uint32_t>(base, kResource + 4, 1);
        // A map whose free runs are 1 to 24 units long, 24 taken units apart,
        // with one long run at the end: a search reads every word.
        uint32_t unit = 0, free_units = graphics::edram::kUnitCount, length = 1;
        auto take = [&](uint32_t u) {
            const uint32_t word = kRecord + graphics::edram::map::kBitmap + 4 * (u / 32);
            guest::store_be<uint32_t>(base, word, guest::load_be<uint32_t>(base, word) | (0x80000000u >> (u % 32)));
            --free_units;
        };
        while (unit + length + 24 < 5800) {
            unit += length;
            for (uint32_t k = 0; k < 24; ++k) take(unit++);
            length = length % 24 + 1;
        }
        guest::store_be<uint32_t>(base, kRecord + graphics::edram::map::kFreeUnits, free_units);
        guest::store_be<uint32_t>(base, kRecord + graphics::edram::map::kEndMarker, graphics::edram::kEndMarkerValue);
        guest::store_be<uint32_t>(base, graphics::edram::kMapWord, kRecord);
    }
};
uint8_t* Base() {
    static Window w;
    return w.window->base();
}

PPCContext ContextOn(int thread) {
    PPCContext ctx{};
    ctx.r1 = kStacks + 0x10000u * static_cast<uint32_t>(thread + 1) - 0x100;
    ctx.fp_control = 0x1F80u;
    return ctx;
}

void BM_AddRefReleaseCasAgainstGlobalLock(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    uint8_t* base = Base();
    auto native = [&] {
        return bench_support::OnThreads(threads, kPairsPerThread, [base](int t) {
            PPCContext ctx = ContextOn(t);
            for (int64_t i = 0; i < kPairsPerThread; ++i) {
                refcount::AddRef(base, kResource);
                ctx.r3 = kResource;
                refcount::Release(ctx, base);
            }
        });
    };
    auto host = [&] {
        return bench_support::OnThreads(threads, kPairsPerThread, [base](int t) {
            PPCContext ctx = ContextOn(t);
            for (int64_t i = 0; i < kPairsPerThread; ++i) {
                ctx.r3 = kResource;
                __imp__sub_822A6738(ctx, base);
                ctx.r3 = kResource;
                __imp__sub_822A67B0(ctx, base);
            }
        });
    };
    bench_support::MeasurePair(state, kRounds, native, host);
}
BENCHMARK(BM_AddRefReleaseCasAgainstGlobalLock)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->UseRealTime();

// Alloc of 20 units (the best fit is near the map's end) and the Free after it.
void BM_EdramAllocFragmentedNativeAgainstTranslated(benchmark::State& state) {
    uint8_t* base = Base();
    auto native = [base] {
        for (int64_t i = 0; i < kAllocsPerRound; ++i) {
            const graphics::edram::AllocResult taken = graphics::edram::Alloc(base, 20);
            graphics::edram::Free(base, taken.start, 20);
        }
        return kAllocsPerRound;
    };
    auto host = [base] {
        PPCContext ctx = ContextOn(0);
        for (int64_t i = 0; i < kAllocsPerRound; ++i) {
            ctx.r3 = 20;
            ctx.r4 = kStartWord;
            __imp__sub_822B5EF8(ctx, base);
            ctx.r3 = guest::load_be<uint32_t>(base, kStartWord);
            ctx.r4 = 20;
            __imp__sub_822B5EA8(ctx, base);
        }
        return kAllocsPerRound;
    };
    bench_support::MeasurePair(state, kRounds, native, host);
}
BENCHMARK(BM_EdramAllocFragmentedNativeAgainstTranslated)->Iterations(1)->UseRealTime();

}  // namespace
