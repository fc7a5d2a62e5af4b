// Model::Record of one part, translated, against a host writer of the same
// slot bytes, per call in one run (bench_support::RunPaired: rounds taken in
// turns, the ratio computed in this run; "native" in the counters is the
// translated recorder, "host" the writer). The figures are nanoseconds per
// command slot written, and slots_per_us the recorder's slots a microsecond.
//
// What is timed: kCallsPerRound calls of Model::Record (0x82596B18) on a
// part whose list 0 holds 1, 8 or 32 entries of 0 or 4 textures (tracked
// textures and a 32-byte track on c13), with a range and a pixel vector,
// into a list that each call starts empty; the package list's ResourceAt,
// the model's hook and the draw queue's add are host functions that answer
// at once. The host side stores, word by word in guest byte order, the
// words the recorder wrote in its first call, into the same buffer.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "guest/image_layout.h"
#include "qel_pch.h"
#include "records/model.h"
#include "records/model_drawing.h"
#include "records/track_sets.h"
#include "support/guest_memory.h"
#include "support/model_bench_world.h"
#include "support/paired.h"

namespace {

namespace cl = command_list;
using namespace bench_support::model_world;
namespace ts = track_sets;

constexpr uint32_t kPackageList = kScratch + 0x00121000u;
constexpr uint32_t kPackageClass = kScratch + 0x00121100u;
constexpr uint32_t kQueue = kScratch + 0x00122000u;
constexpr uint32_t kQueueClass = kScratch + 0x00122010u;
constexpr uint32_t kSlots32 = kScratch + 0x00124000u;
constexpr uint32_t kMatrices = kScratch + 0x00125000u;
constexpr uint32_t kVector = kScratch + 0x00125100u;
constexpr uint32_t kHook = kFakeCode, kQueueAdd = kFakeCode + 0x10u, kResourceAt = kFakeCode + 0x20u;

// A model with one part of `entries` entries in list 0, each with `textures`.
void BuildModel(uint8_t* base, uint32_t entries, uint32_t textures) {
    W(base, 0x82000A30u, F(1.0f));
    W(base, 0x82000A34u, F(0.0f));
    W(base, model::kProjectScale, F(1.0f));
    W(base, model::kClipHigh, F(1.0f));
    W(base, model::kClipLow, F(-1.0f));
    W(base, model_drawing::kCurrentList, kList);
    W(base, model::kDrawQueue, kQueue);
    W(base, kQueue, kQueueClass);
    W(base, kQueueClass + 4 * model_drawing::kQueueAddSlot, kQueueAdd);
    W(base, kModel + model::kVtable, kModelClass);
    W(base, kModelClass + 4 * model::kSlotEntryHook, kHook);
    W(base, kModel + model::kLoaded, kModel);
    W(base, kModel + model::kParts, kPart);
    W(base, kModel + model::kShaderTable, kPairs);
    W(base, kModel + model::kPairCount, 1);
    W(base, kModel + model::kPackageList, kPackageList);
    W(base, kPackageList, kPackageClass);
    W(base, kPackageClass + 4 * model::kPackageVectorResourceSlot, kResourceAt);
    W(base, kFloat4 + ts::kDataCount, 4);
    W(base, kModel + model::kFloat4Tracks + ts::kBlock, kFloat4);
    W(base, kModel + model::kFloat4Tracks + ts::kCountWord, kFloat4 + ts::kDataCount);
    W(base, kModel + model::kFloat4Tracks + ts::kSlots, kFloat4 + 0x100);
    W(base, kModel + model::kTracks32 + ts::kBlock, kSlots32);
    W(base, kModel + model::kTracks32 + ts::kCountWord, kSlots32 + ts::kDataCount);
    W(base, kSlots32 + ts::kDataCount, 2);
    W(base, kModel + model::kTracks32 + ts::kSlots, kSlots32 + 0x100);
    W(base, kSlots32 + 0x100 + 20, 0xF);
    for (uint32_t c = 0; c < model::kCornerCount; ++c) {
        W(base, kPart + model::kPartCorners + 16 * c + 0, F(c & 1 ? 0.25f : -0.25f));
        W(base, kPart + model::kPartCorners + 16 * c + 4, F(c & 2 ? 0.25f : -0.25f));
        W(base, kPart + model::kPartCorners + 16 * c + 8, F(c & 4 ? 0.75f : 0.25f));
        W(base, kPart + model::kPartCorners + 16 * c + 12, F(1.0f));
    }
    W(base, kPart + model::kPartCode0, 4);
    W(base, kPart + model::kPartCode1, 5);
    W(base, kPart + model::kPartCode2, 7);
    W(base, kPart + model::kPartMeshes, kMeshes);
    W(base, kMeshes + model::kMeshTotal, entries);
    W(base, kMeshes + model::kMeshList0, entries);
    W(base, kMeshes + model::kMeshList1, 0);
    for (uint32_t e = 0; e < entries; ++e) {
        const uint32_t entry = kMeshes + model::kMeshEntries + model::kEntrySize * e;
        W(base, entry + model::kEntryTextureCount, textures);
        for (uint32_t k = 0; k < 4; ++k) W(base, entry + model::kEntryTextureTracks + 4 * k, k % 2 == 0 ? k : ~0u);
        W(base, entry + model::kEntryTrack32, 0);
        W(base, entry + model::kEntrySpecialPackage, ~0u);
        W(base, entry + model::kEntrySpecialResource, ~0u);
    }
    for (uint32_t i = 0; i < 16; ++i) {
        W(base, kMatrices + 4 * i, F(i % 5 == 0 ? 1.0f : 0.0f));
        W(base, kMatrices + 64 + 4 * i, F(i % 5 == 0 ? 1.0f : i == 14 ? 4.0f : 0.0f));
    }
    W(base, kVector, F(1.0f));
    W(base, kVector + 4, F(5.0f));
    Place(base, kHook, &Nothing);
    Place(base, kQueueAdd, &Nothing);
    Place(base, kResourceAt, &TextureOf);
}

PPCContext Call(uint8_t* base) {
    PPCContext ctx{};
    ctx.r1 = kStack, ctx.r3 = kModel, ctx.r4 = kMatrices, ctx.r5 = kMatrices + 64, ctx.r6 = 0, ctx.r7 = 0;
    ctx.r8 = kVector + 16, ctx.r9 = kVector, ctx.lr = 0x82400000u;
    ctx.fp_control = 0x1F80u;  // every exception masked, round to nearest
    sub_82596B18(ctx, base);
    return ctx;
}

void RecordPart(benchmark::State& state) {
    static const bool log_started = [] {
        base::StartLogFile("/dev/null", "info");
        return true;
    }();
    benchmark::DoNotOptimize(log_started);
    uint8_t* base = bench_support::GuestMemory();
    BuildModel(base, static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)));
    EmptyList(base);
    Call(base);
    const uint32_t slots = (R(base, kList + cl::kWritePointer) - kBuffer) / cl::kSlotSize;
    if (slots == 0) {
        state.SkipWithError("Model::Record wrote nothing");
        return;
    }
    MeasureAgainstWriter(state, base, slots, [&] { benchmark::DoNotOptimize(Call(base).r3); });
}

BENCHMARK(RecordPart)
    ->ArgNames({"entries", "textures"})
    ->ArgsProduct({{1, 8, 32}, {0, 4}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
