// The native device lock beside a bare host binary semaphore in the same run:
// LockDevice/UnlockDevice pairs on one thread (uncontended), and two threads
// taking turns on one lock (each pair on the host side a bare acquire and
// release). The native pair also writes the device's owner word and clears
// the caller's device word. Counters: nanoseconds per pair for each side
// (medians of the rounds) and their ratio; ratio_min compares the fastest rounds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

#include "graphics/video_output.h"
#include "graphics/video_output/record.h"
#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "support/on_threads.h"
#include "support/paired.h"

namespace {

namespace gvo = graphics::video_output;

constexpr int kRounds = 5;
constexpr int64_t kPairsPerThread = 200'000;
constexpr uint32_t kVideoOutput = 0x40001000u, kDevice = 0x40010000u, kCallerWords = 0x40002000u;

// A guest window with a constructed video output and its device.
uint8_t* GuestBase() {
    static std::unique_ptr<kivo::memory::GuestWindow> window = [] {
        auto made = kivo::memory::GuestWindow::Create();
        gvo::Construct(made->base(), kVideoOutput);
        guest::store_be<uint32_t>(made->base(), kVideoOutput + gvo::record::kDevice, kDevice);
        return made;
    }();
    return window->base();
}

void BM_LockUnlockAgainstBinarySemaphore(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    uint8_t* base = GuestBase();
    std::binary_semaphore bare{1};
    auto native = [&] {
        return bench_support::OnThreads(threads, kPairsPerThread, [base](int t) {
            const uint32_t word = kCallerWords + 4 * static_cast<uint32_t>(t);
            for (int64_t i = 0; i < kPairsPerThread; ++i) {
                guest::store_be<uint32_t>(base, word, gvo::LockDevice(base, kVideoOutput));
                gvo::UnlockDevice(base, kVideoOutput, word);
            }
        });
    };
    auto host = [&] {
        return bench_support::OnThreads(threads, kPairsPerThread, [&bare](int) {
            for (int64_t i = 0; i < kPairsPerThread; ++i) {
                bare.acquire();
                bare.release();
            }
        });
    };
    bench_support::MeasurePair(state, kRounds, native, host);
}
BENCHMARK(BM_LockUnlockAgainstBinarySemaphore)->Arg(1)->Arg(2)->Iterations(1)->UseRealTime();

}  // namespace
