// The kind-5 object's per-frame colour step, ModelDraw::DrawStepPosed
// (0x820D92A0, reached through its draw-step override as the car models
// call it), translated, against a host loop of the same words, in one run
// (bench_support::RunPaired: rounds taken in turns, the ratio computed in
// this run; "native" in the counters is the translated step, "host" the
// loop). Every car runs it once a frame.
//
// What is timed: kCallsPerRound steps on one object whose six models have
// kParts parts of N mesh entries each (N = 8 and 32, half in each list),
// with ids and kinds naming most of the scene's colour table: the colour
// table on all six models (the built colour conversion and mesh accessors),
// then eight override walks over M1 and M2 of both sides (the override
// records passed by value in registers and the stack; with kind key -1 every
// entry matches). The host side stores, word by word in guest byte order,
// the words the step changed in its first call, into the same entries. The
// figures are nanoseconds per step; "tick_share_7_cars" is seven cars' steps
// as a share of the 33.3 ms tick.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "support/colour_table.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {

namespace k5 = pool_a::kind5;

constexpr uint32_t kObject = 0x40100000u;
constexpr uint32_t kPartTables = 0x40110000u;  // model m's at + 0x1000 m
constexpr uint32_t kBlocks = 0x40200000u;
constexpr uint32_t kParts = 4;
constexpr uint32_t kEntrySize = mesh_entry::kSize;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 7;
constexpr int64_t kCallsPerRound = 100;
constexpr double kTickNs = 33.3e6;
constexpr double kCars = 7;
constexpr uint32_t kModels[6] = {k5::M1(0), k5::M1(1), k5::M2(0), k5::M2(1), k5::M3(0), k5::M3(1)};

void W(uint8_t* base, uint32_t at, uint32_t value) { guest::store_be<uint32_t>(base, at, value); }
uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

uint32_t BlockSize(uint32_t entries) { return 16 + entries * kEntrySize; }
uint32_t BlockBytes(uint32_t entries) { return 6 * kParts * BlockSize(entries); }

void BuildObject(uint8_t* base, uint32_t entries) {
    bench_support::WriteColourTable(base);
    W(base, kObject + k5::kFloats0, F(0.25f));
    W(base, kObject + k5::kFloats0 + 4, F(0.5f));
    W(base, kObject + k5::kFloats1, F(0.75f));
    W(base, kObject + k5::kFloats1 + 4, F(1.25f));
    for (uint32_t m = 0; m < 6; ++m) {
        const uint32_t model = kObject + kModels[m], table = kPartTables + 0x1000u * m;
        W(base, model + model_part::model::kParts, table);
        W(base, model + model_part::model::kPartCount, kParts);
        for (uint32_t p = 0; p < kParts; ++p) {
            const uint32_t block = kBlocks + (m * kParts + p) * BlockSize(entries);
            W(base, table + p * model_part::model::kPartRecordSize + 396, block);
            W(base, block + 0, entries);
            W(base, block + 8, entries / 2);
            W(base, block + 12, entries / 2);
            for (uint32_t e = 0; e < entries; ++e) {
                const uint32_t entry = block + 16 + kEntrySize * e;
                for (uint32_t k = 0; k < kEntrySize; k += 4) W(base, entry + k, 0xC0000000u | (m << 20) | (p << 16) | k);
                W(base, entry + mesh_entry::kId, (m + p + e) % 12);
                W(base, entry + mesh_entry::kKind, 998 + (p * 3 + e + m) % 9);
            }
        }
    }
}

void Step(uint8_t* base) {
    PPCContext ctx{};
    ctx.r1 = kStack;
    ctx.lr = 0x82400000u;
    ctx.fp_control = 0x1F80u;  // every exception masked, round to nearest
    ctx.r3 = kObject;
    sub_820D92A0(ctx, base);
}

void DrawStepPosed(benchmark::State& state) {
    const auto entries = static_cast<uint32_t>(state.range(0));
    uint8_t* base = bench_support::GuestMemory();
    BuildObject(base, entries);
    const std::vector<uint32_t> before = bench_support::SnapshotWords(base, kBlocks, BlockBytes(entries) / 4);
    Step(base);
    const auto words = bench_support::ChangedWords(base, kBlocks, before);
    if (words.empty()) {
        state.SkipWithError("DrawStepPosed wrote nothing");
        return;
    }
    const auto translated = [&]() -> int64_t {
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            Step(base);
            benchmark::ClobberMemory();
        }
        return kCallsPerRound;
    };
    const auto host = [&]() -> int64_t {
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            for (const auto& [at, value] : words) W(base, at, value);
            benchmark::ClobberMemory();
        }
        return kCallsPerRound;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host);
    bench_support::Report(state, times);
    state.counters["entries_per_part"] = entries;
    state.counters["words_written"] = static_cast<double>(words.size());
    state.counters["tick_share_7_cars"] = kCars * times.native.median_ns / kTickNs;
}

BENCHMARK(DrawStepPosed)->Arg(8)->Arg(32)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
