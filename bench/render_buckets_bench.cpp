// The draw queue, translated forms only (there is no native form to pair
// them with), in one run.
//
// What is timed, per iteration:
// - A synthetic frame: BeginRecording, 4,096 RenderBuckets::Add over 100
//   buckets with scattered depths (a few equal, so the second sort by
//   submission number runs), the queues swapped, then RenderBuckets::Replay
//   with the node walk a trivial host function bound at its address.
// - The worst case beside it: the same 4,096 nodes in one bucket in
//   ascending depth, where the sort nests one guest call per entry.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "guest/byte_order.h"
#include "guest/image_layout.h"
#include "kivo/memory.h"
#include "qel_pch.h"
#include "records/render_buckets.h"

namespace {

namespace rb = render_buckets;

constexpr uint32_t kStack = 0x70FFFF00u;  // far more guest stack below than the worst case takes
constexpr uint32_t kSet = 0x40001000u;
constexpr uint32_t kTable = 0x40001100u;
constexpr uint32_t kBlock = 0x40001200u;
constexpr uint32_t kQueues[2] = {0x40001300u, 0x40001400u};
constexpr uint32_t kPools[2] = {0x40010000u, 0x40030000u};
constexpr uint32_t kBucketArrays[2] = {0x40050000u, 0x40058000u};
constexpr uint32_t kNodes = 4096;
constexpr uint32_t kBucketCount = 1024;
constexpr uint32_t kUsedBuckets = 100;

uint64_t g_walked = 0;
void CountWalk(PPCContext&, uint8_t*) { ++g_walked; }

void Place(uint8_t* base, uint32_t guest, PPCFunc* host) {
    std::memcpy(base + guest::LookupSlotAddress(guest), &host, sizeof(host));
}

uint8_t* Base() {
    static std::unique_ptr<kivo::memory::Memory> memory = [] {
        auto made = kivo::memory::Memory::Create();
        if (!made) std::abort();
        uint8_t* base = made->virtual_membase();
        auto put = [base](uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); };
        put(kSet + rb::kBucketsVtable, kTable);
        put(kSet + rb::kBucketsBlock, kBlock);
        put(kSet + rb::kBucketsQueueA, kQueues[0]);
        put(kSet + rb::kBucketsQueueB, kQueues[1]);
        put(kTable + 4 * rb::kSlotRecordingQueue, 0x8258ECF0u);
        put(kTable + 4 * rb::kSlotReplayQueue, 0x8258ECF8u);
        put(rb::kCounterStart, std::bit_cast<uint32_t>(0.0f));
        put(rb::kCounterStep, std::bit_cast<uint32_t>(1.0f));
        put(rb::kLargestDepth, std::bit_cast<uint32_t>(1.0e9f));
        for (int q = 0; q < 2; ++q) {
            put(kQueues[q] + rb::kQueueVtable, rb::kQueueClass);
            put(kQueues[q] + rb::kQueueCapacity, kNodes);
            put(kQueues[q] + rb::kQueueBucketCount, kBucketCount);
            put(kQueues[q] + rb::kQueuePool, kPools[q]);
            put(kQueues[q] + rb::kQueueBuckets, kBucketArrays[q]);
            for (uint32_t j = 0; j < kBucketCount; ++j) {
                const uint32_t bucket = kBucketArrays[q] + 16 * j;
                put(bucket + rb::kBucketNext, j + 1 < kBucketCount ? bucket + 16 : 0);
            }
        }
        Place(base, 0x8258ECF0u, &sub_8258ECF0);
        Place(base, 0x8258ECF8u, &sub_8258ECF8);
        Place(base, rb::kDepthKey, &sub_820B6708);
        Place(base, rb::kNumberKey, &sub_8258E5C0);
        Place(base, rb::kWalk, &CountWalk);
        return made;
    }();
    return memory->virtual_membase();
}

PPCContext Context() {
    PPCContext ctx{};
    ctx.r1 = kStack;
    ctx.fp_control = 0x1F80u;
    return ctx;
}

// One frame recorded and replayed; `worst` puts every node in one bucket in
// ascending depth.
void Frame(uint8_t* base, bool worst) {
    PPCContext ctx = Context();
    ctx.r3 = kSet;
    sub_8258ED78(ctx, base);  // BeginRecording
    for (uint32_t i = 0; i < kNodes; ++i) {
        ctx = Context();
        ctx.r3 = kSet;
        ctx.r4 = 0x60000000u + 16 * i;
        ctx.r5 = worst ? 7 : (i * 37) % kUsedBuckets;
        ctx.f1 = worst ? static_cast<double>(i) : static_cast<double>((i * 7919u) % 509u);
        sub_8258EDC8(ctx, base);  // Add
    }
    ctx = Context();
    ctx.r3 = kSet;
    sub_8258ECE0(ctx, base);  // the frame's start swaps the queues
    ctx = Context();
    ctx.r3 = kSet;
    ctx.r4 = 0x40002000u;
    sub_82591238(ctx, base);  // Replay
}

void BM_Frame(benchmark::State& state, bool worst) {
    uint8_t* base = Base();
    g_walked = 0;
    for (auto _ : state) Frame(base, worst);
    if (g_walked != uint64_t{kNodes} * state.iterations()) state.SkipWithError("not every node was walked");
    state.SetItemsProcessed(state.iterations() * kNodes);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Frame, Nodes4096Over100Buckets, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, Nodes4096AscendingInOneBucket, true)->Unit(benchmark::kMicrosecond);
