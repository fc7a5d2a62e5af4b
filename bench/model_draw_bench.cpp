// The colour sets over a car-sized model, translated, against a host loop of
// the same words, in one run (bench_support::RunPaired: rounds taken in
// turns, the ratio computed in this run; "native" in the counters is the
// translated function, "host" the loop). The car models recolour every
// frame.
//
// What is timed: kCallsPerRound calls of ModelDraw::ApplyColourTable
// (0x820D2EA8, with the built colour conversion and mesh accessors) or of
// ModelDraw::ApplyNodeBlock (0x820D3318, both keys -1 and every flag set, so
// that every entry is written, the override records passed by value in
// registers and the stack) on a model of 32 parts of 16 mesh entries (8 in
// each list), whose ids and kinds name most of the colour table's records.
// The host side stores, word by word in guest byte order, the words the
// function changed in its first call, into the same entries. The figures
// are nanoseconds per mesh entry.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "support/colour_table.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {

constexpr uint32_t kModel = 0x40100000u;
constexpr uint32_t kPartTable = 0x40101000u;
constexpr uint32_t kBlocks = 0x40200000u;
constexpr uint32_t kParts = 32, kPerList = 8, kEntries = 2 * kPerList;
constexpr uint32_t kEntrySize = mesh_entry::kSize;
constexpr uint32_t kBlockSize = 16 + kEntries * kEntrySize;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 7;
constexpr int64_t kCallsPerRound = 200;

void W(uint8_t* base, uint32_t at, uint32_t value) { guest::store_be<uint32_t>(base, at, value); }
uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

void BuildModel(uint8_t* base) {
    bench_support::WriteColourTable(base);
    W(base, kModel + model_part::model::kParts, kPartTable);
    W(base, kModel + model_part::model::kPartCount, kParts);
    for (uint32_t p = 0; p < kParts; ++p) {
        const uint32_t block = kBlocks + p * kBlockSize;
        W(base, kPartTable + p * model_part::model::kPartRecordSize + 396, block);
        W(base, block + 0, kEntries);
        W(base, block + 8, kPerList);
        W(base, block + 12, kPerList);
        for (uint32_t e = 0; e < kEntries; ++e) {
            const uint32_t entry = block + 16 + kEntrySize * e;
            for (uint32_t k = 0; k < kEntrySize; k += 4) W(base, entry + k, 0xC0000000u | (p << 16) | k);
            W(base, entry + mesh_entry::kId, (p + e) % 12);
            W(base, entry + mesh_entry::kKind, 998 + (p * 3 + e) % 9);
        }
    }
}

PPCContext Context() {
    PPCContext ctx{};
    ctx.r1 = kStack;
    ctx.lr = 0x82400000u;
    ctx.fp_control = 0x1F80u;  // every exception masked, round to nearest
    return ctx;
}
void ColourTable(uint8_t* base) {
    PPCContext ctx = Context();
    ctx.r3 = kModel;
    sub_820D2EA8(ctx, base);
}
// Slot k of the argument list: r(3 + k) below 8, else r1 + 16 + 8k.
void NodeBlock(uint8_t* base) {
    PPCContext ctx = Context();
    uint64_t slots[15] = {kModel};
    for (uint32_t k = 1; k <= 3; ++k) slots[k] = 0x0000000100000001ull;  // every flag
    for (uint32_t k = 4; k <= 11; ++k)
        slots[k] = static_cast<uint64_t>(F(0.125f * static_cast<float>(k))) << 32 | F(0.0625f * static_cast<float>(k));
    slots[12] = slots[13] = slots[14] = ~0ull;  // selector, id key, kind key: -1
    for (uint32_t k = 0; k < 15; ++k) {
        if (k < 8)
            ctx.gpr(3 + k) = slots[k];
        else
            guest::store_be<uint64_t>(base, kStack + 16 + 8 * k, slots[k]);
    }
    sub_820D3318(ctx, base);
}

void Recolour(benchmark::State& state, void (*function)(uint8_t*), const char* name) {
    uint8_t* base = bench_support::GuestMemory();
    BuildModel(base);
    const std::vector<uint32_t> before = bench_support::SnapshotWords(base, kBlocks, kParts * kBlockSize / 4);
    function(base);
    const auto words = bench_support::ChangedWords(base, kBlocks, before);
    if (words.empty()) {
        state.SkipWithError(name);
        return;
    }
    const auto translated = [&]() -> int64_t {
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            function(base);
            benchmark::ClobberMemory();
        }
        return kCallsPerRound * kParts * kEntries;
    };
    const auto host = [&]() -> int64_t {
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            for (const auto& [at, value] : words) W(base, at, value);
            benchmark::ClobberMemory();
        }
        return kCallsPerRound * kParts * kEntries;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host);
    bench_support::Report(state, times);
    state.counters["words_written"] = static_cast<double>(words.size());
    state.counters["entries_per_us"] = 1000.0 / times.native.median_ns;
}

void ApplyColourTable(benchmark::State& state) { Recolour(state, &ColourTable, "ApplyColourTable wrote nothing"); }
void ApplyNodeBlock(benchmark::State& state) { Recolour(state, &NodeBlock, "ApplyNodeBlock wrote nothing"); }

BENCHMARK(ApplyColourTable)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyNodeBlock)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
