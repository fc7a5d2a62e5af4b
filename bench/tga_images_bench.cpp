// TGA images decoded from guest memory, translated, against the host
// decoder of the tests (tests/dynamic_textures/tga_files.h), in one run
// (bench_support::RunPaired: rounds taken in turns, the ratio computed in
// this run; "native" in the counters is the translated code, "host" the
// reference). One operation is one image entry built from a 512 x 512 file
// (DynamicTexture::BuildEntry: the file record, its header, the decode and
// the conversion into top-down A, R, G, B words, the converted pixels then
// given back) or the host decoder's words for the same file; the figures are
// nanoseconds per megapixel. Files: uncompressed and run-length, 24 and 32
// bits, the run-length ones in runs of 1 and of 128 pixels. Both sides are
// checked to agree, word for word, before the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dynamic_textures/tga_files.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/paired.h"

namespace {

using namespace dynamic_textures_test;

constexpr uint32_t kSide = 512;
constexpr uint32_t kFile = test_support::kScratch + 0x100000;
constexpr uint32_t kSizeWord = test_support::kScratch + 0x100;
constexpr uint32_t kEntry = test_support::kScratch + 0x200;
constexpr uint32_t kPixelWord = test_support::kScratch + 0x220;
constexpr int kRounds = 9;

std::vector<uint8_t> File(uint8_t type, uint8_t depth, uint32_t run) {
    TgaPlan s;
    s.type = type;
    s.width = kSide;
    s.height = kSide;
    s.depth = depth;
    const uint32_t p = depth / 8;
    const std::vector<uint8_t> pixels = DistinctPixels(kSide, kSide, p, 5);
    if (type == 2) {
        s.body = pixels;
    } else {
        for (uint32_t at = 0; at < kSide * kSide; at += run)
            AppendRun(s.body, run, {pixels.begin() + at * p, pixels.begin() + (at + 1) * p});
    }
    return TgaBytes(s);
}

// The translated entry: r1 on the test stack, the pixels given back.
uint32_t BuildEntry(const test_support::GuestImage& image) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kEntry;
    ctx.r4 = kFile;
    ctx.r5 = kSizeWord;
    ctx.r6 = kPixelWord;
    sub_820ED020(ctx, image.base());
    return image.Read<uint32_t>(kPixelWord);
}

void Decode(benchmark::State& state) {
    const auto type = static_cast<uint8_t>(state.range(0));
    const auto depth = static_cast<uint8_t>(state.range(1));
    const auto run = static_cast<uint32_t>(state.range(2));
    test_support::GuestImage image;
    test_support::FreshHeap heap(image);
    const std::vector<uint8_t> file = File(type, depth, run);
    image.WriteBytes(kFile, file);
    image.Write<uint32_t>(kSizeWord, static_cast<uint32_t>(file.size()));

    // Both sides agree before the timing.
    const HostEntry expected = HostDecode(file, static_cast<uint32_t>(file.size()), kFile, 0);
    const uint32_t pixels = BuildEntry(image);
    bool agrees = pixels != 0 && !expected.refused;
    for (uint32_t i = 0; agrees && i < expected.argb.size(); ++i) agrees = image.Read<uint32_t>(pixels + 4 * i) == expected.argb[i];
    memory::FreePages(pixels);
    if (!agrees) {
        state.SkipWithError("the translated decode and the host decoder differ");
        return;
    }

    auto translated = [&] {
        memory::FreePages(BuildEntry(image));
        return int64_t{1};
    };
    auto host = [&] {
        const HostEntry e = HostDecode(file, static_cast<uint32_t>(file.size()), kFile, 0);
        benchmark::DoNotOptimize(e.argb.data());
        return int64_t{1};
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host);
    // Per megapixel.
    const double scale = 1e6 / (kSide * kSide);
    times.native.min_ns *= scale;
    times.native.median_ns *= scale;
    times.host.min_ns *= scale;
    times.host.median_ns *= scale;
    bench_support::Report(state, times);
    state.counters["file_bytes"] = static_cast<double>(file.size());
}

BENCHMARK(Decode)
    ->ArgNames({"type", "depth", "run"})
    ->Args({2, 24, 0})
    ->Args({2, 32, 0})
    ->Args({10, 24, 1})
    ->Args({10, 24, 128})
    ->Args({10, 32, 1})
    ->Args({10, 32, 128})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
