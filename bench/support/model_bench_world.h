// What the model recorders' benchmarks share: the scratch layout of a
// command list with its buffer and a model with one part, the guest word
// helpers, host stand-ins placed in the guest function table, and the list
// each call starts empty.
#pragma once

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "guest/image_layout.h"
#include "qel_pch.h"
#include "support/paired.h"

namespace bench_support::model_world {

inline constexpr uint32_t kScratch = 0x40000000u;
inline constexpr uint32_t kList = kScratch;
inline constexpr uint32_t kBuffer = kScratch + 0x01000000u;
inline constexpr uint32_t kCapacity = 1'000'000;
inline constexpr uint32_t kModel = kScratch + 0x00100000u;
inline constexpr uint32_t kModelClass = kScratch + 0x00100800u;
inline constexpr uint32_t kPart = kScratch + 0x00101000u;
inline constexpr uint32_t kMeshes = kScratch + 0x00102000u;
inline constexpr uint32_t kPairs = kScratch + 0x00120000u;
inline constexpr uint32_t kFloat4 = kScratch + 0x00123000u;
inline constexpr uint32_t kStack = 0x7000FF00u;
inline constexpr uint32_t kFakeCode = 0x825E8000u;  // the host stand-ins' guest addresses
inline constexpr int kRounds = 7;
inline constexpr int64_t kCallsPerRound = 2'000;

inline void W(uint8_t* base, uint32_t at, uint32_t value) { guest::store_be<uint32_t>(base, at, value); }
inline uint32_t R(uint8_t* base, uint32_t at) { return guest::load_be<uint32_t>(base, at); }
inline uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

inline void Nothing(PPCContext&, uint8_t*) {}
// A texture source's lookup: a texture named by its number.
inline void TextureOf(PPCContext& ctx, uint8_t*) { ctx.r3 = 0x7E000000u | static_cast<uint32_t>(ctx.r5); }
inline void Place(uint8_t* base, uint32_t guest_address, PPCFunc* host) {
    std::memcpy(base + guest::LookupSlotAddress(guest_address), &host, sizeof(host));
}

inline void EmptyList(uint8_t* base) {
    namespace cl = command_list;
    W(base, kList + cl::kCapacity, kCapacity);
    W(base, kList + cl::kUsed, 0);
    for (uint32_t field : {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer, cl::kChunkOrigin})
        W(base, kList + field, kBuffer);
    guest::store_be<uint8_t>(base, kList + cl::kOpenFlag, 0);
    W(base, cl::kOpenChunkCount, 0);
}

// Times `record` (one recording into the emptied list, kCallsPerRound times a
// round) against a host writer storing, word by word in guest byte order,
// the `slots` slots the recorder wrote in its first call, into the same
// buffer; reports both and the slots a microsecond.
template <typename Record>
void MeasureAgainstWriter(benchmark::State& state, uint8_t* base, uint32_t slots, Record record) {
    namespace cl = command_list;
    std::vector<uint32_t> words(4 * slots);
    for (uint32_t w = 0; w < words.size(); ++w) words[w] = R(base, kBuffer + 4 * w);
    const auto translated = [&]() -> int64_t {
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            EmptyList(base);
            record();
            benchmark::ClobberMemory();
        }
        return kCallsPerRound * slots;
    };
    const auto writer = [&]() -> int64_t {
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            for (uint32_t w = 0; w < words.size(); ++w) W(base, kBuffer + 4 * w, words[w]);
            benchmark::ClobberMemory();
        }
        return kCallsPerRound * slots;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, writer);
    bench_support::Report(state, times);
    state.counters["slots"] = slots;
    state.counters["slots_per_us"] = 1000.0 / times.native.median_ns;
    state.counters["host_slots_per_us"] = 1000.0 / times.host.median_ns;
}

}  // namespace bench_support::model_world
