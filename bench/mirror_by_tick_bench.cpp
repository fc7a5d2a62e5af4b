// The frame start's mirror update by tick against a memcpy of the same bytes,
// in one run (bench_support::MeasurePair: rounds in turns; "native" is the
// frame start's part, "host" the memcpy).
//
// What is timed: one logic list's frame start (UpdateMirrorsByTick) after a
// tick of 1,000 recorded writes of 8,389 bytes each (8 MB in all) spread over
// 64 MiB of physical memory: taking the writes from the buffers module and
// bringing the other mirror up to date. That mirror was last updated two
// ticks ago, so it copies this tick's and the last tick's ranges (2,000
// copies, 16 MB: each tick's writes reach each mirror once). Each round first
// appends the 1,000 writes as the memcpy override would (one locked append
// each, a small part of the round). The memcpy copies the same 2,000 ranges
// into the same mirror. MB/s are of bytes copied; frame_start_ms is one frame
// start's time. The mirrors are host memory here (no device), as the mapped
// mirrors are to the CPU.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/physical_memory.h"
#include "kivo/guest_memory.h"
#include "native/buffers/buffers.h"
#include "native/buffers/write_recording.h"
#include "support/paired.h"

namespace {

constexpr int kRounds = 9;
constexpr uint32_t kWrites = 1000;
constexpr uint32_t kWriteBytes = 8389;  // 1,000 of them: 8 MB
constexpr uint32_t kStride = 0x10000;   // 64 KiB apart
constexpr uint32_t kFirst = 0x01000000;

uint8_t* HostMirror() {
    void* bytes = mmap(nullptr, native::kMirrorPhysicalSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return bytes == MAP_FAILED ? nullptr : static_cast<uint8_t*>(bytes);
}

void FrameStartByTick(benchmark::State& state) {
    static const std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    uint8_t* base = window->base();
    static native::Passes* const passes = new native::Passes;  // the program's are never freed either
    native::Passes::State& s = passes->state();
    if (s.mirrors.empty()) {
        for (int m = 0; m < 2; ++m) {
            native::Passes::State::GuestMirror mirror;
            mirror.mapped = HostMirror();
            if (mirror.mapped == nullptr) {
                state.SkipWithError("no mirror memory");
                return;
            }
            s.mirrors.push_back(std::move(mirror));
        }
    }
    s.guest_base = base;
    s.mirror_by_tick = true;
    s.mirror_to_both = false;
    native::Buffers_CollectMirrorWrites();
    for (uint32_t w = 0; w < kWrites; ++w) {
        uint8_t* at = native::PhysicalByte(base, kFirst + w * kStride);
        for (uint32_t i = 0; i < kWriteBytes; ++i) at[i] = static_cast<uint8_t>(w * 31 + i);
    }

    bench_support::MeasurePair(
        state, kRounds,
        [&] {
            for (uint32_t w = 0; w < kWrites; ++w) {
                const uint32_t start = kFirst + w * kStride;
                native::buffers::Recording().Append({start, start + kWriteBytes, 0x82001234});
            }
            s.UpdateMirrorsByTick(true);
            benchmark::DoNotOptimize(s.mirrors[0].mapped);
            return int64_t{2 * kWrites} * kWriteBytes;
        },
        [&] {
            uint8_t* mirror = s.mirrors[s.read_mirror].mapped;
            for (int tick = 0; tick < 2; ++tick) {
                for (uint32_t w = 0; w < kWrites; ++w) {
                    const uint32_t start = kFirst + w * kStride;
                    std::memcpy(mirror + start, native::PhysicalByte(base, start), kWriteBytes);
                }
            }
            benchmark::DoNotOptimize(mirror);
            return int64_t{2 * kWrites} * kWriteBytes;
        });
    // The figures are per byte copied: 1e3 / ns-per-byte is MB/s.
    state.counters["frame_start_MBps"] = 1e3 / state.counters["native_ns"];
    state.counters["memcpy_MBps"] = 1e3 / state.counters["host_ns"];
    state.counters["frame_start_ms"] = state.counters["native_ns"] * 2 * kWrites * kWriteBytes / 1e6;
    state.counters["copies_per_frame_start"] = static_cast<double>(s.mirror_copies) / (kRounds + 1);
}
BENCHMARK(FrameStartByTick)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
