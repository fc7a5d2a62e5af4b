// XMA decoding: one second of stereo at 48,000 Hz through the program's codec
// from the tests' packet builder's data (the time is per second of sound),
// and CountXmaSamples over a 4 MB buffer against a plain host loop over the
// same headers (checked once to agree before timing).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "native_audio/xma_decoder.h"
#include "native_audio/xma_walk.h"
#include "support/xma_packets.h"

namespace {

namespace build = test_support::xma;

// 94 frames hold 48,128 samples: a little over a second.
const build::Data& OneSecond() {
    static const build::Data data = build::Build({std::vector<uint32_t>(94, 3000), {}, 0, 0, 3});
    return data;
}

void BM_DecodeOneSecondOfStereo(benchmark::State& state) {
    const build::Data& data = OneSecond();
    std::vector<uint8_t> output(size_t{94} * 512 * 2 * 2);
    uint64_t decoded = 0;
    for (auto _ : state) {
        native_audio::XmaDecoder decoder;
        if (!decoder.Open(data.bytes.data(), static_cast<uint32_t>(data.bytes.size()), 2, 48000, output.data())) {
            state.SkipWithError("the codec did not open");
            break;
        }
        decoder.DecodeAhead(48000);
        while (!decoder.ended) {
            decoder.play = decoder.decoded;
            decoder.DecodeAhead(48000);
        }
        decoded += decoder.decoded;
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["samples_kept"] = benchmark::Counter(static_cast<double>(decoded) / state.iterations());
}
BENCHMARK(BM_DecodeOneSecondOfStereo)->Unit(benchmark::kMillisecond);

// 4 MB of packets with skip counts 0 to 2 and 1 to 63 frames each.
const std::vector<uint8_t>& FourMegabytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out(4u << 20, 0);
        uint32_t seed = 7;
        for (uint32_t offset = 0; offset + build::kPacketBytes <= out.size(); offset += build::kPacketBytes) {
            seed = seed * 1103515245u + 12345u;
            build::WriteHeader(out, offset, 1 + (seed >> 16) % 63, 0, (seed >> 8) % 3);
        }
        return out;
    }();
    return bytes;
}

// The host reference: the same walk written out plainly.
uint32_t CountReference(const uint8_t* data, uint32_t size) {
    uint64_t frames = 0;
    for (uint64_t offset = 0; offset + 2048 <= size;) {
        const uint32_t header = (uint32_t{data[offset]} << 24) | (uint32_t{data[offset + 1]} << 16) |
                                (uint32_t{data[offset + 2]} << 8) | data[offset + 3];
        frames += header >> 26;
        offset += 2048ull * ((header & 0xFF) + 1);
    }
    return static_cast<uint32_t>(frames * 512);
}

void CheckCountsAgree() {
    const auto& bytes = FourMegabytes();
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    if (native_audio::CountXmaSamples(bytes.data(), size) != CountReference(bytes.data(), size)) {
        std::fprintf(stderr, "CountXmaSamples disagrees with the host reference\n");
        std::abort();
    }
}

void BM_CountXmaSamplesFourMegabytes(benchmark::State& state) {
    CheckCountsAgree();
    const auto& bytes = FourMegabytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(native_audio::CountXmaSamples(bytes.data(), static_cast<uint32_t>(bytes.size())));
}
BENCHMARK(BM_CountXmaSamplesFourMegabytes)->Unit(benchmark::kMicrosecond);

void BM_CountReferenceFourMegabytes(benchmark::State& state) {
    const auto& bytes = FourMegabytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountReference(bytes.data(), static_cast<uint32_t>(bytes.size())));
}
BENCHMARK(BM_CountReferenceFourMegabytes)->Unit(benchmark::kMicrosecond);

}  // namespace
