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
// - The frame with the real executors: 4,096 nodes over 100 buckets written
//   into a buffer as a recorder writes them (a blend control, a vertex
//   constant, stream 0 bound to a vertex buffer and unbound) and added, then
//   replayed through the node walk and the list-form executors onto a device
//   record written by the native device-state setters.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "guest/byte_order.h"
#include "guest/image_layout.h"
#include "kivo/memory.h"
#include "command_list/render_commands.h"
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

// The frame with the real executors.
constexpr uint32_t kCommands = 0x40100000u;  // the recorded nodes, 10 slots each
constexpr uint32_t kSlotsPerNode = 10;
constexpr uint32_t kDevice = 0x40800000u;
constexpr uint32_t kVertexHeader = 0x40810000u;  // data address at +24, length at +28
constexpr uint32_t kVertexData = 0x40820000u;

struct Executor {
    command_list::CommandId id;
    uint32_t address;
    PPCFunc* host;
};
const Executor kExecutors[] = {
    {command_list::CommandId::kBlendControl, 0x8258FC90u, &sub_8258FC90},
    {command_list::CommandId::kShaderConstants, 0x8258FD48u, &sub_8258FD48},
    {command_list::CommandId::kStreamSource, 0x82590040u, &sub_82590040},
};

uint8_t* ExecutorBase() {
    uint8_t* base = Base();
    static const bool placed = [base] {
        auto put = [base](uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); };
        put(kVertexHeader + 24, kVertexData);
        put(kVertexHeader + 28, 4096);
        for (const Executor& e : kExecutors) {
            put(command_list::kListFormExecutors + 4 * static_cast<uint32_t>(e.id), e.address);
            Place(base, e.address, e.host);
        }
        return true;
    }();
    (void)placed;
    return base;
}

// Node i as a recorder writes it: {kind 5}, the commands, the end slot.
void WriteNode(uint8_t* base, uint32_t node, uint32_t i) {
    const uint32_t words[kSlotsPerNode][4] = {
        {5, 0, 0, 0},
        {3, 1, 0, 0},
        {i % 4, 0x01010101u * (i & 0xFF), 0, 0},
        {7, 1, (1u << 16) | ((i % 16) << 8), 0},
        {std::bit_cast<uint32_t>(static_cast<float>(i)), 0x3F800000u, 0x40000000u, 0x40400000u},
        {11, 1, 0, 0},
        {0, kVertexHeader, 16 * (i % 8), 24},
        {11, 1, 0, 0},
        {0, 0, 0, 0},
        {36, 0, 0, 0},
    };
    for (uint32_t s = 0; s < kSlotsPerNode; ++s)
        for (uint32_t w = 0; w < 4; ++w) guest::store_be<uint32_t>(base, node + 16 * s + 4 * w, words[s][w]);
}

void ExecutorFrame(uint8_t* base) {
    PPCContext ctx = Context();
    ctx.r3 = kSet;
    sub_8258ED78(ctx, base);  // BeginRecording
    for (uint32_t i = 0; i < kNodes; ++i) {
        const uint32_t node = kCommands + 16 * kSlotsPerNode * i;
        WriteNode(base, node, i);
        ctx = Context();
        ctx.r3 = kSet;
        ctx.r4 = node;
        ctx.r5 = (i * 37) % kUsedBuckets;
        ctx.f1 = static_cast<double>((i * 7919u) % 509u);
        sub_8258EDC8(ctx, base);  // Add
    }
    ctx = Context();
    ctx.r3 = kSet;
    sub_8258ECE0(ctx, base);
    ctx = Context();
    ctx.r3 = kSet;
    ctx.r4 = kDevice;
    sub_82591238(ctx, base);  // Replay
}

void BM_FrameWithExecutors(benchmark::State& state) {
    uint8_t* base = ExecutorBase();
    Place(base, rb::kWalk, &sub_8258EE98);
    for (auto _ : state) ExecutorFrame(base);
    Place(base, rb::kWalk, &CountWalk);
    // The last node replayed (bucket 99's deepest) left its constant and stream 0's size.
    if (guest::load_be<uint32_t>(base, kDevice + 0x6FC) == 0) state.SkipWithError("stream 0 was never bound");
    state.SetItemsProcessed(state.iterations() * kNodes);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Frame, Nodes4096Over100Buckets, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, Nodes4096AscendingInOneBucket, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithExecutors)->Name("BM_Frame/Nodes4096Over100BucketsThroughTheExecutors")->Unit(benchmark::kMicrosecond);
