// Texture staging against a memcpy of the same bytes, in one run
// (bench_support::MeasurePair: rounds taken in turns; "native" in the
// counters is the staging, "host" the memcpy), and the content hash.
//
// What is timed: the host side of an upload, StageTexture (guest memory
// read, untiled, byte-swapped, converted, written into a staging buffer),
// for tiled textures of every block size (RGBA8, BC1, BC3, 4-4-4-4, R8,
// 16-bit RGBA, 32-bit float RGBA), small ones that stay in the caches, a
// BC1 texture with its whole mip chain down to the packed tail, and untiled
// 4-4-4-4 and RGBA8 in endian mode 2; the memcpy
// copies as many guest bytes of the same texture (every uploaded level)
// into the same staging buffer. MB/s are of guest bytes read. The device's
// copy (vkCmdCopyBufferToImage) is not timed here.
// Hash: base::Hash64 over 16 MiB of guest memory, in GB/s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/hash64.h"
#include "graphics/physical_memory.h"
#include "graphics/texture_cache/texture_layout.h"
#include "graphics/texture_cache/texture_staging.h"
#include "kivo/guest_memory.h"
#include "support/paired.h"

namespace {

constexpr int kRounds = 7;
constexpr uint32_t kTexture = 0x01000000u;

struct Case {
    uint32_t format, width, height, endian;
    bool tiled;
    uint32_t highest_level = 0;  // with a mip chain in the pages after the base, packed
};

native::TextureFetch FetchOf(const Case& c, uint32_t mip_address) {
    native::TextureFetch f{};
    f[0] = 2u | (((c.width + 31) / 32) << 22) | (c.tiled ? 1u << 31 : 0u);
    f[1] = c.format | (c.endian << 6) | kTexture;
    f[2] = (c.width - 1) | ((c.height - 1) << 13);
    f[4] = c.highest_level << 6;
    f[5] = (1u << 9) | (c.highest_level != 0 ? (1u << 11) | mip_address : 0u);
    return f;
}

// The guest bytes every uploaded level and layer reads.
int64_t StagedGuestBytes(const native::Layout& layout, const native::Format& format) {
    uint64_t bytes = 0;
    for (uint32_t level = native::FirstUploadLevel(layout); level <= layout.last_level; ++level) {
        bytes += uint64_t{native::LevelBlocksWide(layout, format, level)} *
                 native::LevelBlocksHigh(layout, format, level) * format.bytes_per_block * layout.layers;
    }
    return static_cast<int64_t>(bytes);
}

void Upload(benchmark::State& state, Case c) {
    static const std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    uint8_t* base = window->base();
    native::Layout layout;
    native::Format format;
    if (!native::GetLayout(FetchOf(c, 0), layout) || !native::GetFormat(c.format, format)) {
        state.SkipWithError("no layout");
        return;
    }
    // The mip chain starts at the page after the base level's storage.
    const uint32_t mip_address = static_cast<uint32_t>((native::LevelEnd(layout, format) + 0xFFF) & ~0xFFFull);
    if (c.highest_level != 0 && !native::GetLayout(FetchOf(c, mip_address), layout)) {
        state.SkipWithError("no layout");
        return;
    }
    const native::TextureRanges ranges = native::MemoryRanges(layout, format);
    const uint64_t guest_bytes =
        std::max<uint64_t>(ranges.base.start + ranges.base.length, ranges.mip.start + ranges.mip.length) - kTexture;
    uint8_t* guest = native::PhysicalByte(base, kTexture);
    for (uint64_t i = 0; i < guest_bytes; ++i) guest[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
    std::vector<uint8_t> staging(native::UploadSize(layout, format) + guest_bytes);
    native::StagingScratch scratch;
    const int64_t read = StagedGuestBytes(layout, format);
    bench_support::MeasurePair(
        state, kRounds,
        [&] {
            native::StagingArea area{staging.data(), staging.size(), 0};
            native::StageTexture(base, layout, format, c.endian, area, scratch);
            benchmark::DoNotOptimize(staging.data());
            return read;
        },
        [&] {
            std::memcpy(staging.data(), guest, static_cast<size_t>(read));
            benchmark::DoNotOptimize(staging.data());
            return read;
        });
    state.counters["upload_MBps"] = 1e3 / state.counters["native_ns"];
    state.counters["memcpy_MBps"] = 1e3 / state.counters["host_ns"];
}

BENCHMARK_CAPTURE(Upload, TiledRgba8_1024, Case{6, 1024, 1024, 0, true})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Upload, TiledBc1_2048, Case{18, 2048, 2048, 1, true})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Upload, Tiled4444_1024, Case{15, 1024, 1024, 1, true})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Upload, Tiled4444_128, Case{15, 128, 128, 1, true})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Upload, TiledRgba8_128, Case{6, 128, 128, 0, true})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Upload, TiledRgba8Endian2_1024, Case{6, 1024, 1024, 2, true})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Upload, TiledBc3_1024, Case{20, 1024, 1024, 1, true})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Upload, TiledR8_2048, Case{2, 2048, 2048, 0, true})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Upload, TiledRgba16Endian2_1024, Case{26, 1024, 1024, 2, true})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Upload, TiledRgba32fEndian2_512, Case{38, 512, 512, 2, true})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Upload, TiledBc1MipChain_512, Case{18, 512, 512, 1, true, 9})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Upload, Untiled4444_1024, Case{15, 1024, 1024, 1, false})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Upload, UntiledRgba8Endian2_1024, Case{6, 1024, 1024, 2, false})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void Hash(benchmark::State& state) {
    std::vector<uint8_t> bytes(16u << 20);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
    uint64_t seed = 0;
    for (auto _ : state) {
        seed = base::Hash64(bytes, seed);
        benchmark::DoNotOptimize(seed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(Hash)->Unit(benchmark::kMillisecond);

}  // namespace
