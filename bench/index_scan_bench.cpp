// The index scan, vectorised beside the scalar loop in the same run
// (bench_support::MeasurePair: native_ns is the vectorised form, host_ns the
// scalar loop, ratio vectorised over scalar), over index buffers of 16-bit
// and 32-bit indices in the byte-swapped mode draws use, with primitive
// reset on. Figures are nanoseconds per index.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/index_ranges/index_scan.h"
#include "support/paired.h"

namespace {

using native::index_ranges::IndexRange;
using native::index_ranges::IndexRangeScalar;

constexpr int kRounds = 21;

void BM_IndexScanVectorisedAgainstScalar(benchmark::State& state) {
    const bool is_32bit = state.range(0) != 0;
    const uint32_t count = static_cast<uint32_t>(state.range(1));
    const uint32_t size = is_32bit ? 4 : 2;
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * size);
    std::mt19937 random(7);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t v = (i % 97 == 0) ? 0xFFFFFFFFu : random() % 60000;
        std::memcpy(bytes.data() + static_cast<size_t>(i) * size, &v, size);
    }
    const uint32_t mode = is_32bit ? 2 : 1;
    const int64_t passes = count >= 65536 ? 4 : 256;
    auto scan = [&](auto form) {
        return [&, form] {
            for (int64_t p = 0; p < passes; ++p) {
                auto bounds = form(bytes.data(), count, is_32bit, mode, true);
                benchmark::DoNotOptimize(bounds);
            }
            return passes * static_cast<int64_t>(count);
        };
    };
    bench_support::MeasurePair(state, kRounds, scan(&IndexRange), scan(&IndexRangeScalar));
}

BENCHMARK(BM_IndexScanVectorisedAgainstScalar)
    ->ArgNames({"is_32bit", "count"})
    ->ArgsProduct({{0, 1}, {60, 3000, 262144}})
    ->Iterations(1);

}  // namespace
